// The song tree's bulk operations and the song chooser's "move all" at 1,000, 8,000 and the
// system's bound of 65,535 items. Each must stay well within one display frame.

#include "byte_stream.h"
#include "song_tree.h"

#include <benchmark/benchmark.h>
#include <string>

namespace vereskon {
namespace {

    // Times single operations of a song tree, and moving a whole tree into another one topic by
    // topic, on generated lists of topics and songs. One generator supplies the input: it is
    // copied into a tree as lines, or first joined into text and read back through a memory
    // stream. Each benchmark builds its data before the timing loop, and those whose operation
    // uses up or changes the state restore it with the timer paused. The registrations at the end
    // give all of them the same sizes, and most also get a fitted growth curve.
    constexpr int songsPerTopic = 15;

    // Topics of 15 songs each, count lines in all, as a stored list would hold them.
    LineList catalogueLines(int count, int firstTopic = 0)
    {
        LineList lines;
        lines.reserve(static_cast<size_t>(count));
        int topic = firstTopic;
        while (static_cast<int>(lines.size()) < count) {
            const std::string title = "Topic " + std::to_string(topic++);
            lines.push_back({ title, makeName(title + ".bmp") });
            // The count is tested here too, so the last topic may be cut short: 1000 lines make 62
            // full topics of 16 lines and a last one with 7 songs.
            for (int s = 1; s <= songsPerTopic && static_cast<int>(lines.size()) < count; ++s) {
                const std::string song = title + " song " + std::to_string(s);
                // The leading TAB is what marks a line as a song; a topic's title has none.
                lines.push_back({ "\t" + song, makeName(song + ".wav") });
            }
        }
        return lines;
    }

    std::string storedText(const LineList& lines)
    {
        std::string text;
        for (const TreeLine& line : lines)
            text += line.text + "\r\n";
        // The text ends with the byte 0x1A after the last line break. Only the texts are written,
        // not the names.
        return text + '\x1A';
    }

