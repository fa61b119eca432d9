#include "catalogue_loader.h"

#include "ansi_text.h"
#include "catalogue_keys.h"
#include "ini_file.h"
#include "song_tree.h"

#include <algorithm>
#include <optional>

namespace vereskon {

namespace {

    // The most items a song tree of the player holds: its item count is kept in 16 bits. A
    // count mistyped in the catalogue (QuantitySounds=99999999) would otherwise fill memory
    // with "ERROR" songs before the window could open.
    constexpr int kMaxItems = 65535;

    using Entries = std::vector<ProfileFile::Entry>;
    using Value = std::optional<std::string_view>;

    // The number n of a key spelt prefix + n (n in decimal without leading zeros, the
    // prefix in any letter case, as the reads by name match it), or 0.
    int numberOf(std::string_view key, std::string_view prefix, int limit)
    {
        if (key.size() <= prefix.size() || key.size() > prefix.size() + 9)
            return 0;
        if (!ansiSameText(key.substr(0, prefix.size()), prefix) || key[prefix.size()] == '0')
            return 0;
        int n = 0;
        for (const char c : key.substr(prefix.size())) {
            if (c < '0' || c > '9')
                return 0;
            n = n * 10 + (c - '0');
        }
        return n <= limit ? n : 0;
    }

    // The values of keys prefix + 1 ... prefix + count, found in one walk over the section's
    // entries instead of a look-up by name each; the first of equal keys wins, as there.
    std::vector<Value> numberedValues(const Entries& entries, std::string_view prefix, int count)
    {
        std::vector<Value> values(static_cast<size_t>(std::max(count, 0)));
        for (const ProfileFile::Entry& entry : entries) {
            const int n = numberOf(entry.key, prefix, count);
            if (n > 0 && !values[static_cast<size_t>(n - 1)])
                values[static_cast<size_t>(n - 1)] = entry.value;
        }
        return values;
    }

    Value valueOf(const Entries& entries, std::string_view key)
    {
        for (const ProfileFile::Entry& entry : entries) {
            if (ansiSameText(entry.key, key))
                return entry.value;
        }
        return std::nullopt;
    }

    // The readings of ReadString and ReadInteger, given what the section holds.
    std::string textOr(const Value& value)
    {
        return std::string(value.value_or(keys::kError));
    }

    int countOr(const Value& value)
    {
        return value ? parseProfileInteger(*value).value_or(keys::kMissingCount)
                     : keys::kMissingCount;
    }

    // Adds topic t's item and then its songs, in catalogue order, while the tree has room.
    void addTopic(std::vector<NewItem>& items, NameBatch& names, const TIniFile& catalogue,
        const std::string& section, std::string title)
    {
        const Entries entries = catalogue.ReadSectionValues(section);
        items.push_back({ std::move(title), names.make(textOr(valueOf(entries, keys::kPic0))), 1 });
        const int room = kMaxItems - static_cast<int>(items.size());
        const int songs = std::min(countOr(valueOf(entries, keys::kQuantitySounds)), room);
        const std::vector<Value> files = numberedValues(entries, keys::kSndFile, songs);
        const std::vector<Value> titles = numberedValues(entries, keys::kSound, songs);
        for (int k = 0; k < songs; ++k) {
            const auto i = static_cast<size_t>(k);
            items.push_back({ textOr(titles[i]), names.make(textOr(files[i])), 2 });
        }
    }

} // namespace

// Each section is walked once, the keys found by their numbers, and the tree is built in one
// step at the end: reading 130,000 keys by name and adding items one by one took most of the
// time of a large catalogue.
void loadAll(SongTree& tree, const TIniFile& catalogue)
{
    const Entries main = catalogue.ReadSectionValues(keys::kMain);
    // Every topic is at least one item, so no more topics than items are ever read.
    const int topics = std::clamp(countOr(valueOf(main, keys::kQuantityTopics)), 0, kMaxItems);
    const std::vector<Value> titles = numberedValues(main, keys::kTopic, topics);
    std::vector<NewItem> items;
    // Room for topics of the usual size, so that the items are seldom moved while they come.
    items.reserve(static_cast<size_t>(std::clamp(topics * 16, 0, kMaxItems)));
    NameBatch names(items.capacity());
    for (int t = 1; t <= topics && static_cast<int>(items.size()) < kMaxItems; ++t) {
        addTopic(items, names, catalogue, keys::numbered(keys::kTopic, t),
            textOr(titles[static_cast<size_t>(t - 1)]));
    }
    tree.assignItems(std::move(items));
}

} // namespace vereskon
