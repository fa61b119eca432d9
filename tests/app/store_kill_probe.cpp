// The program's side of the kill test (kill_test.sh): runs one step that writes the store
// over and over, so that a kill from outside lands at any moment of it, or starts the program
// once and tells whether it plays.
//   store_kill_probe first-run DISC STORE_FOLDER [ROUNDS]
//       start-up on a missing store, round after round (each round removes the store first)
//   store_kill_probe ok DISC STORE_FOLDER [ROUNDS]
//       the chooser's OK, round after round: with nothing left out it leaves the last topic
//       out, otherwise it takes everything back, so the store alternates between two states
//   store_kill_probe play DISC STORE_FOLDER
//       starts as the program does, on the real media device with a silent sink, and exits
//       with 0 once a song plays
// ROUNDS 0 (the default) means for ever. "ready" is printed when the first round starts and
// "round N MS" (its length in milliseconds) after each, each line flushed at once.

#include "disc_store.h"
#include "dual_list_dialog.h"
#include "error_report.h"
#include "fake_media_device.h"
#include "gst_media_device.h"
#include "main_window.h"
#include "media_device.h"
#include "profile_file.h"
#include "program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace vereskon;

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void runRounds(long rounds, const std::function<void()>& round)
{
    say("ready");
    for (long n = 1; rounds == 0 || n <= rounds; ++n) {
        QElapsedTimer clock;
        clock.start();
        round();
        say("round " + std::to_string(n) + " " + std::to_string(clock.elapsed()));
    }
}

void firstRuns(const std::string& disc, long rounds)
{
    runRounds(rounds, [&] {
        // The disc's own store, once the first round has found it; none is there before.
        QFile::remove(storeInUse());
        TForm1 form(disc, std::make_unique<FakeMediaDevice>());
    });
}

// Opens the chooser as its toolbar button does and presses OK inside its modal loop.
void chooseAndAccept(TForm1& form, TDualListDlg& chooser)
{
    QTimer::singleShot(0, &chooser, [&chooser] {
        if (chooser.sourceSongs().count() == 0) {
            SongTree& chosen = chooser.chosenSongs();
            chosen.select(chosen.topicOf(chosen.count()));
            chooser.ExcludeBtn->click();
        } else {
            chooser.IncAllBtn->click();
        }
        chooser.OKBtn->click();
    });
    form.SpeedButton4Click();
}

void oks(const std::string& disc, long rounds)
{
    TForm1 form(disc, std::make_unique<FakeMediaDevice>());
    TDualListDlg chooser;
    form.attachDialogs(nullptr, nullptr, &chooser);
    runRounds(rounds, [&] { chooseAndAccept(form, chooser); });
}

// A few ticks of the play timer, as the running program gives them: the first one starts the
// first song of the playing list.
int play(const std::string& disc)
{
    Windows windows = createWindows(disc, std::make_unique<GstMediaDevice>("fakesink sync=true"));
    TForm1& form = *windows.Form1;
    for (int tick = 0; tick < 5; ++tick) {
        guarded([&] { form.Timer1Timer(); });
        QApplication::processEvents();
        if (form.MPlay1->mode() == ModePlaying) {
            say("plays: " + form.Label2->text().toStdString());
            return 0;
        }
    }
    say("does not play: " + std::to_string(form.songs().count()) + " items in the playing list");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s first-run|ok|play DISC STORE_FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    setUpApplication();
    // An error box would wait for a click that never comes; the report goes to the log.
    ErrorReport::setPresenter(
        [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); });
    const std::string mode = argv[1];
    const std::string disc = argv[2];
    setProfileFolder(argv[3]);
    const long rounds = argc > 4 ? std::stol(argv[4]) : 0;
    if (mode == "first-run")
        firstRuns(disc, rounds);
    else if (mode == "ok")
        oks(disc, rounds);
    else if (mode == "play")
        return play(disc);
    else
        return 2;
    return 0;
}
