#include "program.h"

#include "about_box.h"
#include "application_title.h"
#include "atomic_file.h"
#include "dual_list_dialog.h"
#include "main_window.h"
#include "media_device.h"
#include "profile_file.h"
#include "search_window.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace vereskon {

Windows::Windows() = default;
Windows::Windows(Windows&&) noexcept = default;
Windows::~Windows()
{
    // Dialogs first: the main window outlives everything it may still refer to.
    DualListDlg.reset();
    AboutBox.reset();
    Form2.reset();
    Form1.reset();
}

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("vereskon"));
    // Qt's display name stays unset: the platform would append it to every dialog's title.
    setApplicationTitle(QString::fromUtf8(kApplicationTitle));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The windows name fonts of another platform; these are the nearest ones here.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("DejaVu Sans"));
}

Windows createWindows(std::string programDir, std::unique_ptr<MediaDevice> device)
{
    Windows windows = createMainWindow(std::move(programDir), std::move(device));
    createDialogs(windows);
    return windows;
}

Windows createMainWindow(std::string programDir, std::unique_ptr<MediaDevice> device)
{
    // A kill in the middle of a store's replace leaves its temporary file; this start is the
    // next one.
    removeLeftoverTemporaries(QString::fromStdString(profileFolder()));
    Windows windows;
    windows.Form1 = std::make_unique<TForm1>(std::move(programDir), std::move(device));
    return windows;
}

void createDialogs(Windows& windows)
{
    windows.Form2 = std::make_unique<TForm2>();
    windows.AboutBox = std::make_unique<TAboutBox>();
    windows.DualListDlg = std::make_unique<TDualListDlg>();
    windows.Form1->attachDialogs(
        windows.Form2.get(), windows.AboutBox.get(), windows.DualListDlg.get());
}

} // namespace vereskon
