#include "song_tree.h"
#include "song_tree_view.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace vereskon {
namespace {

    // Widgets need one application; the benchmarks draw off screen.
    void ensureApplication()
    {
        static int argc = 1;
        static char name[] = "song_tree_view_bench";
        static char* argv[] = { name, nullptr };
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static QApplication app(argc, argv);
        }
    }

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

    // One repaint of the rows in sight, in the middle of the tree: the cost of a frame
    // while the user scrolls.
    void BM_PaintRowsInSight(benchmark::State& state)
    {
        ensureApplication();
        SongTree tree;
        fill(tree, static_cast<int>(state.range(0)));
        SongTreeView view;
        view.resize(223, 331);
        view.setTree(&tree);
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QScrollBar* bar = view.verticalScrollBar();
        int step = 0;
        for (auto _ : state) {
            bar->setValue(bar->maximum() / 2 + (step++ % 64));
            view.viewport()->render(&image);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    BENCHMARK(BM_PaintRowsInSight)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMicrosecond);

    // A key press at the end of the tree: the model moves, the view follows and repaints.
    void BM_KeyDownAtTheEnd(benchmark::State& state)
    {
        ensureApplication();
        SongTree tree;
        fill(tree, static_cast<int>(state.range(0)));
        SongTreeView view;
        view.resize(223, 331);
        view.setTree(&tree);
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        const int last = tree.rowCount() - 1;
        int step = 0;
        for (auto _ : state) {
            tree.moveCurrentRow(last - (step++ % 2));
            view.viewport()->render(&image);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    BENCHMARK(BM_KeyDownAtTheEnd)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vereskon
