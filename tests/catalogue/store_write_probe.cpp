// Stores a chosen list of two songs in the store at STORE, as the chooser's OK stores its
// lists, and tells how it went: exit 0 when stored, 1 with "error: MESSAGE" on stderr when
// the write was refused (failing_flush_test runs it with some call failing).
//   store_write_probe STORE
#include "reported_error.h"
#include "selection_store.h"
#include "song_tree.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    static const char text[] = "Topic\r\n\tSong 1\r\n\tSong 2\r\n";
    vereskon::TMyMemoryStream stream;
    stream.SetBuffer(text, sizeof text - 1);
    vereskon::SongTree chosen;
    chosen.loadFromText(stream);
    try {
        vereskon::SaveSongLists(argv[1], { { "Selected", &chosen } });
    } catch (const vereskon::ReportedError& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
