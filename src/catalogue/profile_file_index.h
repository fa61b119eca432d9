#pragma once

// The parsed form of a profile file: its lines, its sections and their keys, as offsets into
// the file's bytes. Private to the profile module.

#include "ansi_text.h"
#include "profile_file.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vereskon::profile_detail {

constexpr std::string_view lineEnd = "\r\n";

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

inline std::string_view stripQuotes(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// The name of a "[name]" header line, or nothing for any other line.
inline std::optional<std::string_view> headerName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// The bytes an editor puts in front of a text that it saves as UTF-8.
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Walks the lines of a text: each line ends at CR LF, LF or CR. The library's (vectorised)
// search finds the next CR and the next LF; each result is kept until the walk passes it, so
// that a text with only one kind of line end is still searched once, not once per line.
// A leading byte-order mark belongs to no line: the first header behind it is a header.
class LineWalker {
public:
    struct Line {
        size_t begin; // first byte
        size_t end; // first byte of the line end
        size_t next; // first byte of the next line
    };

    explicit LineWalker(std::string_view bytes)
        : bytes_(bytes)
        , pos_(bytes.starts_with(utf8ByteOrderMark) ? utf8ByteOrderMark.size() : 0)
        , cr_(find('\r'))
        , lf_(find('\n'))
    {
    }

    bool atEnd() const { return pos_ >= bytes_.size(); }

    Line next()
    {
        if (cr_ < pos_)
            cr_ = find('\r');
        if (lf_ < pos_)
            lf_ = find('\n');
        const size_t end = std::min(cr_, lf_);
        // A CR takes one LF right after it along; a CR that is the last byte has none, as lf_
        // then stands at the end of the text, one past the CR.
        size_t next = end;
        if (next < bytes_.size())
            next += (end == cr_ && lf_ == end + 1 && lf_ < bytes_.size()) ? 2 : 1;
        const Line line { pos_, end, next };
        pos_ = next;
        return line;
    }

private:
    size_t find(char c) const { return std::min(bytes_.find(c, pos_), bytes_.size()); }

    std::string_view bytes_;
    size_t pos_;
    size_t cr_;
    size_t lf_;
};

struct KeyValue {
    std::string_view key;
    std::string_view value; // trimmed, quotes still on
};

inline std::optional<KeyValue> keyValue(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() == ';')
        return std::nullopt;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyValue { trim(line.substr(0, eq)), trim(line.substr(eq + 1)) };
}

inline uint32_t foldHash(std::string_view name)
{
    const auto& upper = ansiUpperTable();
    uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ upper[static_cast<unsigned char>(c)]) * 16777619u;
    return h;
}

// Names matched without regard to letter case, each with a payload; the first of equal
// names wins. A flat table with open addressing: the look-ups of a large catalogue touch
// few cache lines and allocate nothing.
template <typename T> class FoldTable {
public:
    explicit FoldTable(size_t capacity = 0)
    {
        size_t size = 8;
        while (size < 2 * capacity)
            size *= 2;
        slots_.assign(size, 0);
        entries_.reserve(capacity);
    }

    void add(std::string_view name, T payload)
    {
        const uint32_t hash = foldHash(name);
        size_t slot = probe(name, hash);
        if (slots_[slot] != 0)
            return;
        if (2 * (entries_.size() + 1) > slots_.size()) {
            grow();
            slot = probe(name, hash);
        }
        entries_.push_back({ hash, name, std::move(payload) });
        slots_[slot] = static_cast<uint32_t>(entries_.size());
    }

    const T* find(std::string_view name) const
    {
        const uint32_t index = slots_[probe(name, foldHash(name))];
        return index == 0 ? nullptr : &entries_[index - 1].payload;
    }

private:
    struct Entry {
        uint32_t hash;
        std::string_view name;
        T payload;
    };

    // The slot that holds the name, or the empty slot where it would go.
    size_t probe(std::string_view name, uint32_t hash) const
    {
        const size_t mask = slots_.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint32_t index = slots_[slot];
            if (index == 0)
                return slot;
            const Entry& e = entries_[index - 1];
            if (e.hash == hash && ansiSameText(e.name, name))
                return slot;
        }
    }

    void grow()
    {
        slots_.assign(slots_.size() * 2, 0);
        const size_t mask = slots_.size() - 1;
        for (size_t i = 0; i < entries_.size(); ++i) {
            size_t slot = entries_[i].hash & mask;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = static_cast<uint32_t>(i + 1);
        }
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;
};

} // namespace vereskon::profile_detail

namespace vereskon {

// Lines and sections as offsets into the bytes; the keys of a section are indexed on the
// first look-up in it, so that a file that is only edited never pays for them.
//
// The lines are read only as far as the look-ups need: a section is known once the line after
// its last one has been read, and a name that is not there once the whole file has. A reader
// of the catalogue's first section never reads past it.
struct ProfileFile::Index {
    struct Line {
        size_t begin; // first byte
        size_t end; // first byte of the line end
        size_t next; // first byte of the next line
    };
    struct Section {
        size_t header; // line number of the header
        size_t endLine; // first line after the section, once it is known
        size_t number; // its place among the sections
    };

    explicit Index(const std::string& bytes)
        : source(&bytes)
        , walker(bytes)
    {
        // Room for the lines made at once, from the size: grown a line at a time, the lines
        // of a large file were copied again and again. The lines of a catalogue or a store
        // are seldom shorter than eight bytes; room not written to costs no memory.
        lines.reserve(bytes.size() / 8 + 1);
    }

    std::string_view text(const std::string& bytes, size_t line) const
    {
        return std::string_view(bytes).substr(
            lines[line].begin, lines[line].end - lines[line].begin);
    }
    // The first section of that name, or nothing.
    const Section* find(std::string_view name) const;
    size_t offsetOfLine(size_t line, size_t total) const
    {
        return line < lines.size() ? lines[line].begin : total;
    }

    // What has been read so far; a cache of the bytes, so it grows behind a const face.
    mutable std::vector<Line> lines;
    mutable std::deque<Section> sections; // a deque: a section found stays where it is
    mutable profile_detail::FoldTable<size_t> sectionByName;
    mutable std::vector<std::unique_ptr<profile_detail::FoldTable<std::string_view>>> keys;

private:
    bool known(const Section& section) const
    {
        return complete || section.number + 1 < sections.size();
    }
    // Reads lines up to and including the next header, or to the end of the file.
    void readToNextHeader() const;

    const std::string* source; // the bytes the offsets refer to
    mutable profile_detail::LineWalker walker;
    mutable bool complete = false;
    // Readers ask for many keys of one section in a row.
    mutable const Section* lastSection = nullptr;
    mutable std::string_view lastSectionName;
};

} // namespace vereskon
