#pragma once

#include <string>
#include <string_view>

namespace vereskon {

// The identity of a disc, by which it keeps its own selection store: 32 hexadecimal digits,
// the first 128 bits of the SHA-256 of its catalogue file's bytes as they were read.
//
// The catalogue is the one file that names every song of the disc, and a pressed disc never
// changes its bytes, so the same disc has the same identity wherever it is mounted (/media/a/X
// or /media/a/X1), copied to a folder or read from an image. The mount folder, the volume label
// or the time of the disc's making would each give one disc two identities or two discs one.
// A catalogue edited by hand makes another disc of it: its songs may no longer be those of the
// store, and the store's fit check is what carries a choice across such a change.
std::string discIdentity(std::string_view catalogueBytes);

} // namespace vereskon
