#include "selection_store.h"

#include "ansi_text.h"
#include "profile_file.h"
#include "song_tree.h"
#include "store_keys.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vereskon {

// How a list stands in the store, and why.
//
// The layout is the one the store has always had, so that a store written before reads as it
// always did, and a store written now reads the same way wherever it can:
//
//   lines section (N_S)   one line per item: a lead character, then for a song one TAB, then
//                         the item's text exactly as it is. The lead is the double quote, or
//                         a single quote for a topic whose text begins with a TAB, which would
//                         otherwise read as a song.
//   names section (N_F)   one line per item: its attached name as it is, or, where reading it
//                         bare would change it, the name inside one pair of double quotes.
//
// Reading a lines section: blank and comment lines have no meaning, and blanks in front of
// the lead are dropped, as the platform's section reader did. The lead is dropped whatever it
// is (a line that has lost its quote loses its first character). After it, a TAB makes the
// line a song and everything after that one TAB is its text: texts are text, never
// indentation, so titles that begin or end with blanks, empty titles and titles holding any
// byte (NUL and SUB included) come back byte for byte. A single-quote lead makes a topic of
// whatever follows. A song line before any topic gives a topic.
//
// Reading a names section: each line is trimmed and comment lines are skipped, as the
// platform did in both sections; a blank line is an empty name, as the classic program wrote
// one there, except for the blank lines after the last name, which only part the section from
// the next. A line that begins and ends with a double quote loses that pair. So a name that is
// empty, begins or ends with a blank, or begins with '[' (which would read as a section
// header), ';' (a comment to the platform) or '"' is written quoted; every other name is
// written bare, as before. Line i of the names then stays with item i + 1.
//
// A store written before that holds titles beginning with blanks was misread by the program
// that wrote it; it now reads as those titles were written. Lines are kept whole up to their
// end: a trailing blank that the platform's reader dropped now stays part of the text. No
// text or name of a catalogue holds a CR or LF; should one reach the writer, it is written as
// a blank, as it would otherwise split its line and shift every name after it.

namespace {

    constexpr char quote = '"';
    constexpr char topicLead = '\'';
    constexpr char tab = '\t';
    // The longest text a stored line may carry, the limit that the tree's load from text set.
    constexpr size_t longestText = 4094;

    bool isBlank(char c)
    {
        return c == ' ' || c == tab;
    }

    std::string_view trimFront(std::string_view s)
    {
        while (!s.empty() && isBlank(s.front()))
            s.remove_prefix(1);
        return s;
    }

    std::string_view trim(std::string_view s)
    {
        s = trimFront(s);
        while (!s.empty() && isBlank(s.back()))
            s.remove_suffix(1);
        return s;
    }

    // A CR or LF would split its line and shift every name after it.
    char oneLineByte(char c)
    {
        return c == '\r' || c == '\n' ? ' ' : c;
    }

    // Appends the text with CR and LF written as blanks: each stored line is built in one
    // string, as a store of 65,535 items makes 131,070 of them.
    void appendOneLine(std::string& out, std::string_view text)
    {
        const size_t from = out.size();
        out.append(text);
        std::transform(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
            out.begin() + static_cast<std::ptrdiff_t>(from), oneLineByte);
    }

    // --- writing ---------------------------------------------------------------------------

    std::string storedLine(const TreeLine& line)
    {
        const bool tabbedTopic = line.level == 1 && !line.text.empty() && line.text[0] == tab;
        std::string out;
        out.reserve(line.text.size() + 1);
        out += tabbedTopic ? topicLead : quote;
        appendOneLine(out, line.text);
        return out;
    }

    bool needsQuotes(std::string_view name)
    {
        return name.empty() || isBlank(oneLineByte(name.front()))
            || isBlank(oneLineByte(name.back())) || name.front() == '[' || name.front() == ';'
            || name.front() == quote;
    }

    std::string storedName(const AttachedName& attached)
    {
        const std::string_view name = attached ? std::string_view(*attached) : std::string_view();
        const bool quoted = needsQuotes(name);
        std::string out;
        out.reserve(name.size() + 2);
        if (quoted)
            out += quote;
        appendOneLine(out, name);
        if (quoted)
            out += quote;
        return out;
    }

    std::vector<std::string> storedLines(const LineList& lines)
    {
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (const TreeLine& line : lines)
            out.push_back(storedLine(line));
        return out;
    }

