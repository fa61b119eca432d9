// The selection store's loader on any file: it fails only with the tree's own errors, and
// whatever it loaded is saved and loaded back unchanged, so that a chooser's OK on a
// hand-edited store never loses or reshapes an item.

#include "selection_store.h"
#include "store_keys.h"
#include "stored_trees.h"

using namespace vereskon;
using fuzzing::require;

namespace {

// The tree keeps what was loaded before a failure; that is what the user sees and saves.
void loadAsFarAsItGoes(SongTree& tree, const char* list)
{
    try {
        LoadSongList(store::kFileName, list, tree);
    } catch (const OutlineError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::writeFile(fuzzing::storePath(), fuzzing::asBytes(data, size));
    SongTree selected;
    SongTree notSelected;
    loadAsFarAsItGoes(selected, store::kSelected);
    loadAsFarAsItGoes(notSelected, store::kNotSelected);

    fuzzing::requireBothListsComeBack(selected, notSelected, fuzzing::NulInText::Kept);
    return 0;
}
