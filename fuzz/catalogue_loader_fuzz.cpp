// The catalogue loader on any tracker.ini: it never fails, keeps to the bound of a song
// tree, and builds what the catalogue's keys say, topic by topic, song by song.

#include "catalogue_keys.h"
#include "catalogue_loader.h"
#include "fuzz_support.h"
#include "ini_file.h"
#include "song_tree.h"

#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

constexpr int kMostItems = 65535;

// The catalogue's content as a reader of its keys sees it, item by item, up to the bound.
class ExpectedItems {
public:
    ExpectedItems(const SongTree& tree, const TIniFile& catalogue)
        : tree_(tree)
        , catalogue_(catalogue)
    {
    }

    void check()
    {
        const int topics = catalogue_.ReadInteger(keys::kMain, keys::kQuantityTopics, -1);
        for (int t = 1; t <= topics && n_ < kMostItems; ++t) {
            const std::string section = keys::numbered(keys::kTopic, t);
            expect(1, catalogue_.ReadString(keys::kMain, section, keys::kError),
                catalogue_.ReadString(section, keys::kPic0, keys::kError));
            const int songs = catalogue_.ReadInteger(section, keys::kQuantitySounds, -1);
            for (int k = 1; k <= songs && n_ < kMostItems; ++k)
                expect(2,
                    catalogue_.ReadString(section, keys::numbered(keys::kSound, k), keys::kError),
                    catalogue_.ReadString(
                        section, keys::numbered(keys::kSndFile, k), keys::kError));
        }
        require(tree_.count() == n_, "the tree holds the catalogue's items, up to the bound");
    }

private:
    void expect(int level, const std::string& text, const std::string& name)
    {
        ++n_;
        require(n_ <= tree_.count(), "no item of the catalogue is missing");
        require(tree_.level(n_) == level && tree_.text(n_) == text, "items in catalogue order");
        require(tree_.name(n_) && *tree_.name(n_) == name, "each item carries its file's name");
        require(!tree_.isOpen(n_), "every topic closed");
    }

    const SongTree& tree_;
    const TIniFile& catalogue_;
    int n_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzing::scratchFolder() + "/tracker.ini";
    fuzzing::writeFile(path, fuzzing::asBytes(data, size));
    const TIniFile catalogue(path);
    SongTree tree;
    loadAll(tree, catalogue);
    ExpectedItems(tree, catalogue).check();
    return 0;
}
