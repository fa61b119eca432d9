#include "accessibility.h"
#include "song_tree.h"
#include "song_tree_view.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace vereskon {
namespace {

    // n items: topics of fifteen songs each, every topic open, so every item is a row.
    void fill(SongTree& tree, int n)
    {
        const AttachedName name = makeName("song.wav");
        int topic = 0;
        for (int i = 0; i < n; ++i) {
            if (i % 16 == 0)
                topic = tree.addTopLevel("Topic " + std::to_string(i), name);
            else
                tree.addChild(topic, "Song title " + std::to_string(i), name);
        }
        tree.openAll();
    }

    // What telling a screen reader costs the song tree: closing and opening every topic, each
    // a burst of changes announced once from the event loop. The second argument 0 runs it as
    // Qt alone would, before the controls' interfaces are installed; 1 with them. The 0 runs
    // come first: an installed factory stays. Off screen no reader listens and nothing is
    // announced; to measure a listening one, run it on X with the accessibility bridge on, as
    // the accessibility test does: Xvfb, a session bus of its own, the accessibility bus
    // started, QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (the bridge comes up
    // within the first benchmark, which is one without the interfaces).
    void BM_CloseAndOpenAll(benchmark::State& state)
    {
        if (state.range(1) == 1)
            installAccessibleInterfaces();
        SongTree tree;
        fill(tree, static_cast<int>(state.range(0)));
        SongTreeView view;
        view.resize(223, 331);
        view.setTree(&tree);
        QApplication::processEvents();
        for (auto _ : state) {
            tree.closeAll();
            QApplication::processEvents();
            tree.openAll();
            QApplication::processEvents();
        }
    }
    BENCHMARK(BM_CloseAndOpenAll)
        ->ArgNames({ "items", "announced" })
        ->ArgsProduct({ { 1000, 8000, 65535 }, { 0 } })
        ->ArgsProduct({ { 1000, 8000, 65535 }, { 1 } })
        ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vereskon

// The application lives on main's stack, as in the program: Qt's accessibility cleans up
// before the statics it uses are gone.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
