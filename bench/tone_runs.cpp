// Finds the tones in a recording: reads 16-bit little-endian mono samples at RATE from standard
// input and prints each stretch of sound (start and length, ms) and the silence before it.
// A stretch ends after 20 ms below the threshold, so the zero crossings of a tone do not split
// it. song_gap.sh judges the gap between songs by this, by the sound itself.
//
// Usage: tone_runs RATE < recording.raw

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kThreshold = 300; // of 32767: well above the noise floor of a quiet sink

struct Run {
    long start;
    long end;
};

std::vector<Run> runsOf(int rate)
{
    const long quietEnough = rate / 50; // 20 ms
    std::vector<Run> runs;
    int16_t sample = 0;
    long index = 0;
    long lastLoud = -1;
    while (std::fread(&sample, sizeof sample, 1, stdin) == 1) {
        if (std::abs(sample) > kThreshold) {
            if (runs.empty() || index - lastLoud > quietEnough)
                runs.push_back({ index, index });
            runs.back().end = index;
            lastLoud = index;
        }
        ++index;
    }
    return runs;
}

} // namespace

int main(int argc, char** argv)
{
    const int rate = argc > 1 ? std::atoi(argv[1]) : 0;
    if (rate <= 0) {
        std::fputs("usage: tone_runs RATE < recording.raw\n", stderr);
        return 2;
    }
    long previousEnd = -1;
    for (const Run& run : runsOf(rate)) {
        const long gap = previousEnd < 0 ? -1 : (run.start - previousEnd) * 1000 / rate;
        std::printf(
            "%ld %ld %ld\n", run.start * 1000L / rate, (run.end - run.start) * 1000L / rate, gap);
        previousEnd = run.end;
    }
    return 0;
}
