#include "slideshow.h"

#include "bitmap_check.h"
#include "disc_source.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace vereskon {

Slideshow::Slideshow(QLabel* picture, Settings settings, uint16_t& number, PathResolver resolve)
    : picture_(picture)
    , settings_(std::move(settings))
    , number_(number)
    , resolve_(std::move(resolve))
{
    // Width and height are stretched independently: the frame's proportions win.
    picture_->setScaledContents(true);
}

void Slideshow::tick()
{
    const SlideSettings settings = settings_();
    number_ = number_ < settings.count ? static_cast<uint16_t>(number_ + 1) : uint16_t { 1 };
    if (settings.count == 0)
        return;
    show(resolve_(slidePath(settings, number_)));
}

std::string Slideshow::slidePath(const SlideSettings& settings, uint16_t k)
{
    return settings.dir + settings.stem + std::to_string(k) + ".bmp";
}

uint64_t Slideshow::longestSlide()
{
    // The reader refuses a picture that takes more memory than its limit; a bitmap of 32 bits
    // a pixel is the largest file for a picture of that memory, and its headers and palette
    // take less than a megabyte more.
    constexpr uint64_t kMegabyte = 1 << 20;
    const int limit = QImageReader::allocationLimit();
    return static_cast<uint64_t>(limit > 0 ? limit : 256) * kMegabyte + kMegabyte;
}

bool Slideshow::show(const std::string& path)
{
    // Only a regular file, or a file of the disc's image, is opened: opening a FIFO would
    // wait for a writer for ever. It is read no further than a slide can reach, so that a
    // file of /proc that never ends, or a huge one, is passed over as any bad slide is.
    const OpenedFile opened = openDiscFile(path);
    const auto whole = opened.file ? readWhole(*opened.file, longestSlide()) : std::nullopt;
    if (!whole)
        return false;
    QByteArray bytes
        = QByteArray::fromRawData(whole->data(), static_cast<qsizetype>(whole->size()));
    if (!bitmapIsWhole(bytes))
        return false;
    // Read as a bitmap only: the reader neither guesses the format from the content nor
    // tries other names for a missing file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    picture_->setPixmap(QPixmap::fromImage(image));
    return true;
}

} // namespace vereskon
