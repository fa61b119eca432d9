// The catalogue's file side at the system's sizes: building the tree from the catalogue, and
// saving and loading a stored list. Files go to the temporary folder; point TMPDIR at a
// memory file system to leave the disk's flush out of the save figures.
#include "catalogue_loader.h"
#include "ini_file.h"
#include "profile_file.h"
#include "selection_store.h"
#include "song_tree.h"
#include "store_fit.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

namespace vereskon {
namespace {

    constexpr int songsPerTopic = 15;

    // A catalogue of exactly `items` items in CP1251: topics of 15 songs, the last one shorter.
    std::string catalogueText(int items)
    {
        std::string main = "[Main]\r\nAudioDir=audio\\\r\nPictureDir=pict\\\r\n";
        std::string topics;
        int topic = 0;
        for (int left = items; left > 0; left -= songsPerTopic + 1) {
            const std::string t = std::to_string(++topic);
            const int songs = std::min(songsPerTopic, left - 1);
            main += "Topic" + t + "=\xD2\xE5\xEC\xE0 " + t + "\r\n"; // "Тема t"
            topics += "[Topic" + t + "]\r\nPic0=" + t
                + ".bmp\r\nQuantitySounds=" + std::to_string(songs) + "\r\n";
            for (int k = 1; k <= songs; ++k) {
                const std::string s = std::to_string(k);
                topics += "Sound" + s + "=\xCF\xE5\xF1\xED\xFF " + t + "." + s + "\r\n"; // "Песня"
                topics += "SndFile" + s + "=" + t + "\\" + s + ".wav\r\n";
            }
        }
        return main + "QuantityTopics=" + std::to_string(topic) + "\r\n" + topics;
    }

    // A catalogue file of the benchmark's size in a folder of its own.
    class Disc {
    public:
        explicit Disc(int items)
            : path_(dir_.path() + "/tracker.ini")
        {
            const std::string text = catalogueText(items);
            QFile file(path_);
            file.open(QIODevice::WriteOnly);
            file.write(text.data(), static_cast<qint64>(text.size()));
            setProfileFolder(dir_.path().toStdString() + "/store");
        }
        std::string cataloguePath() const { return path_.toStdString(); }

    private:
        QTemporaryDir dir_;
        QString path_;
    };

    void fillFromCatalogue(SongTree& tree, const Disc& disc)
    {
        const TIniFile catalogue(disc.cataloguePath());
        loadAll(tree, catalogue);
    }

    // Start-up reads [Main] before it builds the tree, so the file is parsed by then.
    void BM_LoadALL(benchmark::State& state)
    {
        const Disc disc(static_cast<int>(state.range(0)));
        const TIniFile catalogue(disc.cataloguePath());
        catalogue.ReadString("Main", "AudioDir", "ERROR");
        SongTree tree;
        for (auto _ : state) {
            loadAll(tree, catalogue);
            benchmark::DoNotOptimize(tree.count());
        }
        state.counters["items"] = tree.count();
    }

    // The same with the catalogue's read and parse included.
    void BM_LoadALLWithParse(benchmark::State& state)
    {
        const Disc disc(static_cast<int>(state.range(0)));
        SongTree tree;
        for (auto _ : state) {
            fillFromCatalogue(tree, disc);
            benchmark::DoNotOptimize(tree.count());
        }
        state.counters["items"] = tree.count();
    }

    void BM_SaveSongList(benchmark::State& state)
    {
        const Disc disc(static_cast<int>(state.range(0)));
        SongTree tree;
        fillFromCatalogue(tree, disc);
        SongTree empty;
        SaveSongList("Song1_d.ini", "NotSelected", empty);
        for (auto _ : state)
            SaveSongList("Song1_d.ini", "Selected", tree);
        state.counters["items"] = tree.count();
    }

    void BM_LoadSongList(benchmark::State& state)
    {
        const Disc disc(static_cast<int>(state.range(0)));
        SongTree tree;
        fillFromCatalogue(tree, disc);
        SaveSongList("Song1_d.ini", "Selected", tree);
        for (auto _ : state) {
            LoadSongList("song1_d.ini", "Selected", tree);
            benchmark::DoNotOptimize(tree.count());
        }
        state.counters["items"] = tree.count();
    }

    // The check of a stored list that fits against its disc, as start-up makes it: the set of
    // the catalogue's songs, the chosen list (all but the last topic) and the left-out list.
    void BM_FitStoredLists(benchmark::State& state)
    {
        const Disc disc(static_cast<int>(state.range(0)));
        SongTree catalogue;
        fillFromCatalogue(catalogue, disc);
        LineList chosenLines = catalogue.lines();
        const int lastTopic = catalogue.topicOf(catalogue.count());
        chosenLines.resize(static_cast<size_t>(lastTopic - 1));
        const LineList all = catalogue.lines();
        const LineList leftOutLines(all.begin() + lastTopic - 1, all.end());
        SongTree chosen;
        SongTree leftOut;
        chosen.copyLines(chosenLines);
        leftOut.copyLines(leftOutLines);
        for (auto _ : state) {
            const CatalogueSongs songs(catalogue);
            benchmark::DoNotOptimize(fitChosenList(chosen, songs));
            benchmark::DoNotOptimize(fitLeftOutList(leftOut, chosen, songs));
        }
        state.counters["items"] = catalogue.count();
    }

    BENCHMARK(BM_LoadALL)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LoadALLWithParse)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_SaveSongList)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LoadSongList)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_FitStoredLists)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vereskon
