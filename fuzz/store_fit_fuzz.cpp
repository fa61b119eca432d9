// The fit check of a store against its disc, on any store: afterwards both lists hold only the
// catalogue's songs, every song of the catalogue is in one of them, every song stands under a
// topic, and a second check finds nothing more to change.

#include "selection_store.h"
#include "store_fit.h"
#include "store_keys.h"
#include "stored_trees.h"

using namespace vereskon;
using fuzzing::require;

namespace {

// Two topics and one without songs; one song named twice, as a careless catalogue may.
const SongTree& catalogue()
{
    static SongTree tree;
    if (tree.count() == 0) {
        const int a = tree.addTopLevel("A", makeName("a.bmp"));
        tree.addChild(a, "x", makeName("x.wav"));
        tree.addChild(a, "y", makeName("y.wav"));
        tree.addChild(a, "x", makeName("x.wav"));
        const int b = tree.addTopLevel("B", makeName("b.bmp"));
        tree.addChild(b, "z", makeName("z.wav"));
        tree.addTopLevel("C", makeName("c.bmp"));
    }
    return tree;
}

void loadAsFarAsItGoes(SongTree& tree, const char* list)
{
    try {
        LoadSongList(store::kFileName, list, tree);
    } catch (const OutlineError&) {
    }
}

// Counts the songs of the tree that the catalogue has; breaks when one is not its own, or
// when a song stands before every topic.
void requireOnlyCatalogueSongs(const SongTree& tree, const CatalogueSongs& disc)
{
    for (int n = 1; n <= tree.count(); ++n) {
        if (tree.level(n) == 1)
            continue;
        require(n > 1, "a song stands under a topic");
        require(disc.find(tree.text(n), tree.name(n)) != nullptr,
            "a checked list holds only the catalogue's songs");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::writeFile(fuzzing::storePath(), fuzzing::asBytes(data, size));
    const CatalogueSongs disc(catalogue());
    SongTree chosen;
    SongTree leftOut;
    loadAsFarAsItGoes(chosen, store::kSelected);
    loadAsFarAsItGoes(leftOut, store::kNotSelected);

    fitChosenList(chosen, disc);
    fitLeftOutList(leftOut, chosen, disc);
    requireOnlyCatalogueSongs(chosen, disc);
    requireOnlyCatalogueSongs(leftOut, disc);
    // Every song of the catalogue is in a list.
    for (const CatalogueSongs::Song& song : disc.songs()) {
        bool found = false;
        for (const SongTree* tree : { &chosen, &leftOut }) {
            for (int n = 1; n <= tree->count() && !found; ++n)
                found = tree->level(n) == 2 && tree->text(n) == song.title
                    && fuzzing::nameText(tree->name(n)) == fuzzing::nameText(song.file);
        }
        require(found, "every song of the catalogue is in one of the lists");
    }
    require(!fitChosenList(chosen, disc), "a checked chosen list fits");
    require(!fitLeftOutList(leftOut, chosen, disc), "a checked left-out list fits");
    return 0;
}