    std::vector<std::string> storedNames(const LineList& lines)
    {
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (const TreeLine& line : lines)
            out.push_back(storedName(line.name));
        return out;
    }

    // --- reading ---------------------------------------------------------------------------

    // The item of one stored line, its lead already dropped; haveTopic tells whether an item
    // stands before it.
    NewItem itemOf(char lead, std::string_view rest, bool haveTopic)
    {
        if (lead != topicLead && !rest.empty() && rest.front() == tab) {
            rest.remove_prefix(1);
            if (haveTopic)
                return NewItem { std::string(rest), nullptr, 2 };
        }
        return NewItem { std::string(rest), nullptr, 1 };
    }

    // The items of a lines section. A text too long fails with the items before it in the
    // tree, none with a name, as a failed load from text did.
    std::vector<NewItem> readItems(
        const ProfileFile& file, const std::string& section, SongTree& tree)
    {
        const std::vector<std::string_view> lines = file.sectionRawLines(section);
        std::vector<NewItem> items;
        items.reserve(lines.size());
        for (const std::string_view raw : lines) {
            const std::string_view line = trimFront(raw);
            if (line.empty() || line.front() == ';')
                continue;
            if (line.size() - 1 > longestText) {
                tree.assignItems(std::move(items));
                throw OutlineError("Line too long");
            }
            items.push_back(itemOf(line.front(), line.substr(1), !items.empty()));
        }
        return items;
    }

    // A blank line inside the list is an empty name, as the classic program wrote one; blank
    // lines after the last name only part this section from the next.
    std::vector<std::string_view> readNames(const ProfileFile& file, const std::string& section)
    {
        std::vector<std::string_view> names;
        size_t named = 0; // the names up to the last line that is not blank
        for (const std::string_view raw : file.sectionRawLines(section)) {
            std::string_view name = trim(raw);
            if (!name.empty() && name.front() == ';')
                continue;
            const bool blank = name.empty();
            if (name.size() >= 2 && name.front() == quote && name.back() == quote)
                name = name.substr(1, name.size() - 2);
            names.push_back(name);
            if (!blank)
                named = names.size();
        }
        names.resize(named);
        return names;
    }

} // namespace

void SaveSongList(const std::string& fileName, const std::string& listName, SongTree& tree)
{
    SaveSongLists(fileName, { { listName, &tree } });
}

void SaveSongLists(const std::string& fileName, std::initializer_list<ListToSave> lists,
    std::initializer_list<ValueToSave> values)
{
    const QString path = profilePath(fileName);
    ProfileFile file = ProfileFile::load(path);
    for (const ValueToSave& value : values)
        file.setValue(value.section, value.key, value.value);
    // Every copy of the lists' sections goes, so that no stale copy hides a new one from
    // readers; all of them in one walk over the store, which is large where the lists are.
    std::vector<std::string> sections;
    for (const ListToSave& list : lists) {
        sections.push_back(store::linesSection(list.name));
        sections.push_back(store::namesSection(list.name));
    }
    file.removeSections(sections);
    for (auto list = lists.begin(); list != lists.end(); ++list) {
        // A list named twice is stored once, as its last save left it.
        const auto later
            = [&](const ListToSave& other) { return ansiSameText(other.name, list->name); };
        if (std::any_of(list + 1, lists.end(), later))
            continue;
        const LineList lines = list->tree->lines();
        file.appendSection(store::linesSection(list->name), storedLines(lines));
        file.appendSection(store::namesSection(list->name), storedNames(lines));
    }
    file.save(path);
}

void LoadSongList(const std::string& fileName, const std::string& listName, SongTree& tree)
{
    tree.clear();
    // Shared with the start-up's other readers of the store, while one of them holds it.
    const auto file = ProfileFile::loadShared(profilePath(fileName));
    std::vector<NewItem> items = readItems(*file, store::linesSection(listName), tree);
    if (items.empty())
        return;
    const std::vector<std::string_view> names = readNames(*file, store::namesSection(listName));
    const size_t named = std::min(items.size(), names.size());
    NameBatch batch(named);
    for (size_t i = 0; i < named; ++i)
        items[i].name = batch.make(std::string(names[i]));
    // The texts move into the tree as they are, in one step that tells its view once.
    const size_t itemCount = items.size();
    tree.assignItems(std::move(items));
    tree.select(1);
    if (names.size() > itemCount)
        throw OutlineError("Outline index not found");
}

} // namespace vereskon
