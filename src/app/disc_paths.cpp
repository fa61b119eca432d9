#include "disc_paths.h"

#include "ansi_text.h"
#include "file_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace vereskon {

namespace {

    bool hasDriveLetter(const QString& path)
    {
        return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
    }

    // Joined by hand: QDir takes a name that begins with ':' for one of the program's own
    // resources, which a file of the disc never is.
    QString inFolder(const QString& folder, const QString& name)
    {
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    }

    QString matchComponent(const QDir& dir, const QString& name)
    {
        if (name == u"." || name == u"..")
            return name;
        // A disc made on Windows has no such name, so it is only ever taken as written.
        if (name.startsWith(u':'))
            return QFileInfo::exists(inFolder(dir.path(), name)) ? name : QString();
        return existingNameInAnyCase(dir, name).value_or(QString());
    }

    QString matchCase(const QString& root, const QStringList& components)
    {
        QString path = root;
        for (const QString& component : components) {
            const QString found = matchComponent(QDir(path), component);
            if (found.isEmpty())
                return {};
            path = inFolder(path, found);
        }
        return path;
    }

} // namespace

std::string resolveDiscPath(const std::string& programDir, const std::string& cataloguePath)
{
    QString path = toUnicode(cataloguePath);
    path.replace(u'\\', u'/');
    // "D:\audio\" names a folder of the disc, whose root is the program's folder here.
    const bool onTheDisc = hasDriveLetter(path) || !path.startsWith(u'/');
    if (hasDriveLetter(path))
        path.remove(0, 2);
    const QString root = onTheDisc ? QString::fromStdString(programDir) : QStringLiteral("/");
    const QString written = QDir::cleanPath(root + u'/' + path);
    if (QFileInfo::exists(written))
        return written.toStdString();

    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    const QString matched = matchCase(root, components);
    return (matched.isEmpty() ? written : QDir::cleanPath(matched)).toStdString();
}

} // namespace vereskon
