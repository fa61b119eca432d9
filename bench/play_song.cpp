// Plays wave files to their ends, one after another, through the media device, with nothing
// else of the program: what the device's own pipeline costs (playback_cost.sh measures it
// beside the player), and how songs follow each other on a sink.
//
// Usage: play_song [--sink SINK] [--disc DISC] FILE...   (SINK: a GStreamer description;
// default: the program's own choice. DISC: a disc folder or image; each FILE is then a path as
// the catalogue writes it, found on that disc)

#include "disc_source.h"
#include "gst_media_device.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    int first = 1;
    std::string sink;
    if (argc > 2 && std::string(argv[1]) == "--sink") {
        sink = argv[2];
        first = 3;
    }
    std::shared_ptr<vereskon::DiscSource> disc;
    if (argc > first + 1 && std::string(argv[first]) == "--disc") {
        try {
            disc = vereskon::openDisc(argv[first + 1]);
        } catch (const vereskon::DiscError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        first += 2;
    }
    if (first >= argc) {
        std::fputs("usage: play_song [--sink SINK] [--disc DISC] FILE...\n", stderr);
        return 2;
    }
    vereskon::GstMediaDevice device(sink);
    try {
        for (int file = first; file < argc; ++file) {
            device.setFileName(
                disc ? disc->find(QString::fromLocal8Bit(argv[file])) : std::string(argv[file]));
            device.open();
            device.play();
            // The player asks every 200 ms; so does this.
            while (device.mode() == vereskon::ModePlaying) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                device.position();
            }
        }
    } catch (const vereskon::EMCIDeviceError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
