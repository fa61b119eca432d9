// The song tree against a plain list of items that answers every question by scanning, under
// a long run of random edits: many topics added at the end and deleted at the front, which
// is where the tree's counts over its topics are most easily wrong.

#include "song_tree.h"

#include <cctype>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace vereskon {
namespace {

    // One entry of a plain list kept in display order, so the item the tree calls n sits at index
    // n - 1. Topics have level 1, and the level alone ties an entry to its parent.
    struct ModelItem {
        int level;
        std::string text;
        bool open;
    };

    class ModelTree {
    public:
        std::vector<ModelItem> items;

        int count() const { return static_cast<int>(items.size()); }

        // Descendants follow their item directly and have higher levels, so the scan stops at the
        // first level that is not deeper. With levels 1, 2, 2, 1, item 0 ends at 3 and item 3 at
        // 4, one past the list.
        int subtreeEnd(int i) const
        {
            int j = i + 1;
            while (j < count() && items[idx(j)].level > items[idx(i)].level)
                ++j;
            return j;
        }

        // Gives an index, or -1 for a topic. Callers that need an item number add 1, which turns
        // -1 into 0, the number addChild takes for the top level.
        int parent(int i) const
        {
            for (int j = i - 1; j >= 0; --j) {
                if (items[idx(j)].level < items[idx(i)].level)
                    return j;
            }
            return -1;
        }

        // Visible when every ancestor is open: openChain[l] tells whether the last item of level
        // l and all of its ancestors are open.
        std::vector<bool> visibility() const
        {
            std::vector<bool> visible;
            std::vector<bool> openChain(258, false);
            for (const ModelItem& item : items) {
                const size_t level = static_cast<size_t>(item.level);
                visible.push_back(level == 1 || openChain[level - 1]);
                // The parent is the last item seen one level up, so one slot per level is enough.
                // Slots left over from deeper levels are rewritten by the next parent before a
                // child reads them.
                openChain[level] = (level == 1 || openChain[level - 1]) && item.open;
            }
            return visible;
        }

        void addChild(int n, const std::string& text)
        {
            if (n == 0) {
                items.push_back({ 1, text, false });
                return;
            }
            // The end of the subtree makes the new item the last child: with levels 1, 2, 1 and n
            // = 1 it goes in at index 2, before the second topic.
            const int at = subtreeEnd(n - 1);
            items.insert(
                items.begin() + at, ModelItem { items[idx(n - 1)].level + 1, text, false });
        }

        void erase(int k)
        {
            // Found before the erase, while k still names the item. The parent stands before k, so
            // its index stays good afterwards.
            const int p = parent(k);
            items.erase(items.begin() + k, items.begin() + subtreeEnd(k));
            // A parent left without children closes, so a child added to it later starts out
            // hidden.
            if (p >= 0 && subtreeEnd(p) == p + 1)
                items[idx(p)].open = false;
        }

        void close(int i)
        {
            for (int j = i; j < subtreeEnd(i); ++j)
                items[idx(j)].open = false;
        }

        std::string line(int k) const
        {
            return std::string(static_cast<size_t>(items[idx(k)].level - 1), '\t')
                + items[idx(k)].text;
        }

        int findLine(const std::string& s) const
        {
            for (int k = 0; k < count(); ++k) {
                if (upper(line(k)) == upper(s))
                    return k;
            }
            return -1;
        }

        static std::string upper(std::string s)
        {
            for (char& c : s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return s;
        }

    private:
        static size_t idx(int i) { return static_cast<size_t>(i); }
    };

    // Lines are counted from 0 and items from 1, hence k against k + 1. The ASSERT macros return
    // from this function alone, so the caller has to check for a fatal failure itself.
    void expectSame(const SongTree& tree, const ModelTree& model)
    {
        ASSERT_EQ(tree.count(), model.count());
        const std::vector<bool> visible = model.visibility();
        int row = 0;
        for (int k = 0; k < model.count(); ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(tree.line(k), model.line(k));
            ASSERT_EQ(tree.isOpen(k + 1), model.items[static_cast<size_t>(k)].open);
            if (visible[static_cast<size_t>(k)]) {
                ASSERT_EQ(tree.rowOfItem(k + 1), row);
                ASSERT_EQ(tree.itemAtRow(row), k + 1);
                ++row;
            } else {
                ASSERT_EQ(tree.rowOfItem(k + 1), -1);
            }
        }
        ASSERT_EQ(tree.rowCount(), row);
    }

