// The song tree's operations and the chooser's moves, run on two trees and on a model of
// two plain lists of (level, text, name, open) written from the rules; after every step the
// trees and the model must agree on every item, every open flag and every visible row.

#include "ansi_text.h"
#include "fuzz_support.h"
#include "move_entry.h"
#include "song_tree.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <vector>

using namespace vereskon;
using fuzzing::require;

namespace {

// A new item starts closed because open defaults to false. The braces { level, text, name } used
// further down depend on this order of members.
struct Item {
    int level;
    std::string text;
    AttachedName name;
    bool open = false;
};

// A tree as a list of its items in number order (item n at n - 1): an item's subtree is the
// run of deeper items after it.
class Model {
public:
    // insertChild and deleteItem keep the list well formed: the first item has level 1, and no
    // item is more than one level deeper than the item before it. The walks up to a parent depend
    // on that.
    std::vector<Item> items;

    int count() const { return static_cast<int>(items.size()); }
    Item& at(int n) { return items[static_cast<size_t>(n - 1)]; }
    const Item& at(int n) const { return items[static_cast<size_t>(n - 1)]; }

    int subtreeEnd(int n) const // the number after the subtree's last item
    {
        // With levels 1, 2, 3, 2, 1, the subtree of item 2 ends at 4 and that of item 1 at 5. An
        // item without children gives n + 1.
        int end = n + 1;
        while (end <= count() && at(end).level > at(n).level)
            ++end;
        return end;
    }
    int parent(int n) const
    {
        // The nearest earlier item with a smaller level is the parent; 0 means that n stands at
        // the top level.
        for (int p = n - 1; p >= 1; --p) {
            if (at(p).level < at(n).level)
                return p;
        }
        return 0;
    }
    int topicOf(int n) const
    {
        // This ends because an item deeper than level 1 has a parent. A 0 from parent would index
        // before the list.
        while (at(n).level > 1)
            n = parent(n);
        return n;
    }
    bool hasChildren(int n) const { return n < count() && at(n + 1).level > at(n).level; }
    // Looking at the direct parent is enough: an item opens only under an open parent, and close
    // clears the whole subtree, so an open parent implies open ancestors.
    bool visible(int n) const { return parent(n) == 0 || at(parent(n)).open; }
    int visibleAncestor(int n) const
    {
        // Top-level items are always visible, so the climb stops there at the latest.
        while (!visible(n))
            n = parent(n);
        return n;
    }
    std::vector<int> rows() const
    {
        std::vector<int> shown;
        // The position in the result is the row, counted from 0, while the value is the item
        // number, counted from 1.
        for (int n = 1; n <= count(); ++n) {
            if (visible(n))
                shown.push_back(n);
        }
        return shown;
    }
    // Lines count from 0 and items from 1, so line k is item k + 1. One TAB per level below the
    // first comes before the text: a song "a" reads as TAB and "a".
    std::string line(int k) const
    {
        return std::string(static_cast<size_t>(at(k + 1).level - 1), '\t') + at(k + 1).text;
    }
    // The first match wins, and -1 means none. The leading TABs take part in the comparison, so a
    // topic's text does not match a song's line.
    int findLine(std::string_view s) const
    {
        for (int k = 0; k < count(); ++k) {
            if (ansiSameText(line(k), s))
                return k;
        }
        return -1;
    }

