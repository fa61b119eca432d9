#include "selection_store.h"

#include "profile_file.h"
#include "song_tree.h"
#include "store_keys.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace vereskon {

namespace {

    constexpr char quote = '"';
    constexpr char endOfText = 26; // SUB: the tree's load from text stops at it

    using Lines = std::vector<std::string_view>;

    // The lines of a list's section as the store keeps them: blank and comment lines of a lines
    // section have no meaning; in a names section every line is an item's name.
    Lines storedLines(const ProfileFile& file, const std::string& section, bool keepBlank)
    {
        Lines lines = file.sectionLines(section);
        if (!keepBlank) {
            std::erase_if(lines, [](std::string_view l) { return l.empty() || l.front() == ';'; });
        }
        return lines;
    }

    // The bytes of the NUL-separated block of these lines, its closing NUL included.
    size_t blockSize(const Lines& lines)
    {
        size_t size = 1;
        for (const std::string_view line : lines)
            size += line.size() + 1;
        return size;
    }

    // Fills the buffer with the block (each line ended by NUL, one more NUL after the last) and
    // returns the bytes before the closing NUL.
    size_t fillBlock(const Lines& lines, char* buffer)
    {
        size_t pos = 0;
        for (const std::string_view line : lines) {
            std::memcpy(buffer + pos, line.data(), line.size());
            pos += line.size();
            buffer[pos++] = '\0';
        }
        buffer[pos] = '\0';
        return pos;
    }

    // Every NUL becomes CR and the byte after it LF: the LF takes the place of the next line's
    // quote, so the text holds the lines without their quotes; the last one ends at SUB.
    void loadLines(SongTree& tree, char* buffer, size_t n, size_t bufferSize)
    {
        for (size_t i = 0; i <= n; ++i) {
            if (buffer[i] == '\0') {
                buffer[i] = '\r';
                buffer[i + 1] = '\n';
            }
        }
        buffer[n] = endOfText;
        // From byte 1, past the first line's quote.
        TMyMemoryStream stream;
        stream.SetBuffer(buffer + 1, static_cast<int32_t>(bufferSize - 1));
        tree.loadFromText(stream);
    }

    // Splits the names block at CR, LF or CR LF and gives item i + 1 the name on line i.
    void attachNames(SongTree& tree, char* buffer, size_t m)
    {
        for (size_t i = 0; i <= m; ++i) {
            if (buffer[i] == '\0')
                buffer[i] = '\r';
        }
        buffer[m] = '\0';
        const std::string_view text(buffer, m);
        size_t pos = 0;
        for (int k = 0; pos < text.size(); ++k) {
            // A plain loop: find_first_of runs a search of its two characters at every byte.
            size_t end = pos;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n')
                ++end;
            const std::string_view name = text.substr(pos, end - pos);
            pos = end;
            if (pos < text.size())
                pos += text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
            if (k >= tree.count() && name.empty())
                continue;
            tree.attachName(k, makeName(std::string(name)));
        }
    }

    std::vector<std::string> quotedLines(const LineList& lines)
    {
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (const TreeLine& line : lines)
            out.push_back(quote + line.text);
        return out;
    }

    std::vector<std::string> names(const LineList& lines)
    {
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (const TreeLine& line : lines)
            out.push_back(line.name ? *line.name : std::string());
        return out;
    }

} // namespace

void SaveSongList(const std::string& fileName, const std::string& listName, SongTree& tree)
{
    SaveSongLists(fileName, { { listName, &tree } });
}

void SaveSongLists(const std::string& fileName, std::initializer_list<ListToSave> lists)
{
    const QString path = profilePath(fileName);
    ProfileFile file = ProfileFile::load(path);
    for (const ListToSave& list : lists) {
        const std::string linesSection = store::linesSection(list.name);
        const std::string namesSection = store::namesSection(list.name);
        const LineList lines = list.tree->lines();
        // Every copy goes, so that no stale copy of a section hides the new one from readers.
        file.removeSection(linesSection);
        file.removeSection(namesSection);
        file.appendSection(linesSection, quotedLines(lines));
        file.appendSection(namesSection, names(lines));
    }
    file.save(path);
}

void LoadSongList(const std::string& fileName, const std::string& listName, SongTree& tree)
{
    tree.clear();
    const ProfileFile file = ProfileFile::load(profilePath(fileName));
    const Lines lines = storedLines(file, store::linesSection(listName), false);
    if (lines.empty())
        return;
    const Lines names = storedLines(file, store::namesSection(listName), true);
    // One buffer serves both sections; the byte after the lines block is written too.
    const size_t size = std::max(blockSize(lines), blockSize(names)) + 1;
    const auto buffer = std::make_unique<char[]>(size);
    loadLines(tree, buffer.get(), fillBlock(lines, buffer.get()), size);
    attachNames(tree, buffer.get(), fillBlock(names, buffer.get()));
}

} // namespace vereskon
