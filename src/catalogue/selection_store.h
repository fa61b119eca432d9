#pragma once

#include "byte_stream.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vereskon {

class SongTree;

// A read-only stream over a block that its caller owns, so that a tree loads a text where it
// lies, without a copy.
class TMyMemoryStream : public CustomMemoryStream {
public:
    void SetBuffer(const char* block, int32_t size) { setPointer(block, size); }
};

// Replaces the list's two sections of the store with the tree: its lines, each after a
// lead character, in section listName + "_S", and its attached names, one per line, in
// listName + "_F" (the layout is told in selection_store.cpp). An item without a name is
// stored with an empty one. The file is replaced atomically; a failure throws
// ProfileWriteError and leaves the previous file as it was.
//
// Every text and name of levels 1 and 2 reads back byte for byte, whatever bytes it holds,
// except CR and LF, which no catalogue text can hold and which are stored as blanks.
void SaveSongList(const std::string& fileName, const std::string& listName, SongTree& tree);

// Several lists saved as one replace of the file, in their order, each exactly as
// SaveSongList saves it, together with values of the store: the store never holds one list
// of a new choice beside another of the old one, nor a value without the lists it goes with.
struct ListToSave {
    std::string name;
    SongTree* tree;
};
struct ValueToSave {
    std::string section;
    std::string key;
    std::string value;
};
void SaveSongLists(const std::string& fileName, std::initializer_list<ListToSave> lists,
    std::initializer_list<ValueToSave> values = {});

// Clears the tree and fills it from the list's two sections, however long they are, with
// every item closed and item 1 selected. Line i of the names section goes to item i + 1,
// comment lines left out; a blank line there is an empty name. A line whose text is longer than 4094 bytes fails with
// "Line too long", the items before it staying in the tree without names; a names section
// longer than the tree fails with "Outline index not found" once every item has its name.
void LoadSongList(const std::string& fileName, const std::string& listName, SongTree& tree);

} // namespace vereskon
