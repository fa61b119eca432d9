#pragma once

namespace vereskon {

class SongTree;

// The song chooser's moves between its two trees, kept apart from the dialog so that they run
// and are tested without a window.

// Moves the source's selected item to the destination: a song lands under the destination's
// topic of the same text (letter case ignored), after its songs, and that topic is appended
// when missing; a topic's songs land, in order, after the songs of the destination's topic of
// the same text, or under a copy of the topic appended at the end. A source topic that loses
// its last song, and a moved topic, disappear from the source. Attached names pass unchanged.
void MoveEntry(SongTree& source, SongTree& destination);

// Moves every item of the source, one topic after another from the top.
void MoveAll(SongTree& source, SongTree& destination);

// Selects the item nearest to the old number that the tree still has, limited to the item
// count less one: a number beyond it selects the next-to-last item, and 0 selects item 1.
// An empty tree keeps nothing selected.
void RestoreSelection(SongTree& tree, int old);

} // namespace vereskon
