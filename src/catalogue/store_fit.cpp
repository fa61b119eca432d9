#include "store_fit.h"

#include "selection_store.h"
#include "store_keys.h"

#include <algorithm>

namespace vereskon {

namespace {

    // The item's own text: a line of a tree carries a TAB in front of a song's.
    std::string textOf(TreeLine& line)
    {
        std::string text = std::move(line.text);
        text.erase(0, static_cast<size_t>(std::max(line.level - 1, 0)));
        return text;
    }

    // A topic of a list with its songs, while the list is checked.
    struct Group {
        NewItem topic;
        std::vector<NewItem> songs;
    };

    std::vector<Group> groupsOf(const SongTree& tree)
    {
        std::vector<Group> groups;
        for (TreeLine& line : tree.lines()) {
            NewItem item { textOf(line), std::move(line.name), line.level };
            if (item.level == 1 || groups.empty())
                groups.push_back({ std::move(item), {} });
            else
                groups.back().songs.push_back(std::move(item));
        }
        return groups;
    }

    void assignGroups(SongTree& tree, std::vector<Group> groups)
    {
        std::vector<NewItem> items;
        for (Group& group : groups) {
            group.topic.level = 1;
            items.push_back(std::move(group.topic));
            for (NewItem& song : group.songs) {
                song.level = 2;
                items.push_back(std::move(song));
            }
        }
        tree.assignItems(std::move(items));
        if (tree.count() > 0)
            tree.select(1);
    }

    // Drops the songs the catalogue does not have, and the topics it does not know that are
    // left without a song; renames the other topics it does not know. True when any changed.
    bool dropForeignSongs(std::vector<Group>& groups, const CatalogueSongs& disc)
    {
        bool changed = false;
        for (Group& group : groups) {
            const size_t before = group.songs.size();
            std::erase_if(
                group.songs, [&](const NewItem& song) { return !disc.find(song.text, song.name); });
            changed |= group.songs.size() != before;
            if (disc.hasTopic(group.topic.text) || group.songs.empty())
                continue;
            const auto& song = group.songs.front();
            const CatalogueSongs::Topic& topic
                = disc.topics()[disc.find(song.text, song.name)->topic];
            group.topic.text = topic.title;
            group.topic.name = topic.picture;
            changed = true;
        }
        const size_t before = groups.size();
        std::erase_if(groups, [&](const Group& group) {
            return group.songs.empty() && !disc.hasTopic(group.topic.text);
        });
        return changed || groups.size() != before;
    }

    void addKeys(std::unordered_set<std::string>& keys, const std::vector<Group>& groups)
    {
        for (const Group& group : groups) {
            for (const NewItem& song : group.songs)
                keys.insert(songKey(song.text, song.name));
        }
    }

    // Adds the catalogue's songs that no list holds. True when there were any.
    bool addUnlisted(std::vector<Group>& groups, const SongTree& chosen, const CatalogueSongs& disc)
    {
        std::unordered_set<std::string> listed;
        addKeys(listed, groupsOf(chosen));
        addKeys(listed, groups);
        std::unordered_map<std::string, size_t> groupByTitle;
        for (size_t i = groups.size(); i-- > 0;)
            groupByTitle[groups[i].topic.text] = i;
        bool added = false;
        for (const CatalogueSongs::Song& song : disc.songs()) {
            if (!listed.insert(songKey(song.title, song.file)).second)
                continue;
            const CatalogueSongs::Topic& topic = disc.topics()[song.topic];
            const auto [at, isNew] = groupByTitle.try_emplace(topic.title, groups.size());
            if (isNew)
                groups.push_back({ NewItem { topic.title, topic.picture, 1 }, {} });
            groups[at->second].songs.push_back({ song.title, song.file, 2 });
            added = true;
        }
        return added;
    }

    bool holdsOnlyCatalogueSongs(const SongTree& tree, const CatalogueSongs& disc, int& songs)
    {
        for (TreeLine& line : tree.lines()) {
            if (line.level != 2)
                continue;
            if (!disc.find(textOf(line), line.name))
                return false;
            ++songs;
        }
        return true;
    }

} // namespace

std::string songKey(std::string_view title, const AttachedName& file)
{
    const std::string_view name = file ? std::string_view(*file) : std::string_view();
    // The name's length first, so that no title and name run into another pair's.
    std::string key = std::to_string(name.size());
    key.append(":").append(name).append(title);
    return key;
}

CatalogueSongs::CatalogueSongs(const SongTree& catalogue)
{
    for (TreeLine& line : catalogue.lines()) {
        std::string text = textOf(line);
        if (line.level == 1 || topics_.empty()) {
            topicTitles_.insert(text);
            topics_.push_back({ std::move(text), std::move(line.name) });
            continue;
        }
        songByKey_.try_emplace(songKey(text, line.name), songs_.size());
        songs_.push_back({ std::move(text), std::move(line.name), topics_.size() - 1 });
    }
}

const CatalogueSongs::Song* CatalogueSongs::find(
    std::string_view title, const AttachedName& file) const
{
    const auto found = songByKey_.find(songKey(title, file));
    return found == songByKey_.end() ? nullptr : &songs_[found->second];
}

bool CatalogueSongs::hasTopic(std::string_view title) const
{
    return topicTitles_.contains(std::string(title));
}

bool fitChosenList(SongTree& chosen, const CatalogueSongs& disc)
{
    std::vector<Group> groups = groupsOf(chosen);
    if (!dropForeignSongs(groups, disc))
        return false;
    assignGroups(chosen, std::move(groups));
    return true;
}

bool fitLeftOutList(SongTree& leftOut, const SongTree& chosen, const CatalogueSongs& disc)
{
    std::vector<Group> groups = groupsOf(leftOut);
    const bool dropped = dropForeignSongs(groups, disc);
    const bool added = addUnlisted(groups, chosen, disc);
    if (!dropped && !added)
        return false;
    assignGroups(leftOut, std::move(groups));
    return true;
}

bool storeFits(const std::string& storeFile, const CatalogueSongs& disc)
{
    SongTree chosen;
    SongTree leftOut;
    try {
        LoadSongList(storeFile, store::kSelected, chosen);
        LoadSongList(storeFile, store::kNotSelected, leftOut);
    } catch (const std::exception&) {
        return false;
    }
    int songs = 0;
    return holdsOnlyCatalogueSongs(chosen, disc, songs)
        && holdsOnlyCatalogueSongs(leftOut, disc, songs) && songs > 0;
}

} // namespace vereskon
