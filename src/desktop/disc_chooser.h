#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

namespace vereskon {

// The folder chooser that asks the user where the disc is, open at startFolder, with those of
// the media folders that exist among its places, where the desktop mounts discs.
std::unique_ptr<QFileDialog> makeDiscChooser(
    const QString& startFolder, const QStringList& mediaFolders = {}, QWidget* parent = nullptr);

// Where the chooser starts: the last disc's folder, or the nearest folder above it that still
// exists (the disc's own mount point goes when the disc is taken out), else the home folder.
QString chooserStartFolder(const QString& lastDiscFolder);

// What the user is told of a folder that holds no catalogue: it is no disc.
QString missingCatalogueText(const QString& folder);
// Says so in a box, and what to choose instead.
void explainMissingCatalogue(const QString& folder);

// Asks for the disc's folder until the user picks one that holds the catalogue, or cancels
// (then the result is empty). A folder without a catalogue is explained and asked again.
QString askForDisc(const QString& startFolder, const QStringList& mediaFolders = {});

} // namespace vereskon
