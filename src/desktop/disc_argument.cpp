/*
 * Turns one command-line argument into a cleaned absolute path: a file URL becomes a local path
 * first, then folders and disc images stand for themselves.
 */
#include "disc_argument.h"

#include "disc_source.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vereskon {

namespace {

    QString localPath(const QString& argument)
    {
        if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
            return QUrl(argument).toLocalFile();
        return argument;
    }

} // namespace

QString discFolderFromArgument(const QString& argument)
{
    const QString path = localPath(argument);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // An image is a disc of its own.
    if (info.isDir() || (info.isFile() && isDiscImageName(info.fileName())))
        return QDir::cleanPath(info.absoluteFilePath());
    // Another existing file gives its parent, whatever its name: /mnt/disc/tracker.ini becomes
    // /mnt/disc.
    if (info.exists())
        return QDir::cleanPath(info.absolutePath());
    return {};
}

} // namespace vereskon
