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

    QString matchComponent(const QDir& dir, const QString& name)
    {
        if (name == u"." || name == u"..")
            return name;
        return existingNameInAnyCase(dir, name).value_or(QString());
    }

    QString matchCase(const QString& root, const QStringList& components)
    {
        QString path = root;
        for (const QString& component : components) {
            const QString found = matchComponent(QDir(path), component);
            if (found.isEmpty())
                return {};
            path = QDir(path).filePath(found);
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