    // A read stream over a string's bytes. BM_LoadFromText makes a new one for each pass, so every
    // load starts at the beginning of the text.
    class MemoryText : public CustomMemoryStream {
    public:
        explicit MemoryText(const std::string& bytes)
        {
            setPointer(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
    };

    void finish(benchmark::State& state)
    {
        // The first argument is the exact number of lines, so it serves as N when Complexity fits
        // the curve.
        state.SetComplexityN(state.range(0));
    }

    void BM_CopyLines(benchmark::State& state)
    {
        const LineList lines = catalogueLines(static_cast<int>(state.range(0)));
        SongTree tree;
        // Only the first pass copies into an empty tree; the later ones copy over the lines of the
        // pass before.
        for (auto _ : state)
            tree.copyLines(lines);
        finish(state);
    }

    void BM_LoadFromText(benchmark::State& state)
    {
        const std::string text = storedText(catalogueLines(static_cast<int>(state.range(0))));
        SongTree tree;
        for (auto _ : state) {
            MemoryText stream(text);
            tree.loadFromText(stream);
        }
        finish(state);
    }

    void BM_Lines(benchmark::State& state)
    {
        SongTree tree;
        tree.copyLines(catalogueLines(static_cast<int>(state.range(0))));
        for (auto _ : state)
            benchmark::DoNotOptimize(tree.lines());
        finish(state);
    }

    void BM_OpenAll(benchmark::State& state)
    {
        SongTree tree;
        tree.copyLines(catalogueLines(static_cast<int>(state.range(0))));
        tree.select(tree.count());
        for (auto _ : state) {
            tree.openAll();
            state.PauseTiming();
            // Closes the topics again off the clock, so that the next timed openAll has work to
            // do.
            tree.closeAll();
            state.ResumeTiming();
        }
        finish(state);
    }

    void BM_CloseAll(benchmark::State& state)
    {
        SongTree tree;
        tree.copyLines(catalogueLines(static_cast<int>(state.range(0))));
        for (auto _ : state) {
            state.PauseTiming();
            tree.openAll();
            // The last item is a song at all three sizes, so the selection lies inside a topic
            // that is about to close.
            tree.select(tree.count());
            state.ResumeTiming();
            tree.closeAll();
        }
        finish(state);
    }

    // A topic's text is looked up directly; a text with a leading TAB has to visit every line.
    void BM_FindLineMiss(benchmark::State& state)
    {
        SongTree tree;
        tree.copyLines(catalogueLines(static_cast<int>(state.range(0))));
        for (auto _ : state)
            benchmark::DoNotOptimize(tree.findLine("No such topic"));
        finish(state);
    }

    void BM_FindLineMissOfSong(benchmark::State& state)
    {
        SongTree tree;
        tree.copyLines(catalogueLines(static_cast<int>(state.range(0))));
        for (auto _ : state)
            benchmark::DoNotOptimize(tree.findLine("\tNo such song"));
        finish(state);
    }

    // The number of the last song of topic t, by the chooser's forward scan.
    int lastSongOf(const SongTree& tree, int t)
    {
        int k = t;
        // Items count from 1, and level 1 is a topic. The count is tested first, so level is not
        // asked past the end. With topic 1 holding 15 songs, the scan stops at 16 because item 17
        // is a topic; a topic without songs returns t itself.
        while (k < tree.count() && tree.level(k + 1) != 1)
            ++k;
        return k;
    }

    // Moves the first topic of the source, with its songs one by one, to the destination.
    void moveFirstTopic(SongTree& source, SongTree& destination)
    {
        source.select(1);
        const int s = source.selectedItem();
        const std::string text = source.text(source.topicOf(s));
        // Lines count from 0 and items from 1: a find at line b is item b + 1, and a negative b
        // means the topic is absent.
        const int b = destination.findLine(text);
        int t = 0;
        int k = 0;
        if (b < 0) {
            t = destination.addTopLevel(source.line(s - 1), source.name(s));
        } else {
            t = b + 1;
            // Here k is the song to add after; 0 means the topic has none yet, so the first song
            // goes in as a child and the later ones as siblings.
            k = destination.hasSongs(t) ? lastSongOf(destination, t) : 0;
        }
        while (source.hasSongs(s)) {
            const int song = s + 1;
            k = k == 0 ? destination.addChild(t, source.text(song), source.name(song))
                       : destination.addSibling(k, source.text(song), source.name(song));
            // Line s is item s + 1, the song just copied. Deleting it brings the next song to the
            // same place, so s stays fixed; the topic's own line goes last.
            source.deleteLine(s);
        }
        source.deleteLine(s - 1);
    }

    void BM_MoveAll(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const LineList lines = catalogueLines(count);
        // Every fourth topic is in the destination already, so the songs merge into it.
        LineList present;
        // Song lines start with a TAB and fail the prefix test before stoi runs, so only bare
        // titles are kept: for 1000 lines, topics 0, 4 and so on to 60, 16 of the 63.
        for (const TreeLine& line : catalogueLines(count))
            if (line.text.rfind("Topic ", 0) == 0 && std::stoi(line.text.substr(6)) % 4 == 0)
                present.push_back(line);
        SongTree source;
        SongTree destination;
        for (auto _ : state) {
            state.PauseTiming();
            source.copyLines(lines);
            destination.copyLines(present);
            state.ResumeTiming();
            // Each call removes one topic with all its songs, so the loop ends with an empty
            // source, which is refilled off the clock.
            while (source.count() > 0)
                moveFirstTopic(source, destination);
        }
        finish(state);
    }

// Starts with an arrow so that it continues a BENCHMARK expression and further settings can be
// chained after it.
#define TREE_SIZES ->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond)

    BENCHMARK(BM_CopyLines) TREE_SIZES->Complexity(benchmark::oNLogN);
    BENCHMARK(BM_LoadFromText) TREE_SIZES->Complexity(benchmark::oNLogN);
    BENCHMARK(BM_Lines) TREE_SIZES->Complexity(benchmark::oNLogN);
    BENCHMARK(BM_OpenAll) TREE_SIZES->Complexity(benchmark::oNLogN);
    BENCHMARK(BM_CloseAll) TREE_SIZES->Complexity(benchmark::oNLogN);
    BENCHMARK(BM_FindLineMiss) TREE_SIZES;
    BENCHMARK(BM_FindLineMissOfSong) TREE_SIZES->Complexity(benchmark::oN);
    BENCHMARK(BM_MoveAll) TREE_SIZES->Complexity(benchmark::oNLogN);

} // namespace
} // namespace vereskon
