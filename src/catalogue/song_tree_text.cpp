// The text forms of a song tree: its lines, copying lines in and loading a stored text.

#include "byte_stream.h"
#include "song_tree.h"
#include "song_tree_impl.h"

#include <algorithm>

namespace vereskon {

namespace {

    constexpr const char* fileLoadError = "File load error";
    constexpr char subByte = 26;
    constexpr int blockSize = 4096;
    // A line and its CR LF must fit into one block of the reader.
    constexpr size_t longestLine = blockSize - 2;

    size_t leadingBlanks(std::string_view text)
    {
        const size_t w = text.find_first_not_of("\t ");
        return w == std::string_view::npos ? text.size() : w;
    }

    bool lineEquals(const TreeItem& item, std::string_view upperLine)
    {
        const size_t tabs = static_cast<size_t>(item.level - 1);
        if (tabs + item.text.size() != upperLine.size())
            return false;
        if (upperLine.find_first_not_of('\t') < tabs)
            return false;
        for (size_t i = 0; i < item.text.size(); ++i) {
            if (upperByte(static_cast<unsigned char>(item.text[i]))
                != static_cast<unsigned char>(upperLine[tabs + i]))
                return false;
        }
        return true;
    }

    // Splits a byte stream into lines: a CR ends a line and takes one LF after it along; the
    // input ends at the first SUB, which is never read past.
    class LineReader {
    public:
        explicit LineReader(ByteStream& stream)
            : stream_(stream)
        {
        }

        bool next(std::string& line)
        {
            line.clear();
            bool started = false;
            for (;;) {
                if (pos_ == len_ && !fill())
                    return started;
                if (skipLf_) {
                    skipLf_ = false;
                    if (block_[pos_] == '\n' && ++pos_ == len_)
                        continue;
                }
                // The bytes up to the next CR or SUB in this block belong to the line.
                int run = pos_;
                while (run < len_ && block_[run] != '\r' && block_[run] != subByte)
                    ++run;
                if (run > pos_) {
                    if (line.size() + static_cast<size_t>(run - pos_) > longestLine)
                        throw OutlineError("Line too long");
                    line.append(block_ + pos_, static_cast<size_t>(run - pos_));
                    started = true;
                }
                pos_ = run;
                if (pos_ == len_)
                    continue;
                const char c = block_[pos_++];
                if (c == subByte) {
                    ended_ = true;
                    pos_ = len_;
                    return started;
                }
                skipLf_ = true; // c is CR
                return true;
            }
        }

    private:
        bool fill()
        {
            if (ended_)
                return false;
            len_ = std::clamp(stream_.read(block_, blockSize), 0, blockSize);
            pos_ = 0;
            ended_ = len_ == 0;
            return !ended_;
        }

        ByteStream& stream_;
        char block_[blockSize];
        int pos_ = 0;
        int len_ = 0;
        bool ended_ = false;
        bool skipLf_ = false;
    };

    // The level the text rule gives a line indented by w after a line indented by p whose item
    // had the level previous (0: no line yet, the root).
    int textRuleLevel(size_t w, size_t p, int previous)
    {
        if (previous == 0 || w > p) {
            if (w - p > 1)
                throw OutlineError(fileLoadError);
            return previous + 1;
        }
        const size_t up = p - w + 1;
        if (up > static_cast<size_t>(previous))
            throw OutlineError(fileLoadError);
        return previous - static_cast<int>(up) + 1;
    }

    // The level the line rule gives a line indented by w after an item of level last.
    int lineRuleLevel(size_t w, int last)
    {
        const size_t l = static_cast<size_t>(last);
        if (w > l + 1)
            throw OutlineError(fileLoadError);
        return w >= l ? last + 1 : static_cast<int>(w) + 1;
    }

    // Appends one line: at its own level when it carries one, its text being everything after
    // the level's TABs; else by the line rule, which takes every leading blank for indentation.
    void appendLine(TreeBuilder& builder, const TreeLine& line)
    {
        if (line.level > 0) {
            if (line.level > builder.lastLevel() + 1)
                throw OutlineError(fileLoadError);
            const size_t tabs = std::min(static_cast<size_t>(line.level - 1), line.text.size());
            builder.append(line.text.substr(tabs), line.name, line.level);
            return;
        }
        const size_t w = leadingBlanks(line.text);
        builder.append(line.text.substr(w), line.name, lineRuleLevel(w, builder.lastLevel()));
    }

} // namespace

std::string SongTree::line(int k) const
{
    const TreeItem& item = d->item(k < count() ? k + 1 : -1);
    std::string text(static_cast<size_t>(item.level - 1), '\t');
    text += item.text;
    return text;
}

AttachedName SongTree::lineName(int k) const
{
    return d->item(k < count() ? k + 1 : -1).name;
}

void SongTree::attachName(int k, AttachedName name)
{
    const Impl::Place p = d->place(k < count() ? k + 1 : -1);
    p.topic->items[static_cast<size_t>(p.index)].name = std::move(name);
    d->changed();
}

int SongTree::findLine(std::string_view s) const
{
    const std::string key = upperText(s);
    // Only a top-level item has a line without a leading TAB, and those are indexed.
    if (key.empty() || key[0] != '\t') {
        const int slot = d->topics.findTopic(key);
        return slot < 0 ? -1 : d->topics.firstItem(slot) - 1;
    }
    int k = 0;
    for (int slot = 0; slot < d->topics.slotCount(); ++slot) {
        const Topic* topic = d->topics.topicAt(slot);
        if (!topic)
            continue;
        for (const TreeItem& item : topic->items) {
            if (lineEquals(item, key))
                return k;
            ++k;
        }
    }
    return -1;
}

void SongTree::copyLines(const LineList& lines)
{
    TreeBuilder builder;
    try {
        for (const TreeLine& line : lines)
            appendLine(builder, line);
    } catch (...) {
        d->startOver(builder.take());
        d->changed();
        throw;
    }
    d->startOver(builder.take());
    d->changed();
}

LineList SongTree::lines() const
{
    LineList list;
    list.reserve(static_cast<size_t>(count()));
    for (int slot = 0; slot < d->topics.slotCount(); ++slot) {
        const Topic* topic = d->topics.topicAt(slot);
        if (!topic)
            continue;
        for (const TreeItem& item : topic->items) {
            std::string text(static_cast<size_t>(item.level - 1), '\t');
            text += item.text;
            list.push_back(TreeLine { std::move(text), item.name, item.level });
        }
    }
    return list;
}

void SongTree::loadFromText(ByteStream& stream)
{
    TreeBuilder builder;
    try {
        LineReader reader(stream);
        std::string line;
        size_t p = 0;
        while (reader.next(line)) {
            const size_t w = leadingBlanks(line);
            const int level = textRuleLevel(w, p, builder.lastLevel());
            builder.append(line.substr(w), nullptr, level);
            p = w;
        }
    } catch (...) {
        // What was built before the failure stays, as the caller may show it.
        d->startOver(builder.take());
        d->changed();
        throw;
    }
    d->startOver(builder.take());
    d->selected = count() > 0 ? 1 : 0;
    d->changed();
}

} // namespace vereskon
