// The song chooser at the system's bound: moving everything from one tree to the other, on
// the bare trees and in the dialog with its two views listening, and the tree work of OK
// (both lists stored, the chosen tree copied into the playing list).
#include "dual_list_dialog.h"
#include "move_entry.h"
#include "profile_file.h"
#include "selection_store.h"
#include "song_tree.h"
#include "store_keys.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>
#include <string>

namespace vereskon {
namespace {

    constexpr int kSongsPerTopic = 15;

    // About `items` lines: topics of 15 songs, every title and name distinct. With a prefix other
    // than the one of another collection, no topic of one finds a topic of the other.
    LineList collection(int items, const std::string& prefix = "Topic ")
    {
        LineList lines;
        lines.reserve(static_cast<size_t>(items));
        int topic = 0;
        while (static_cast<int>(lines.size()) < items) {
            ++topic;
            const std::string title = prefix + std::to_string(topic);
            lines.push_back({ title, makeName("t" + std::to_string(topic) + ".bmp") });
            for (int s = 1; s <= kSongsPerTopic && static_cast<int>(lines.size()) < items; ++s) {
                const std::string song = std::to_string(topic) + "-" + std::to_string(s);
                lines.push_back({ "\tSong " + song, makeName(song + ".wav") });
            }
        }
        return lines;
    }

    // Widgets need one application; the dialog is drawn off screen.
    void ensureApplication()
    {
        static int argc = 1;
        static char name[] = "chooser_bench";
        static char* argv[] = { name, nullptr };
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static QApplication app(argc, argv);
        }
    }

    // The chooser as the user meets it: shown, both views listening to their trees, with an
    // empty store of its own. Every move is followed by the repaint it asks for.
    class ShownChooser {
    public:
        ShownChooser()
        {
            ensureApplication();
            saved_ = profileFolder();
            setProfileFolder(folder_.path().toStdString());
            dialog_.emplace();
            dialog_->show();
            QApplication::processEvents();
        }
        ~ShownChooser()
        {
            dialog_.reset();
            setProfileFolder(saved_);
        }
        TDualListDlg& operator*() { return *dialog_; }
        TDualListDlg* operator->() { return &*dialog_; }
        void repaint() { QApplication::processEvents(); }

    private:
        QTemporaryDir folder_;
        std::string saved_;
        std::optional<TDualListDlg> dialog_;
    };

    // "Добавить все" into an empty tree: every topic is appended.
    void BM_IncludeAllIntoEmpty(benchmark::State& state)
    {
        const LineList lines = collection(static_cast<int>(state.range(0)));
        SongTree source;
        SongTree destination;
        for (auto _ : state) {
            state.PauseTiming();
            source.copyLines(lines);
            destination.clear();
            state.ResumeTiming();
            MoveAll(source, destination);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    BENCHMARK(BM_IncludeAllIntoEmpty)
        ->Arg(1000)
        ->Arg(8000)
        ->Arg(65535)
        ->Unit(benchmark::kMillisecond);

    // "Удалить все" back into a tree that holds every topic already: each one is found and its
    // songs go after the songs it has. Half the bound on each side, so both together are at it.
    void BM_ExcludeAllMerging(benchmark::State& state)
    {
        const int half = static_cast<int>(state.range(0)) / 2;
        const LineList chosen = collection(half);
        const LineList leftOut = collection(half);
        SongTree source;
        SongTree destination;
        for (auto _ : state) {
            state.PauseTiming();
            source.copyLines(chosen);
            destination.copyLines(leftOut);
            state.ResumeTiming();
            MoveAll(source, destination);
        }
        state.SetItemsProcessed(state.iterations() * half);
    }
    BENCHMARK(BM_ExcludeAllMerging)
        ->Arg(1000)
        ->Arg(8000)
        ->Arg(65535)
        ->Unit(benchmark::kMillisecond);

    // "Добавить все" in the shown dialog, into an empty chosen list.
    void BM_IncAllBtnClickInDialog(benchmark::State& state)
    {
        const LineList lines = collection(static_cast<int>(state.range(0)));
        ShownChooser chooser;
        for (auto _ : state) {
            state.PauseTiming();
            chooser->chosenSongs().clear();
            chooser->sourceSongs().copyLines(lines);
            chooser.repaint();
            state.ResumeTiming();
            chooser->IncAllBtnClick();
            chooser.repaint();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    BENCHMARK(BM_IncAllBtnClickInDialog)
        ->Arg(1000)
        ->Arg(8000)
        ->Arg(65535)
        ->Unit(benchmark::kMillisecond);

    // "Удалить все" in the shown dialog, back into a left-out list that holds every topic:
    // half the bound on each side.
    void BM_ExcAllBtnClickInDialog(benchmark::State& state)
    {
        const int half = static_cast<int>(state.range(0)) / 2;
        const LineList chosen = collection(half);
        const LineList leftOut = collection(half);
        ShownChooser chooser;
        for (auto _ : state) {
            state.PauseTiming();
            chooser->chosenSongs().copyLines(chosen);
            chooser->sourceSongs().copyLines(leftOut);
            chooser.repaint();
            state.ResumeTiming();
            chooser->ExcAllBtnClick();
            chooser.repaint();
        }
        state.SetItemsProcessed(state.iterations() * half);
    }
    BENCHMARK(BM_ExcAllBtnClickInDialog)
        ->Arg(1000)
        ->Arg(8000)
        ->Arg(65535)
        ->Unit(benchmark::kMillisecond);

    // OK after "Добавить все": the empty left-out list and the whole chosen tree are stored in
    // one write, and the chosen tree becomes the playing list.
    void BM_OkStep(benchmark::State& state)
    {
        QTemporaryDir folder;
        const std::string saved = profileFolder();
        setProfileFolder(folder.path().toStdString());
        SongTree leftOut;
        SongTree chosen;
        SongTree playing;
        chosen.copyLines(collection(static_cast<int>(state.range(0))));
        playing.copyLines(collection(static_cast<int>(state.range(0)), "Old "));
        for (auto _ : state) {
            SaveSongLists(store::kFileNameCapitalised,
                { { store::kNotSelected, &leftOut }, { store::kSelected, &chosen } });
            playing.copyLines(chosen.lines());
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
        setProfileFolder(saved);
    }
    BENCHMARK(BM_OkStep)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vereskon
