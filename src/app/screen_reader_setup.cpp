/*
 * Gives the controls of the program's windows their accessible names. One pass over the windows
 * names buttons from their hints; then the player's controls and the chooser's two trees get fixed
 * texts or, for the time labels, their own hints. Windows not yet created are skipped, so a call
 * between createMainWindow() and createDialogs() works but leaves the dialogs unnamed.
 */
#include "screen_reader_setup.h"

#include "about_box.h"
#include "accessibility.h"
#include "dual_list_dialog.h"
#include "main_window.h"
#include "program.h"
#include "search_window.h"
#include "shown_value_accessible.h"
#include "song_tree_view.h"
#include "track_bar.h"
#include "track_bar_accessible.h"

#include <QLabel>

namespace vereskon {

namespace {

    // An object name that matches no SongTreeView below the window changes nothing: findChild()
    // gives null, and the tree keeps whatever name it had.
    void nameTree(QWidget* window, const char* objectName, const QString& name)
    {
        if (auto* tree = window->findChild<SongTreeView*>(QString::fromLatin1(objectName)))
            tree->setAccessibleName(name);
    }

    void describePlayer(TForm1& form)
    {
        form.Outline1->setAccessibleName(QStringLiteral("Список песен"));
        describeShownValue(form.Label2, QStringLiteral("Название песни"));
        // The two time labels already carry hints that say what they show.
        describeShownValue(form.Label1, form.Label1->toolTip());
        describeShownValue(form.Label5, form.Label5->toolTip());
        form.rxSlider1->setAccessibleName(QStringLiteral("Позиция в песне"));
        readPositionsAsTime(form.rxSlider1);
    }

} // namespace

void describeForScreenReaders(const Windows& windows)
{
    const std::initializer_list<QWidget*> all { windows.Form1.get(), windows.Form2.get(),
        windows.AboutBox.get(), windows.DualListDlg.get() };
    for (QWidget* window : all) {
        if (window)
            nameButtonsByTheirHints(window);
    }
    if (windows.Form1)
        describePlayer(*windows.Form1);
    if (windows.DualListDlg) {
        nameTree(windows.DualListDlg.get(), "SrcList", QStringLiteral("Не выбранные песни"));
        nameTree(windows.DualListDlg.get(), "DstList", QStringLiteral("Выбранные песни"));
    }
}

} // namespace vereskon
