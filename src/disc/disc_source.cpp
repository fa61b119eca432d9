/*
 * Turns a location into a disc source, and later leads a bare path back to the image it lies in.
 * openDisc picks a folder or an image; images, including the empty one from noDisc, enter one
 * mutex-guarded list of weak pointers. openDiscFile searches that list by path prefix and falls
 * back to the local file system, so a path inside an image resolves only while somebody holds that
 * image.
 */
#include "disc_source.h"

#include "folder_source.h"
#include "image_source.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <vector>

namespace vereskon {

namespace {

    bool hasDriveLetter(const QString& path)
    {
        return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
    }

    // The images open now. Only those that somebody still holds are kept: the registry owns
    // none of them.
    struct OpenImages {
        std::mutex mutex;
        std::vector<std::weak_ptr<const DiscSource>> images;
    };

    OpenImages& openImages()
    {
        static OpenImages all;
        return all;
    }

    void registerImage(const std::shared_ptr<const DiscSource>& image)
    {
        OpenImages& all = openImages();
        const std::lock_guard lock(all.mutex);
        std::erase_if(all.images, [](const auto& held) { return held.expired(); });
        all.images.push_back(image);
    }

    std::shared_ptr<const DiscSource> imageHolding(const std::string& path)
    {
        OpenImages& all = openImages();
        const std::lock_guard lock(all.mutex);
        for (const auto& held : all.images) {
            // The strong pointer keeps the image alive for the caller after the mutex is released.
            auto image = held.lock();
            // The slash after the location is required: for "/d/a.iso", "/d/a.iso/x" matches but
            // "/d/a.iso2/x" does not. The size test comes first, so the index stays in range.
            if (image && path.size() > image->location().size()
                && path.compare(0, image->location().size(), image->location()) == 0
                && path[image->location().size()] == '/')
                return image;
        }
        return nullptr;
    }

    // An image that could not be read: it holds no file, and its paths never reach this
    // computer's file system.
    class EmptyImage final : public DiscSource {
    public:
        explicit EmptyImage(std::string location)
            : location_(std::move(location))
        {
        }
        const std::string& location() const override { return location_; }
        std::string find(const QString& cataloguePath) override
        {
            // With the location in front, openDiscFile matches the path to this image while it is
            // held, and open answers Missing.
            return location_ + '/' + splitWindowsPath(cataloguePath).written.toStdString();
        }
        OpenedFile open(const std::string&) const override
        {
            return { nullptr, OpenFault::Missing };
        }

    private:
        std::string location_;
    };

} // namespace

WindowsPath splitWindowsPath(const QString& cataloguePath)
{
    WindowsPath path;
    path.written = cataloguePath;
    path.written.replace(u'\\', u'/');
    // "D:\audio\" names a folder of the disc, whatever the letter its drive had.
    path.onTheDisc = hasDriveLetter(path.written) || !path.written.startsWith(u'/');
    // onTheDisc is settled before the letter goes: "D:\audio\a" becomes "/audio/a", whose leading
    // slash alone would mark it as outside the disc.
    if (hasDriveLetter(path.written))
        path.written.remove(0, 2);
    path.components = path.written.split(u'/', Qt::SkipEmptyParts);
    return path;
}

bool isDiscImageName(const QString& name)
{
    for (const char* suffix : { ".iso", ".cue", ".bin" }) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::shared_ptr<DiscSource> openDisc(const std::string& location)
{
    std::string path = location;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const QFileInfo info(QString::fromStdString(path));
    // A missing path becomes a folder unless its name has an image suffix; an existing non-folder
    // is opened as an image whatever its name.
    if (info.isDir() || (!info.exists() && !isDiscImageName(info.fileName())))
        return std::make_shared<FolderSource>(std::move(path));
    std::shared_ptr<DiscSource> image
        = openImage(QDir::cleanPath(info.absoluteFilePath()).toStdString());
    registerImage(image);
    return image;
}

std::shared_ptr<DiscSource> noDisc(const std::string& location)
{
    auto image = std::make_shared<EmptyImage>(location);
    registerImage(image);
    return image;
}

OpenedFile openDiscFile(const std::string& path)
{
    if (const auto image = imageHolding(path))
        return image->open(path);
    return openLocalFile(path);
}

} // namespace vereskon