    // Makes the same random edit in the tree and in the model. Arguments are picked so that the
    // tree accepts them, since a refused edit would throw.
    class RandomEdits {
    public:
        explicit RandomEdits(unsigned seed)
            : random_(seed)
        {
        }

        void step(SongTree& tree, ModelTree& model)
        {
            const int n = model.count();
            // Past a few hundred items deletions win, so the tree keeps refilling its slots.
            const int choice = n > 300 && pick(0, 1) == 0 ? 70 : pick(0, 99);
            // An empty list forces a topic, so the branches below can pick from 1 to n or 0 to n -
            // 1. Past 300 items about half of the steps get the fixed 70, which lands in the
            // delete branch.
            if (choice < 25 || n == 0) {
                const std::string t = text();
                tree.addTopLevel(t, nullptr);
                model.addChild(0, t);
            } else if (choice < 50) {
                // Mostly below topics, now and then below a song to make deeper levels.
                int at = pick(0, n);
                if (at > 0 && model.items[static_cast<size_t>(at - 1)].level > 1 && pick(0, 3) != 0)
                    at = model.parent(at - 1) + 1;
                const std::string t = text();
                // Worked out before either side changes: the new item's index is the old end of
                // the parent's subtree, and its number is one more.
                const int expected = at == 0 ? n + 1 : model.subtreeEnd(at - 1) + 1;
                EXPECT_EQ(tree.addChild(at, t, nullptr), expected);
                model.addChild(at, t);
            } else if (choice < 60) {
                const int at = pick(1, n);
                // A new sibling goes after the last one, which the model writes as a last child of
                // the shared parent, 0 for a topic.
                const int parent = model.parent(at - 1) + 1;
                const std::string t = text();
                tree.addSibling(at, t, nullptr);
                model.addChild(parent, t);
            } else if (choice < 80) {
                const int k = pick(0, 1) == 0 ? 0 : pick(0, n - 1);
                tree.deleteLine(k);
                model.erase(k);
            } else if (choice < 92) {
                const int i = pick(0, n - 1);
                const int p = model.parent(i);
                if (p < 0 || model.items[static_cast<size_t>(p)].open) {
                    tree.open(i + 1);
                    model.items[static_cast<size_t>(i)].open = true;
                }
            } else if (choice < 98) {
                const int i = pick(0, n - 1);
                tree.close(i + 1);
                model.close(i);
            } else {
                tree.closeAll();
                for (ModelItem& item : model.items)
                    item.open = false;
            }
        }

        std::string text()
        {
            // With 31 numbers in two letter cases, equal lines are common and findLine has to pick
            // the first of several.
            std::string t = "t" + std::to_string(pick(0, 30));
            if (pick(0, 1) == 1)
                t = ModelTree::upper(t);
            return t;
        }

        int pick(int low, int high)
        {
            return std::uniform_int_distribution<int>(low, high)(random_);
        }

    private:
        std::mt19937 random_;
    };

    TEST(SongTreeModelTest, randomEdits_matchAPlainListOfItems)
    {
        for (const unsigned seed : { 1u, 2u, 3u }) {
            SCOPED_TRACE(seed);
            SongTree tree;
            ModelTree model;
            RandomEdits edits(seed);
            for (int i = 0; i < 2000; ++i) {
                edits.step(tree, model);
                // Ends the test at the first step where the two differ; without the wrapper the
                // loop would run on after a mismatch.
                ASSERT_NO_FATAL_FAILURE(expectSame(tree, model)) << "after step " << i;
                const std::string probe = edits.text();
                // The texts hold no TABs, so the bare probe can match topics only and the one with
                // a TAB level 2 items only.
                ASSERT_EQ(tree.findLine(probe), model.findLine(probe)) << probe;
                ASSERT_EQ(tree.findLine("\t" + probe), model.findLine("\t" + probe)) << probe;
            }
        }
    }

} // namespace
} // namespace vereskon
