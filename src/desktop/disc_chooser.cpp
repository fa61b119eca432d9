#include "disc_chooser.h"

#include "disc_search.h"
#include "disc_source.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace vereskon {

namespace {

    const char* const kChooserTitle = "Выберите папку диска «ВЕРЕСКОН» или его образ";

    // Qt's own chooser of folders, which also takes a disc image: a file of its kind that is
    // chosen is the answer, as a folder is.
    class DiscChooser final : public QFileDialog {
    public:
        using QFileDialog::QFileDialog;

        // Qt's chooser of folders lets its button take a folder only; an image named in the
        // name field, typed or picked in the list, may be taken too. Connected after the
        // dialog's own handlers, so it has the last word.
        void offerImages()
        {
            auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!name || !buttons)
                return;
            const auto update = [this, buttons] {
                const QStringList chosen = selectedFiles();
                if (QPushButton* open = buttons->button(QDialogButtonBox::Open); open
                    && !chosen.isEmpty() && isDiscImageName(chosen.front())
                    && QFileInfo(chosen.front()).isFile())
                    open->setEnabled(true);
            };
            connect(name, &QLineEdit::textChanged, this, update);
            connect(this, &QFileDialog::currentChanged, this, update);
        }

        void accept() override
        {
            const QStringList chosen = selectedFiles();
            if (!chosen.isEmpty() && isDiscImageName(chosen.front())
                && QFileInfo(chosen.front()).isFile()) {
                QDialog::accept();
                return;
            }
            QFileDialog::accept();
        }
    };

    QString imageProblemText(const QString& image)
    {
        try {
            openDisc(image.toStdString());
        } catch (const DiscError& error) {
            return QString::fromStdString(error.what()) + u'.';
        }
        return QStringLiteral("В образе «%1» нет файла tracker.ini: это не образ диска.")
            .arg(QDir::toNativeSeparators(image));
    }

} // namespace

QString missingCatalogueText(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && isDiscImageName(folder))
        return imageProblemText(folder);
    return QStringLiteral("В папке «%1» нет файла tracker.ini: это не папка диска.")
        .arg(QDir::toNativeSeparators(folder));
}

void explainMissingCatalogue(const QString& folder)
{
    QMessageBox::warning(nullptr, QString::fromUtf8(kChooserTitle),
        missingCatalogueText(folder)
            + QStringLiteral(
                "\nВыберите папку, в которой лежит tracker.ini, или образ такого диска."));
}

std::unique_ptr<QFileDialog> makeDiscChooser(
    const QString& startFolder, const QStringList& mediaFolders, QWidget* parent)
{
    auto chooser = std::make_unique<DiscChooser>(parent, QString::fromUtf8(kChooserTitle));
    // Qt's own dialog, so that it speaks Russian whatever the desktop's language. Files stay
    // in view: the catalogue among them tells the user that this is the disc's folder, and
    // an image among them can be chosen.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setLabelText(QFileDialog::Accept, QStringLiteral("Открыть диск"));
    // Qt's Russian label here, «Каталог», also means a catalogue: «Папка», as the rest of the
    // dialog says.
    chooser->setLabelText(QFileDialog::FileName, QStringLiteral("Папка или образ:"));
    chooser->offerImages();
    chooser->resize(760, 500);
    chooser->setDirectory(startFolder);
    QList<QUrl> places = chooser->sidebarUrls();
    for (const QString& folder : mediaFolders) {
        if (QFileInfo(folder).isDir())
            places += QUrl::fromLocalFile(folder);
    }
    chooser->setSidebarUrls(places);
    return std::unique_ptr<QFileDialog>(chooser.release());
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
        start = QFileInfo(folder).isDir() ? folder : QFileInfo(folder).path();
    }
}

} // namespace vereskon
