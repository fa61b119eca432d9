#pragma once

#include "byte_stream.h"

#include <cstdint>
#include <initializer_list>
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

// Several lists saved as one replace of the file, in their order, each exactly as
// SaveSongList saves it: the store never holds one list of a new choice beside another
// of the old one.
struct ListToSave {
    std::string name;
    SongTree* tree;
};
void SaveSongLists(const std::string& fileName, std::initializer_list<ListToSave> lists);

// Clears the tree and fills it from the list's two sections, however long they are. Line i
// of the names section goes to item i + 1; a blank line is an empty name, and blank lines
// past the last item are ignored. Errors of the tree's load from text pass to the caller;
// a names section longer than the tree fails with "Outline index not found".
void LoadSongList(const std::string& fileName, const std::string& listName, SongTree& tree);

} // namespace vereskon
