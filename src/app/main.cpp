#include "accessibility.h"
#include "command_line.h"
#include "desktop_identity.h"
#include "desktop_player_controls.h"
#include "disc_location.h"
#include "ending_signals.h"
#include "gst_media_device.h"
#include "main_window.h"
#include "program.h"
#include "program_settings.h"
#include "russian_qt.h"
#include "screen_reader_setup.h"

#include <QApplication>
#include <QTimer>
#include <optional>

int main(int argc, char** argv)
{
    // Read before any window exists: --help and a mistyped line answer without a display.
    const vereskon::CommandLine line
        = vereskon::parseCommandLine(vereskon::argumentsOf(argc, argv));
    if (line.action != vereskon::CommandLine::Action::Run)
        return vereskon::answer(line);

    QApplication app(argc, argv);
    vereskon::EndingSignals endingSignals;
    vereskon::installAccessibleInterfaces();
    vereskon::setUpApplication();
    vereskon::setUpDesktopIdentity();
    vereskon::useRussianQtTexts(app);
    vereskon::ProgramSettings settings;
    settings.holdWrites();
    const vereskon::DiscLocation disc
        = vereskon::locateDisc(line.discFolder, QCoreApplication::applicationDirPath(), settings);
    // A signal while the disc was looked for (in the folder chooser, say) ends the run here.
    if (endingSignals.received())
        return endingSignals.exitStatus();
    std::optional<vereskon::StoreAsideFromTheUsers> storeWithoutDisc;
    if (!disc.found)
        storeWithoutDisc.emplace();
    auto device = std::make_unique<vereskon::GstMediaDevice>();
    vereskon::Windows windows
        = vereskon::createMainWindow(disc.folder.toStdString(), std::move(device));
    vereskon::describeForScreenReaders(windows);
    windows.Form1->show();
    // What the window needs no part of to be shown comes once it is: the dialogs, which open
    // on a click only, the window icon and the settings file's write.
    vereskon::createDialogs(windows);
    vereskon::describeForScreenReaders(windows);
    vereskon::giveWindowsTheirIcon();
    settings.writeHeld();
    // The session bus can take a while to answer, or to be started on demand; the desktop's
    // player controls can wait until the window is up.
    vereskon::TForm1* form = windows.Form1.get();
    QTimer::singleShot(0, form, [form] { vereskon::offerToDesktopPlayerControls(*form); });
    QString nextDisc;
    form->setDiscOpener([&] {
        nextDisc = vereskon::askForAnotherDisc(disc.folder, settings);
        if (!nextDisc.isEmpty())
            form->close();
    });
    const int status = app.exec();
    if (!nextDisc.isEmpty()) {
        // The windows, the device and the bus names go before the program starts again.
        { const vereskon::Windows closing = std::move(windows); }
        storeWithoutDisc.reset();
        vereskon::startAgainOn(nextDisc);
    }
    return status;
}
