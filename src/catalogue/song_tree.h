#pragma once

#include "reported_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vereskon {

class ByteStream;

// The name an item carries: a song's sound file, a topic's picture. Shared by every tree and
// list that holds the item and never changed, so moving or copying an item hands over the
// same string.
using AttachedName = std::shared_ptr<const std::string>;

AttachedName makeName(std::string text);

// The names of one load, made with one allocation between them: one each was a good part of
// loading a large catalogue or store. Each name keeps the batch alive; beyond the count it
// was made for, a name is made on its own.
class NameBatch {
public:
    explicit NameBatch(size_t count);
    AttachedName make(std::string text);

private:
    std::shared_ptr<std::vector<std::string>> names_;
};

// Every failure of a tree operation, with the message the user sees.
class OutlineError : public ReportedError {
public:
    using ReportedError::ReportedError;
};

// One line of a tree's text form: (level - 1) TABs and the item's text, with its name.
struct TreeLine {
    std::string text;
    AttachedName name;
    // The item's level, where the line comes from a tree or a stored list: copying such a line
    // keeps its text whole, even one that begins with a blank. 0 in a plain list of texts,
    // whose leading TABs and blanks give the level by the line rule.
    int level = 0;
};

// A plain list of lines, separate from any tree.
using LineList = std::vector<TreeLine>;

// An item of a tree being built whole: its text as it stands, its name and its level.
struct NewItem {
    std::string text;
    AttachedName name;
    int level = 1;
};

// The ordered tree of topics (level 1) and songs (level 2) that the player shows.
//
// Items are numbered from 1 in display order with every item open; line k is item k + 1.
// Visible items are shown as rows numbered from 0. Texts are CP1251 bytes.
// The tree owns every rule of numbering, visibility, selection and the current row; a view
// only paints rows and turns input into calls.
class SongTree {
public:
    SongTree();
    ~SongTree();
    SongTree(const SongTree&) = delete;
    SongTree& operator=(const SongTree&) = delete;

    // Runs whenever the current row moves to another row, after the item on the new row has
    // been selected. The window's click handler.
    void setClickReaction(std::function<void()> reaction);

    // Runs after every change that a view must repaint (items, open flags, current row).
    void setChangeListener(std::function<void()> listener);

    // --- items -----------------------------------------------------------------------------

    int count() const;
    const std::string& text(int n) const;
    int level(int n) const;
    AttachedName name(int n) const;
    bool isOpen(int n) const;
    int topicOf(int n) const;
    bool hasSongs(int n) const;

    // --- lines -----------------------------------------------------------------------------

    std::string line(int k) const;
    AttachedName lineName(int k) const;
    void attachName(int k, AttachedName name);
    // First line equal to s without regard to letter case; -1 when none is.
    int findLine(std::string_view s) const;

    // --- building --------------------------------------------------------------------------

    int addTopLevel(std::string text, AttachedName name);
    int addChild(int n, std::string text, AttachedName name);
    int addSibling(int n, std::string text, AttachedName name);
    void deleteLine(int k);
    void clear();
    // Clears the tree and adds the lines by the line rule, or at their own level where they
    // carry one; all items closed, none selected.
    void copyLines(const LineList& lines);
    LineList lines() const;
    // Clears the tree and builds it from the stream by the text rule.
    void loadFromText(ByteStream& stream);
    // Clears the tree and fills it with the items in display order, in one step: the tree
    // ends as clear() and adding them one by one would leave it (all closed, none selected)
    // and tells its listener once. An item more than one level below the one before it
    // fails with "File load error", the items before it staying.
    void assignItems(std::vector<NewItem> items);

    // --- moving between trees ----------------------------------------------------------------

    // Runs work with the change listener held back: whatever work changes reaches the
    // listener once, when work ends or throws. Nested calls tell it once, at the outermost.
    void changeAtOnce(const std::function<void()>& work);

    // Hands topic n, a top-level item, over to the destination whole: it leaves this tree,
    // and its songs go after the songs of the destination's topic t, or, for t == 0, under a
    // copy of the topic appended at the destination's end; every item handed over is closed.
    // Both trees end as deleting the songs and the topic here and adding each song there
    // would leave them, with one change for each tree. Only topics of songs are handed over
    // whole, and only from the current row: false, with nothing done, when either topic has
    // items below its songs, when t is not a top-level item, or when topic n is not the
    // current row's item.
    bool handOverTopic(int n, SongTree& destination, int t);

    // --- open flags ------------------------------------------------------------------------

    void open(int n);
    void close(int n);
    void toggle(int n);
    void openAll();
    void closeAll();

    // --- selection and rows ----------------------------------------------------------------

    // The selected item's number, 0 for an empty tree. Selects the item on the current row
    // first when nothing is selected, and the nearest visible ancestor of a hidden one.
    int selectedItem();
    void select(int n);

    int rowCount() const;
    int currentRow() const;
    int itemAtRow(int row) const; // 0 for a row that does not exist
    int rowOfItem(int n) const; // -1 when the item is hidden
    // The user's keys: moves the current row, selecting its item; the click reaction runs
    // when the row changes.
    void moveCurrentRow(int row);
    // A mouse click on a row: selects its item, then the click reaction runs once, also
    // when the row was already current. A row that does not exist is ignored.
    void clickRow(int row);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vereskon
