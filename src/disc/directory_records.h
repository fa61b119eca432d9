#pragma once

#include <cstdint>
#include <string_view>

namespace vereskon {

// Whether the bytes of a directory's extent hold only records that a reader can walk without
// leaving them: each record inside its sector and long enough for its name, and each entry of
// its system use area (Rock Ridge) inside the record, with any continuation inside a sector.
// The file system library trusts these lengths; a damaged image is checked before it reads one.
bool directoryRecordsSound(std::string_view extent);

} // namespace vereskon
