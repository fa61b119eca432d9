#include "folder_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vereskon {

namespace {

    // Joined by hand: QDir takes a name that begins with ':' for one of the program's own
    // resources, which a file of the disc never is.
    QString inFolder(const QString& folder, const QString& name)
    {
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    }

    std::optional<qint64> changeTime(const QString& folder)
    {
        struct stat status { };
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            return std::nullopt;
        return qint64 { status.st_ctim.tv_sec } * 1'000'000'000 + status.st_ctim.tv_nsec;
    }

} // namespace

FolderSource::FolderSource(std::string folder)
    : location_(std::move(folder))
{
    while (location_.size() > 1 && location_.back() == '/')
        location_.pop_back();
}

const FolderSource::Listing& FolderSource::listingOf(const QString& folder, bool missed)
{
    const auto found = listings_.constFind(folder);
    if (found != listings_.cend() && !missed)
        return *found;
    const std::optional<qint64> changed = changeTime(folder);
    if (found != listings_.cend() && changed && *changed == found->changed)
        return *found;
    ++listingsMade_;
    Listing listing;
    listing.changed = changed.value_or(0);
    // In the folder's sorted order, so that among several spellings the same one always wins.
    // Filled from the end, so that the first of several spellings is the one kept.
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        listing.byFoldedName.insert(it->toCaseFolded(), *it);
    return *listings_.insert(folder, std::move(listing));
}

std::optional<QString> FolderSource::nameInAnyCase(const QString& folder, const QString& name)
{
    if (QFileInfo::exists(inFolder(folder, name)))
        return name;
    const QString folded = name.toCaseFolded();
    const Listing* listing = &listingOf(folder, false);
    if (!listing->byFoldedName.contains(folded))
        listing = &listingOf(folder, true);
    const auto found = listing->byFoldedName.constFind(folded);
    if (found == listing->byFoldedName.cend())
        return std::nullopt;
    return *found;
}

std::string FolderSource::find(const QString& cataloguePath)
{
    const WindowsPath path = splitWindowsPath(cataloguePath);
    const QString root = path.onTheDisc ? QString::fromStdString(location_) : QStringLiteral("/");
    const QString written = QDir::cleanPath(root + u'/' + path.written);
    if (QFileInfo::exists(written))
        return written.toStdString();

    QString matched = root;
    for (const QString& component : path.components) {
        std::optional<QString> name;
        if (component == u"." || component == u"..")
            name = component;
        else if (component.startsWith(u':')) // no file of a disc made on Windows
            name = QFileInfo::exists(inFolder(matched, component)) ? std::optional(component)
                                                                   : std::nullopt;
        else
            name = nameInAnyCase(matched, component);
        if (!name)
            return written.toStdString();
        matched = inFolder(matched, *name);
    }
    return QDir::cleanPath(matched).toStdString();
}

OpenedFile FolderSource::open(const std::string& path) const
{
    return openLocalFile(path);
}

} // namespace vereskon
