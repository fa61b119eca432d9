#pragma once

#include "profile_file.h"

#include <memory>
#include <string>

namespace vereskon {

// The catalogue's text as the program reads it: CP1251. Editors of today save the catalogue
// as UTF-8, so a catalogue that is valid UTF-8 and holds bytes above 127 is read as UTF-8 and
// converted (CP1251 Cyrillic text is practically never valid UTF-8: its letters stand one by
// one, each above 127, where UTF-8 wants a lead byte and then continuation bytes); anything
// else is CP1251 already and stays as it is. A leading byte-order mark is no part of the text.
std::string catalogueText(std::string bytes);

// The same for a catalogue file as it was read: the file itself where it needs no change.
std::shared_ptr<const ProfileFile> asCatalogueText(std::shared_ptr<const ProfileFile> file);

} // namespace vereskon
