#include "catalogue_loader.h"

#include "catalogue_keys.h"
#include "ini_file.h"
#include "song_tree.h"

namespace vereskon {

namespace {

    // The most items a song tree of the player holds: its item count is kept in 16 bits. A
    // count mistyped in the catalogue (QuantitySounds=99999999) would otherwise fill memory
    // with "ERROR" songs before the window could open.
    constexpr int kMaxItems = 65535;

    // Adds the songs of the topic with item number topic as its children, in catalogue order.
    void loadSongs(SongTree& tree, const TIniFile& catalogue, const std::string& section, int topic)
    {
        const int songs
            = catalogue.ReadInteger(section, keys::kQuantitySounds, keys::kMissingCount);
        int last = topic;
        for (int k = 1; k <= songs && tree.count() < kMaxItems; ++k) {
            std::string file
                = catalogue.ReadString(section, keys::numbered(keys::kSndFile, k), keys::kError);
            std::string title
                = catalogue.ReadString(section, keys::numbered(keys::kSound, k), keys::kError);
            // The first song becomes the topic's child, every later one the sibling of the one
            // before it.
            last = k == 1 ? tree.addChild(topic, std::move(title), makeName(std::move(file)))
                          : tree.addSibling(last, std::move(title), makeName(std::move(file)));
        }
    }

} // namespace

void loadAll(SongTree& tree, const TIniFile& catalogue)
{
    tree.clear();
    const int topics
        = catalogue.ReadInteger(keys::kMain, keys::kQuantityTopics, keys::kMissingCount);
    // A catalogue of one topic is a real catalogue, so it loads like any other.
    for (int t = 1; t <= topics && tree.count() < kMaxItems; ++t) {
        const std::string section = keys::numbered(keys::kTopic, t);
        std::string picture = catalogue.ReadString(section, keys::kPic0, keys::kError);
        std::string title = catalogue.ReadString(keys::kMain, section, keys::kError);
        const int topic = tree.addTopLevel(std::move(title), makeName(std::move(picture)));
        loadSongs(tree, catalogue, section, topic);
    }
}

} // namespace vereskon
