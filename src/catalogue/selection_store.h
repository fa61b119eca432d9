#pragma once

#include "byte_stream.h"

#include <cstdint>
#include <string>

namespace vereskon {

class SongTree;

// A read-only stream over a block that its caller owns, so that a tree loads a stored list
// where it lies, without a copy.
class TMyMemoryStream : public CustomMemoryStream {
public:
    void SetBuffer(const char* block, int32_t size) { setPointer(block, size); }
};

// Replaces the list's two sections of the store with the tree: its lines, each after a
// double quote, in section listName + "_S", and its attached names, one per line (an empty
// line for an item without one), in listName + "_F". The file is replaced atomically; a
// failure throws ProfileWriteError and leaves the previous file as it was.
void SaveSongList(const std::string& fileName, const std::string& listName, SongTree& tree);

// Clears the tree and fills it from the list's two sections, however long they are. Line i
// of the names section goes to item i + 1; a blank line is an empty name, and blank lines
// past the last item are ignored. Errors of the tree's load from text pass to the caller;
// a names section longer than the tree fails with "Outline index not found".
void LoadSongList(const std::string& fileName, const std::string& listName, SongTree& tree);

} // namespace vereskon
