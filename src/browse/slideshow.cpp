#include "slideshow.h"

#include "bitmap_check.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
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

bool Slideshow::show(const std::string& path)
{
    // Only a regular file is opened: opening a FIFO would wait for a writer for ever.
    const QString name = QString::fromStdString(path);
    if (!QFileInfo(name).isFile())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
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
