#include "store_fit.h"

#include "selection_store.h"
#include "store_keys.h"

#include <algorithm>

namespace vereskon {

namespace {

    std::string_view nameOf(const AttachedName& name)
    {
        return name ? std::string_view(*name) : std::string_view();
    }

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

    // Which of the catalogue's songs the lists hold, by their place in the catalogue.
    using Listed = std::vector<bool>;

    size_t numberOf(const CatalogueSongs& disc, const CatalogueSongs::Song& song)
    {
        return static_cast<size_t>(&song - disc.songs().data());
    }

    // Marks the songs of the tree that the catalogue has; true when the tree fits the disc as
    // it is: every song is the catalogue's and every topic's title too.
    bool markListed(const SongTree& tree, const CatalogueSongs& disc, Listed& listed)
    {
        bool fits = true;
        size_t next = 0;
        std::string_view topic;
        // One walk over the lines: a look-up of an item by its number costs a search.
        const LineList lines = tree.lines();
        for (const TreeLine& line : lines) {
            const std::string_view text
                = std::string_view(line.text).substr(static_cast<size_t>(line.level - 1));
            if (line.level == 1) {
                topic = text;
                fits = fits && disc.hasTopic(topic);
            } else if (const CatalogueSongs::Song* song = disc.find(text, line.name, next, topic)) {
                // A song the catalogue names twice is listed as often as the lists hold it.
                while (listed[numberOf(disc, *song)]) {
                    const CatalogueSongs::Song* same = disc.sameAfter(*song);
                    if (!same)
                        break;
                    song = same;
                }
                listed[numberOf(disc, *song)] = true;
            } else {
                fits = false;
            }
        }
        return fits;
    }

    // Adds the catalogue's songs that no list holds.
    void addUnlisted(std::vector<Group>& groups, const CatalogueSongs& disc, const Listed& listed)
    {
        std::unordered_map<std::string, size_t> groupByTitle;
        for (size_t i = groups.size(); i-- > 0;)
            groupByTitle[groups[i].topic.text] = i;
        for (const CatalogueSongs::Song& song : disc.songs()) {
            if (listed[numberOf(disc, song)])
                continue;
            const CatalogueSongs::Topic& topic = disc.topics()[song.topic];
            const auto [at, isNew] = groupByTitle.try_emplace(topic.title, groups.size());
            if (isNew)
                groups.push_back({ NewItem { topic.title, topic.picture, 1 }, {} });
            groups[at->second].songs.push_back({ song.title, song.file, 2 });
        }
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

size_t CatalogueSongs::KeyHash::operator()(const Key& key) const
{
    const size_t title = std::hash<std::string_view>()(key.title);
    return title
        ^ (std::hash<std::string_view>()(key.file) + 0x9E3779B97F4A7C15u + (title << 6)
            + (title >> 2));
}

// The catalogue may hold 65,535 items and is checked at every start: one walk over its lines,
// whose texts move in, and an index by title and file only where the order does not serve.
CatalogueSongs::CatalogueSongs(const SongTree& catalogue)
{
    LineList lines = catalogue.lines();
    songs_.reserve(lines.size());
    for (TreeLine& line : lines) {
        if (line.level == 1 || topics_.empty())
            topics_.push_back({ textOf(line), std::move(line.name), songs_.size(), 0 });
        else
            songs_.push_back({ textOf(line), std::move(line.name), topics_.size() - 1 });
        topics_.back().endSong = songs_.size();
    }
    // The views go into the vector once it no longer grows.
    topicByTitle_.reserve(topics_.size());
    for (size_t i = 0; i < topics_.size(); ++i)
        topicByTitle_.try_emplace(topics_[i].title, i);
}

const std::unordered_map<CatalogueSongs::Key, size_t, CatalogueSongs::KeyHash>&
CatalogueSongs::songByKey() const
{
    if (!indexed_) {
        songByKey_.reserve(songs_.size());
        for (size_t i = 0; i < songs_.size(); ++i)
            songByKey_.try_emplace(Key { songs_[i].title, nameOf(songs_[i].file) }, i);
        indexed_ = true;
    }
    return songByKey_;
}

const CatalogueSongs::Song* CatalogueSongs::find(
    std::string_view title, const AttachedName& file, size_t& next, std::string_view topic) const
{
    const std::string_view name = nameOf(file);
    const auto isIt
        = [&](size_t i) { return songs_[i].title == title && nameOf(songs_[i].file) == name; };
    if (next < songs_.size() && isIt(next))
        return &songs_[next++];
    if (const auto known = topicByTitle_.find(topic); known != topicByTitle_.end()) {
        const Topic& inTopic = topics_[known->second];
        for (size_t i = inTopic.firstSong; i < inTopic.endSong; ++i) {
            if (isIt(i)) {
                next = i + 1;
                return &songs_[i];
            }
        }
    }
    const auto& index = songByKey();
    const auto found = index.find(Key { title, name });
    if (found == index.end())
        return nullptr;
    next = found->second + 1;
    return &songs_[found->second];
}

const CatalogueSongs::Song* CatalogueSongs::find(
    std::string_view title, const AttachedName& file) const
{
    size_t next = songs_.size();
    return find(title, file, next);
}

const CatalogueSongs::Song* CatalogueSongs::sameAfter(const Song& song) const
{
    const auto same = [&](const Song& other) {
        return other.title == song.title && nameOf(other.file) == nameOf(song.file);
    };
    const auto after = songs_.begin() + (&song - songs_.data()) + 1;
    const auto found = std::find_if(after, songs_.end(), same);
    return found == songs_.end() ? nullptr : &*found;
}

bool CatalogueSongs::hasTopic(std::string_view title) const
{
    return topicByTitle_.contains(title);
}

bool fitChosenList(SongTree& chosen, const CatalogueSongs& disc)
{
    Listed listed(disc.songs().size());
    if (markListed(chosen, disc, listed))
        return false;
    std::vector<Group> groups = groupsOf(chosen);
    if (!dropForeignSongs(groups, disc))
        return false;
    assignGroups(chosen, std::move(groups));
    return true;
}

bool fitLeftOutList(SongTree& leftOut, const SongTree& chosen, const CatalogueSongs& disc)
{
    Listed listed(disc.songs().size());
    markListed(chosen, disc, listed);
    const bool fits = markListed(leftOut, disc, listed);
    const bool allListed
        = std::all_of(listed.begin(), listed.end(), [](bool isListed) { return isListed; });
    if (fits && allListed)
        return false;
    std::vector<Group> groups = groupsOf(leftOut);
    const bool dropped = dropForeignSongs(groups, disc);
    if (!dropped && allListed)
        return false;
    addUnlisted(groups, disc, listed);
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