    // Parent 0 appends a topic at the end of the list; otherwise the item goes after the parent's
    // last descendant. With levels 1, 2, 2, 1, a child of item 1 becomes item 4 and the second
    // topic moves to 5. The level passed in is overwritten.
    int insertChild(int parentItem, Item item)
    {
        const int at = parentItem == 0 ? count() + 1 : subtreeEnd(parentItem);
        item.level = parentItem == 0 ? 1 : this->at(parentItem).level + 1;
        items.insert(items.begin() + (at - 1), std::move(item));
        return at;
    }
    void deleteItem(int n)
    {
        // The parent must be found before the erase, while n still names the item. Its number
        // stays valid afterwards because it lies before the erased run. A parent that loses its
        // last child is closed.
        const int p = parent(n);
        items.erase(items.begin() + (n - 1), items.begin() + (subtreeEnd(n) - 1));
        if (p != 0 && !hasChildren(p))
            at(p).open = false;
    }
    void close(int n)
    {
        for (int i = n; i < subtreeEnd(n); ++i)
            at(i).open = false;
    }
};

// The chooser's move as its rules tell it, on the model.
void modelMove(Model& source, int s, Model& destination)
{
    // A single song moves together with its topic's heading. The topic is looked up by text in the
    // destination and created there only when missing, so an existing one keeps its own text,
    // letter case and name.
    if (source.at(s).level == 2) {
        const int p = source.topicOf(s);
        const int b = destination.findLine(source.at(p).text);
        int t = b + 1;
        if (b == -1)
            t = destination.insertChild(0, { 1, source.at(p).text, source.at(p).name });
        destination.insertChild(t, { 2, source.at(s).text, source.at(s).name });
        // The song goes first, then its topic if no song is left. Number p is still right because
        // the topic stands before the song.
        source.deleteItem(s);
        if (!source.hasChildren(p))
            source.deleteItem(p);
        return;
    }
    const int b = destination.findLine(source.at(s).text);
    const int t = b == -1 ? destination.insertChild(0, { 1, source.line(s - 1), source.at(s).name })
                          : b + 1;
    // Each deletion brings the next song to s + 1, so the loop reads the same position until the
    // topic is empty and the songs arrive in order. A topic without songs skips the loop and still
    // moves.
    while (source.hasChildren(s)) {
        destination.insertChild(t, { 2, source.at(s + 1).text, source.at(s + 1).name });
        source.deleteItem(s + 1);
    }
    source.deleteItem(s);
}

void requireSame(SongTree& tree, const Model& model)
{
    require(tree.count() == model.count(), "the same number of items");
    for (int n = 1; n <= model.count(); ++n) {
        const Item& item = model.at(n);
        require(tree.level(n) == item.level && tree.text(n) == item.text, "the same items");
        require(tree.name(n) == item.name, "the same attached names, shared, not copied");
        require(tree.isOpen(n) == item.open, "the same open flags");
        require(tree.topicOf(n) == model.topicOf(n), "the same topics");
        require(tree.hasSongs(n) == model.hasChildren(n), "the same children");
    }
    const std::vector<int> rows = model.rows();
    require(tree.rowCount() == static_cast<int>(rows.size()), "the same number of rows");
    for (size_t row = 0; row < rows.size(); ++row) {
        require(tree.itemAtRow(static_cast<int>(row)) == rows[row], "the same rows");
        require(tree.rowOfItem(rows[row]) == static_cast<int>(row), "the same rows of items");
    }
    // The model keeps no selection, so only the range is checked here; an empty tree must report
    // row 0.
    const int current = tree.currentRow();
    require(current >= 0 && current <= std::max(static_cast<int>(rows.size()) - 1, 0),
        "the current row is a row");
}

// Returns the message of an OutlineError, or nothing when the step succeeds. Any other exception
// passes through and ends the run as a failure.
template <typename Step> std::optional<std::string> failureOf(Step step)
{
    try {
        step();
    } catch (const OutlineError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// Short texts from a small alphabet, so that moves meet topics of the same text, in other
// letter cases too.
std::string shortText(FuzzedDataProvider& input)
{
    // No TAB: a topic whose text began with one would read as a song's line.
    static const std::string letters[] = { "a", "A", "b", "\xE0", "\xC0", " " };
    std::string text;
    // The length is drawn once, before the letters, and may be 0, so empty texts occur too.
    for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i)
        text += letters[input.ConsumeIntegralInRange<size_t>(0, std::size(letters) - 1)];
    return text;
}

// Applies each operation to a tree and to its model, then compares both pairs, so a change that
// leaks into the other tree is noticed as well.
class Session {
public:
    explicit Session(FuzzedDataProvider& input)
        : input_(input)
    {
    }

    void step()
    {
        const int side = input_.ConsumeIntegralInRange(0, 1);
        SongTree& tree = trees_[side];
        Model& model = models_[side];
        // The range reaches one past each end, so the operations also get numbers they must
        // refuse.
        const int n = input_.ConsumeIntegralInRange(-1, model.count() + 1);
        switch (input_.ConsumeIntegralInRange(0, 9)) {
        case 0:
        case 1:
            add(tree, model, n, /*sibling=*/false);
            break;
        case 2:
            add(tree, model, n, /*sibling=*/true);
            break;
        case 3:
            // deleteLine counts from 0, unlike the item numbers elsewhere: line n is item n + 1,
            // and n equal to the count is already out of range.
            expect(failureOf([&] { tree.deleteLine(n); }),
                n < 0                    ? "Invalid outline index"
                    : n >= model.count() ? "Outline index not found"
                                         : nullptr);
            if (n >= 0 && n < model.count())
                model.deleteItem(n + 1);
            break;
        case 4:
            openOrClose(tree, model, n);
            break;
        case 5:
            tree.openAll();
            // An item without children keeps the flag it had, so a leaf opened earlier stays open.
            for (int i = 1; i <= model.count(); ++i)
                model.at(i).open = model.at(i).open || model.hasChildren(i);
            break;
        case 6:
            tree.closeAll();
            for (Item& item : model.items)
                item.open = false;
            break;
        case 7: {
            const std::string text = shortText(input_);
            require(tree.findLine(text) == model.findLine(text), "find line finds the same line");
            break;
        }
        default:
            move(side, n);
            break;
        }
        requireSame(trees_[0], models_[0]);
        requireSame(trees_[1], models_[1]);
    }

private:
    void expect(const std::optional<std::string>& failure, const char* message)
    {
        // A null message means that the operation must succeed.
        require(failure == (message ? std::optional<std::string>(message) : std::nullopt),
            "an operation fails exactly where the rules say, with their message");
    }

    void add(SongTree& tree, Model& model, int n, bool sibling)
    {
        std::string text = shortText(input_);
        AttachedName name = makeName(text + ".n");
        const char* message = n < 0 ? "Invalid outline index"
            : n > model.count()     ? "Outline index not found"
                                    : nullptr;
        // Number 0 adds at the top level. A sibling is a child of n's parent, so it lands after
        // the last of n's siblings, not directly after n.
        const int parent = message || n == 0 ? 0 : sibling ? model.parent(n) : n;
        const int depth = parent == 0 ? 1 : model.at(parent).level + 1;
        // Level 256 is the deepest allowed: a child of an item at 256 would get 257 and must be
        // refused.
        if (!message && depth > 256)
            message = "Maximum outline depth exceeded";
        int added = 0;
        expect(failureOf([&] {
            added = sibling ? tree.addSibling(n, text, name) : tree.addChild(n, text, name);
        }),
            message);
        // The model changes only when the tree was expected to accept the item. Both receive the
        // same name object, which the later comparison of names relies on.
        if (!message)
            require(added == model.insertChild(parent, { depth, text, name }),
                "an added item gets the number the rules give it");
    }

    void openOrClose(SongTree& tree, Model& model, int n)
    {
        const bool closing = input_.ConsumeBool();
        // Here 0 is the invalid index and a negative number is merely not found, the reverse of
        // add. The parent is looked at only once n is known to be in range.
        const char* message = n == 0     ? "Invalid outline index"
            : n < 0 || n > model.count() ? "Outline index not found"
                                         : nullptr;
        if (!message && !closing && model.parent(n) != 0 && !model.at(model.parent(n)).open)
            message = "Parent must be expanded";
        expect(failureOf([&] { closing ? tree.close(n) : tree.open(n); }), message);
        if (message)
            return;
        if (closing)
            model.close(n);
        else
            model.at(n).open = true;
    }

    // The chooser's move from one tree to the other, of the item that a select picks.
    void move(int side, int n)
    {
        SongTree& source = trees_[side];
        Model& sourceModel = models_[side];
        if (sourceModel.count() == 0)
            return;
        // An out-of-range number is pulled to the nearest item: -1 and 0 give 1, count + 1 gives
        // the last. The clamp needs at least one item, hence the return above.
        const int pick = std::clamp(n, 1, sourceModel.count());
        source.select(pick);
        // Taken before the move, since the move changes the numbers and the flags.
        const int s = sourceModel.visibleAncestor(pick);
        require(source.selectedItem() == s, "a select picks the item or its visible ancestor");
        SongTree& destination = trees_[1 - side];
        Model& destinationModel = models_[1 - side];
        // The chooser's trees hold topics and songs only.
        for (const Model* model : { &sourceModel, &destinationModel }) {
            for (const Item& item : model->items) {
                if (item.level > 2)
                    return;
            }
        }
        const bool everything = input_.ConsumeIntegralInRange(0, 7) == 0;
        if (everything) {
            // Moving everything must equal moving the first topic again and again until the source
            // is empty.
            MoveAll(source, destination);
            while (sourceModel.count() > 0)
                modelMove(sourceModel, 1, destinationModel);
        } else {
            MoveEntry(source, destination);
            modelMove(sourceModel, s, destinationModel);
        }
        const int old = input_.ConsumeIntegralInRange(0, sourceModel.count() + 1);
        RestoreSelection(source, old);
        if (sourceModel.count() > 0) {
            // With 5 items left and an old number of 6, the result is min(6, 4) = 4, or its topic
            // when that is closed. With 1 item left it is 0, which the check raises to 1.
            const int expected = std::min(old, std::max(sourceModel.count() - 1, 0));
            require(source.selectedItem() == sourceModel.visibleAncestor(std::max(expected, 1)),
                "the selection is restored near its old number");
        }
    }

    FuzzedDataProvider& input_;
    // Index i of both arrays belongs together, and 1 - side is the other side of a move.
    SongTree trees_[2];
    Model models_[2];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    Session session(input);
    // Each step consumes at least one byte when it draws its side, so the loop ends. If the input
    // runs out inside a step, the remaining draws give their lowest values.
    while (input.remaining_bytes() > 0)
        session.step();
    return 0;
}
