// Save and load of both lists, for trees with any text that a catalogue can hold (every byte
// but CR and LF: '[', ']', '=', ';', quotes, NUL, SUB, leading and trailing blanks, empty
// texts) in a store that already holds anything at all: both lists come back with the same
// items, levels, texts and names.

#include "selection_store.h"
#include "store_keys.h"
#include "stored_trees.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

// The longest text that the catalogue reader gives.
constexpr size_t kLongestText = 1023;
constexpr int kMostItems = 300;

std::string catalogueText(FuzzedDataProvider& input)
{
    std::string text = input.ConsumeRandomLengthString(kLongestText);
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// Topics and songs as the catalogue and the chooser make them: a song follows a topic or
// another song.
void buildTree(SongTree& tree, FuzzedDataProvider& input)
{
    const int items = input.ConsumeIntegralInRange(0, kMostItems);
    for (int i = 0; i < items && input.remaining_bytes() > 0; ++i) {
        const bool song = tree.count() > 0 && input.ConsumeBool();
        std::string text = catalogueText(input);
        AttachedName name = makeName(catalogueText(input));
        if (song)
            tree.addChild(tree.topicOf(tree.count()), std::move(text), std::move(name));
        else
            tree.addTopLevel(std::move(text), std::move(name));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    SongTree selected;
    SongTree notSelected;
    buildTree(selected, input);
    buildTree(notSelected, input);
    fuzzing::writeFile(fuzzing::storePath(), input.ConsumeRemainingBytesAsString());

    fuzzing::requireBothListsComeBack(selected, notSelected, fuzzing::NulInText::MayEnd);
    return 0;
}
