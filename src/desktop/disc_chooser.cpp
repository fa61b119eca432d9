#include "disc_chooser.h"

#include "disc_search.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace vereskon {

namespace {

    const char* const kChooserTitle = "Выберите папку диска «ВЕРЕСКОН»";

} // namespace

QString missingCatalogueText(const QString& folder)
{
    return QStringLiteral("В папке «%1» нет файла tracker.ini: это не папка диска.")
        .arg(QDir::toNativeSeparators(folder));
}

void explainMissingCatalogue(const QString& folder)
{
    QMessageBox::warning(nullptr, QString::fromUtf8(kChooserTitle),
        missingCatalogueText(folder)
            + QStringLiteral("\nВыберите папку, в которой лежит tracker.ini."));
}

std::unique_ptr<QFileDialog> makeDiscChooser(
    const QString& startFolder, const QStringList& mediaFolders, QWidget* parent)
{
    auto chooser = std::make_unique<QFileDialog>(parent, QString::fromUtf8(kChooserTitle));
    // Qt's own dialog, so that it speaks Russian whatever the desktop's language. Files stay
    // in view: the catalogue among them tells the user that this is the disc's folder.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setLabelText(QFileDialog::Accept, QStringLiteral("Открыть диск"));
    // Qt's Russian label here, «Каталог», also means a catalogue: «Папка», as the rest of the
    // dialog says.
    chooser->setLabelText(QFileDialog::FileName, QStringLiteral("Папка:"));
    chooser->resize(760, 500);
    chooser->setDirectory(startFolder);
    QList<QUrl> places = chooser->sidebarUrls();
    for (const QString& folder : mediaFolders) {
        if (QFileInfo(folder).isDir())
            places += QUrl::fromLocalFile(folder);
    }
    chooser->setSidebarUrls(places);
    return chooser;
}

QString chooserStartFolder(const QString& lastDiscFolder)
{
    // The settings file is the user's to edit: only an absolute path says where a disc was.
    QString folder
        = QDir::isAbsolutePath(lastDiscFolder) ? QDir::cleanPath(lastDiscFolder) : QString();
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        folder = parent == folder ? QString() : parent;
    }
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString askForDisc(const QString& startFolder, const QStringList& mediaFolders)
{
    QString start = startFolder;
    for (;;) {
        const auto chooser = makeDiscChooser(start, mediaFolders);
        if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
            return {};
        const QString folder = QDir::cleanPath(chooser->selectedFiles().front());
        if (holdsCatalogue(folder))
            return folder;
        explainMissingCatalogue(folder);
        start = folder;
    }
}

} // namespace vereskon
