// The main window's song chooser handler.
#include "dual_list_dialog.h"
#include "error_report.h"
#include "main_window.h"
#include "media_device.h"
#include "play_sequencer.h"
#include "selection_store.h"
#include "store_keys.h"

#include <exception>

namespace vereskon {

namespace {

    // Stores both trees in one write, so that the store never pairs one of them with the other's
    // old state; a failure is kept and returned, so that the choice still becomes the playing
    // list and the failure is reported once, after every other step.
    std::exception_ptr storeChoice(TDualListDlg& chooser)
    {
        try {
            SaveSongLists(store::kFileNameCapitalised,
                { { store::kNotSelected, &chooser.sourceSongs() },
                    { store::kSelected, &chooser.chosenSongs() } });
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // The same request as the next-song button. With no file open nothing plays, and the next
    // tick starts the new list anyway; asking the device then would only report "No MCI device
    // open" over a choice that was applied in full. Any other failure of the device goes to the
    // report by itself, so that it cannot hide a failure of the store.
    void stopCurrentSong(MediaDevice& device)
    {
        if (device.isOpen())
            guarded([&] { device.stop(); });
    }

} // namespace

void TForm1::SpeedButton4Click()
{
    if (!dualListDlg_)
        return;
    TDualListDlg& chooser = *dualListDlg_;
    const LineList savedLeftOut = chooser.sourceSongs().lines();
    chooser.chosenSongs().copyLines(songs_.lines());
    if (chooser.exec() != QDialog::Accepted) {
        chooser.sourceSongs().copyLines(savedLeftOut);
        return;
    }
    const std::exception_ptr storeFailure = storeChoice(chooser);
    songs_.copyLines(chooser.chosenSongs().lines());
    ItemCount = static_cast<uint16_t>(songs_.count());
    // The next tick advances to item 2, the first song of the new playing list.
    sequencer().CurrentItem = 1;
    sequencer().Paused = false;
    stopCurrentSong(*MPlay1);
    if (storeFailure)
        std::rethrow_exception(storeFailure);
}

} // namespace vereskon
