#pragma once

#include <QString>
#include <string>

namespace vereskon {

class CatalogueSongs;

// Each disc keeps its choice in a store of its own: song1_d.ini, in the layout the store has
// always had, in the folder "discs/" + the disc's identity of the profile folder. The file
// keeps its name, so both of its spellings reach it there as they did before, and a user who
// looks for the store finds it by the name it always had.

// The folder, below the profile folder, of the disc's own store.
std::string discStoreFolder(const std::string& identity);

// Makes the store's names reach the own store of the disc with that identity, from now on.
//
// Earlier versions kept one store for every disc, song1_d.ini in the profile folder itself. A
// disc that has no store of its own yet adopts it when it fits the disc's catalogue (see
// storeFits): the file moves whole into the disc's folder, in one rename where the file system
// allows it, else copied and then removed once the copy is safely written, and so is adopted
// once. A disc it does not fit leaves it where it is, for the disc it belongs to, and starts
// with the whole catalogue as any first run does. Nothing of it is lost on a failure: the old
// store then stays as it was.
void useStoreOfDisc(const std::string& identity, const CatalogueSongs& disc);

// The full path of the store that the store's names reach now.
QString storeInUse();

} // namespace vereskon
