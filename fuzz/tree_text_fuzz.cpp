// The two ways text becomes a tree: the text rule of a stored list (load from text) and the
// line rule of copy lines, each against a model written from the rules, and the way back
// through the tree's line list.

#include "fuzz_support.h"
#include "selection_store.h"
#include "song_tree.h"

#include <optional>
#include <string>
#include <vector>

using namespace vereskon;
using fuzzing::require;

namespace {

constexpr size_t kLongestLine = 4094;
constexpr int kDeepestLevel = 256;

struct ModelItem {
    int level;
    std::string text;
};

// The items a rule builds before it stops, and the error it stops with.
struct ModelTree {
    std::vector<ModelItem> items;
    std::optional<std::string> error;
};

size_t blanksAtStart(std::string_view line)
{
    size_t w = 0;
    while (w < line.size() && (line[w] == ' ' || line[w] == '\t'))
        ++w;
    return w;
}

// Lines end at CR, which takes one LF after it along; the input ends at the first SUB.
std::vector<std::string> textRuleLines(std::string_view bytes, std::optional<std::string>& error)
{
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t cr = bytes.find('\r');
        const std::string_view line = bytes.substr(0, cr);
        if (line.size() > kLongestLine) {
            error = "Line too long";
            break;
        }
        lines.emplace_back(line);
        if (cr == std::string_view::npos)
            break;
        bytes.remove_prefix(cr + 1);
        if (!bytes.empty() && bytes.front() == '\n')
            bytes.remove_prefix(1);
    }
    return lines;
}

ModelTree textRule(std::string_view bytes)
{
    ModelTree model;
    std::optional<std::string> readError;
    size_t p = 0;
    for (const std::string& line : textRuleLines(bytes, readError)) {
        const size_t w = blanksAtStart(line);
        const int previous = model.items.empty() ? 0 : model.items.back().level;
        int level = 0;
        if (model.items.empty() || w > p) {
            level = w - p > 1 ? -1 : previous + 1;
        } else {
            const int up = static_cast<int>(p - w + 1);
            level = up > previous ? -1 : previous - up + 1;
        }
        if (level < 0) {
            model.error = "File load error";
            return model;
        }
        if (level > kDeepestLevel) {
            model.error = "Maximum outline depth exceeded";
            return model;
        }
        model.items.push_back({ level, line.substr(w) });
        p = w;
    }
    model.error = readError;
    return model;
}

ModelTree lineRule(const LineList& lines)
{
    ModelTree model;
    for (const TreeLine& line : lines) {
        const size_t w = blanksAtStart(line.text);
        const int last = model.items.empty() ? 0 : model.items.back().level;
        if (w > static_cast<size_t>(last) + 1) {
            model.error = "File load error";
            return model;
        }
        const int level = w >= static_cast<size_t>(last) ? last + 1 : static_cast<int>(w) + 1;
        if (level > kDeepestLevel) {
            model.error = "Maximum outline depth exceeded";
            return model;
        }
        model.items.push_back({ level, line.text.substr(w) });
    }
    return model;
}

void requireAsModel(const SongTree& tree, const ModelTree& model, const char* rule)
{
    require(tree.count() == static_cast<int>(model.items.size()), rule);
    for (int n = 1; n <= tree.count(); ++n) {
        const ModelItem& item = model.items[static_cast<size_t>(n - 1)];
        require(tree.level(n) == item.level && tree.text(n) == item.text, rule);
        require(!tree.isOpen(n), "every item is closed after a fill");
    }
}

template <typename Fill> std::optional<std::string> failureOf(Fill fill)
{
    try {
        fill();
    } catch (const OutlineError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// One line per LF, each named after its number.
LineList linesOf(std::string_view bytes)
{
    LineList lines;
    while (!bytes.empty()) {
        const size_t lf = bytes.find('\n');
        lines.push_back(
            { std::string(bytes.substr(0, lf)), makeName(std::to_string(lines.size())) });
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzzing::asBytes(data, size);

    SongTree loaded;
    TMyMemoryStream stream;
    stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    const auto loadError = failureOf([&] { loaded.loadFromText(stream); });
    const ModelTree textModel = textRule(bytes);
    require(loadError == textModel.error, "load from text fails as the text rule says");
    requireAsModel(loaded, textModel, "load from text builds what the text rule says");

    const LineList lines = linesOf(bytes);
    SongTree copied;
    const auto copyError = failureOf([&] { copied.copyLines(lines); });
    const ModelTree lineModel = lineRule(lines);
    require(copyError == lineModel.error, "copy lines fails as the line rule says");
    requireAsModel(copied, lineModel, "copy lines builds what the line rule says");
    for (int n = 1; n <= copied.count(); ++n)
        require(*copied.name(n) == std::to_string(n - 1), "each line's name goes to its item");

    // A loaded text never begins with a blank, so its line list copies to the same tree.
    SongTree again;
    again.copyLines(loaded.lines());
    requireAsModel(again, textModel, "the line list of a loaded tree copies to the same tree");
    return 0;
}
