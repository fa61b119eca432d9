#pragma once

// What the store targets share: the store in the scratch folder, and the comparison of a tree
// with the one that came back from the store.

#include "fuzz_support.h"
#include "profile_file.h"
#include "selection_store.h"
#include "song_tree.h"
#include "store_keys.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace vereskon::fuzzing {

// The store's folder is the scratch folder; returns the store file's path.
inline const std::string& storePath()
{
    static const std::string path = [] {
        setProfileFolder(scratchFolder());
        return scratchFolder() + "/song1_d.ini";
    }();
    return path;
}

inline std::string_view nameText(const AttachedName& name)
{
    // An item without a name is saved with an empty one.
    return name ? std::string_view(*name) : std::string_view();
}

enum class NulInText {
    Kept,
    MayEnd, // a text may come back cut at its first NUL, and no later
};

inline bool sameText(std::string_view saved, std::string_view loaded, NulInText nul)
{
    if (saved == loaded)
        return true;
    const size_t at = saved.find('\0');
    return nul == NulInText::MayEnd && at != std::string_view::npos
        && loaded == saved.substr(0, at);
}

// One line per item, bytes outside printable ASCII in hex, for the report of a failure.
inline void printTree(const char* title, const SongTree& tree)
{
    std::fprintf(stderr, "%s (%d items):\n", title, tree.count());
    const auto escaped = [](std::string_view text) {
        std::string out;
        for (const unsigned char c : text) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += c >= 0x20 && c < 0x7F && c != '\\' ? std::string(1, static_cast<char>(c)) : hex;
        }
        return out;
    };
    for (int n = 1; n <= tree.count(); ++n)
        std::fprintf(stderr, "  %d: level %d \"%s\" name \"%s\"\n", n, tree.level(n),
            escaped(tree.text(n)).c_str(), escaped(nameText(tree.name(n))).c_str());
}

inline bool sameTree(const SongTree& saved, const SongTree& loaded, NulInText nul)
{
    if (loaded.count() != saved.count())
        return false;
    for (int n = 1; n <= saved.count(); ++n) {
        if (loaded.level(n) != saved.level(n) || !sameText(saved.text(n), loaded.text(n), nul)
            || nameText(loaded.name(n)) != nameText(saved.name(n)))
            return false;
    }
    return true;
}

// The same items, levels, texts and names, in the same order.
inline void requireSameTree(const SongTree& saved, const SongTree& loaded, NulInText nul)
{
    if (sameTree(saved, loaded, nul))
        return;
    printTree("saved", saved);
    printTree("loaded", loaded);
    broken("a list comes back from the store with the same items, levels, texts and names");
}

// Saves both lists in one write, as the chooser's OK does, loads them back and requires the
// same trees.
inline void requireBothListsComeBack(SongTree& selected, SongTree& notSelected, NulInText nul)
{
    SaveSongLists(store::kFileNameCapitalised,
        { { store::kNotSelected, &notSelected }, { store::kSelected, &selected } });
    SongTree selectedAgain;
    SongTree notSelectedAgain;
    LoadSongList(store::kFileName, store::kSelected, selectedAgain);
    LoadSongList(store::kFileName, store::kNotSelected, notSelectedAgain);
    requireSameTree(selected, selectedAgain, nul);
    requireSameTree(notSelected, notSelectedAgain, nul);
}

} // namespace vereskon::fuzzing
