#pragma once

namespace vereskon {

class SongTree;
class TIniFile;

// Clears the tree and builds the whole collection from the catalogue: the topics in
// catalogue order, each followed by its songs, every topic closed. A missing key gives
// "ERROR" (a text) or -1 (a count); fewer than one topic gives an empty tree. Loading stops
// at 65,535 items, the most the player's song trees hold.
void loadAll(SongTree& tree, const TIniFile& catalogue);

} // namespace vereskon
