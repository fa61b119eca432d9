#pragma once

#include "song_tree.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vereskon {

// The songs of a disc's catalogue, against which the stored lists are checked before they are
// shown: a song is the catalogue's when its sound file name and its title both are, together,
// those of one of its songs. Titles and names are compared byte for byte, as the store keeps
// them as the catalogue gave them.
class CatalogueSongs {
public:
    // From the whole tree of the catalogue, as the catalogue loader builds it.
    explicit CatalogueSongs(const SongTree& catalogue);

    struct Topic {
        std::string title;
        AttachedName picture;
        size_t firstSong = 0; // its songs in songs(), from firstSong to endSong
        size_t endSong = 0;
    };
    struct Song {
        std::string title;
        AttachedName file;
        size_t topic; // in topics()
    };

    const std::vector<Topic>& topics() const { return topics_; }
    const std::vector<Song>& songs() const { return songs_; }
    // A song of the catalogue with that file and title, or nothing. A stored list mostly
    // follows the catalogue's order, so the song after the one last found is tried first:
    // next is that song's number, kept by the caller from one look-up to the next. Else the
    // first of that title and file is found (a catalogue may name one song twice).
    // Then the songs of the catalogue's topic of the title that the list shows above it.
    const Song* find(std::string_view title, const AttachedName& file, size_t& next,
        std::string_view topic = {}) const;
    const Song* find(std::string_view title, const AttachedName& file) const;
    // The next song after this one with the same title and file, or nothing.
    const Song* sameAfter(const Song& song) const;
    bool hasTopic(std::string_view title) const;

    // A song by its title and file name, as views into songs_, so that a look-up makes no
    // copy of either.
    struct Key {
        std::string_view title;
        std::string_view file;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

private:
    const std::unordered_map<Key, size_t, KeyHash>& songByKey() const;

    std::vector<Topic> topics_;
    std::vector<Song> songs_;
    // Made at the first look-up that the order does not answer.
    mutable std::unordered_map<Key, size_t, KeyHash> songByKey_;
    mutable bool indexed_ = false;
    std::unordered_map<std::string_view, size_t> topicByTitle_; // the first of that title
};

// Checks the chosen list against the disc: every song that is not the catalogue's is dropped
// (it is never played under another title). A topic whose title the catalogue no longer has
// takes the title and picture of the catalogue's topic of its first song that stays, and goes
// when no song stays; a topic the catalogue has stays, with or without songs. A list that
// fits is left untouched; one that changed ends with item 1 selected, as a loaded list does.
// True when the list changed.
bool fitChosenList(SongTree& chosen, const CatalogueSongs& disc);

// The same for the left-out list, which also receives every song of the catalogue that
// neither list holds, in catalogue order: under the first topic of the list with the title of
// the song's topic, or under a new one at its end.
bool fitLeftOutList(SongTree& leftOut, const SongTree& chosen, const CatalogueSongs& disc);

// Whether both lists of the store read without an error, hold at least one song between them
// and nothing but songs of the catalogue: the store then is this disc's.
bool storeFits(const std::string& storeFile, const CatalogueSongs& disc);

} // namespace vereskon
