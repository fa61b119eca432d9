#include "image_medium.h"

#include "directory_records.h"
#include "disc_source.h"

#include <QDir>
#include <QFileInfo>
#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

namespace vereskon {

namespace {

    std::string quoted(const QString& path)
    {
        return "«" + QDir::toNativeSeparators(path).toStdString() + "»";
    }

    [[noreturn]] void fail(const std::string& message)
    {
        throw DiscError(message);
    }

    // The library writes its warnings about odd sectors to the terminal; a damaged image is
    // reported to the user once, by the program.
    void silenceTheLibrary()
    {
        static const bool once = [] {
            cdio_log_set_handler([](cdio_log_level_t, const char*) {});
            return true;
        }();
        (void)once;
    }

    // The longest directory a disc of this player has: 65,535 songs in one folder, each with a
    // record of at most 255 bytes. The library allocates a directory's whole extent at once,
    // so a record that claims gigabytes is refused before it is read.
    constexpr uint32_t kLongestDirectory = 65'536 * 255;

    std::optional<ImageMedium::Extent> directoryExtent(iso9660_stat_t* stat)
    {
        std::optional<ImageMedium::Extent> extent;
        if (stat && stat->type == iso9660_stat_s::_STAT_DIR && stat->size <= kLongestDirectory)
            extent = ImageMedium::Extent { static_cast<uint32_t>(stat->lsn), stat->size };
        iso9660_stat_free(stat);
        return extent;
    }

    struct StatList {
        CdioList_t* list;
        ~StatList() { iso9660_filelist_free(list); }
    };

    std::vector<ImageEntry> entriesOf(CdioList_t* list)
    {
        const StatList owned { list };
        std::vector<ImageEntry> entries;
        bool holes = false;
        for (CdioListNode_t* node = _cdio_list_begin(list); node;
             node = _cdio_list_node_next(node)) {
            const auto* stat = static_cast<const iso9660_stat_t*>(_cdio_list_node_data(node));
            // The library leaves a hole in its list where a record could not be read.
            if (!stat) {
                holes = true;
                continue;
            }
            const std::string raw = stat->filename;
            if (raw.empty() || raw == "." || raw == ".." || raw.find('/') != std::string::npos)
                continue;
            entries.push_back(
                { shownImageName(stat->filename), raw, stat->type == iso9660_stat_s::_STAT_DIR,
                    static_cast<uint32_t>(stat->lsn), stat->size });
        }
        // The library finds a folder by walking its parent's records again, and does not
        // survive the record it could not read: below a damaged folder nothing is walked.
        if (holes)
            std::erase_if(entries, [](const ImageEntry& entry) { return entry.directory; });
        return entries;
    }

    // An ISO 9660 file, or a raw BIN without its CUE sheet, whose frames the library finds.
    class IsoFileMedium final : public ImageMedium {
    public:
        IsoFileMedium(iso9660_t* iso, bool rawFrames)
            : iso_(iso)
            , rawFrames_(rawFrames)
        {
        }
        ~IsoFileMedium() override { iso9660_close(iso_); }

        std::optional<std::vector<ImageEntry>> list(const std::string& rawPath) override
        {
            if (!soundDirectory(directoryExtent(iso9660_ifs_stat(iso_, rawPath.c_str()))))
                return std::nullopt;
            CdioList_t* list = iso9660_ifs_readdir(iso_, rawPath.c_str());
            if (!list)
                return std::nullopt;
            return entriesOf(list);
        }

        bool read(uint32_t sector, void* into, uint32_t count) override
        {
            // The library reads several sectors as one run of bytes, which is right only where
            // each frame holds nothing but its data: frames of a raw image go one by one.
            if (!rawFrames_)
                return readRun(sector, into, count);
            auto* bytes = static_cast<unsigned char*>(into);
            for (uint32_t i = 0; i < count; ++i) {
                if (!readRun(sector + i, bytes + std::size_t { i } * kSectorSize, 1))
                    return false;
            }
            return true;
        }

    private:
        bool readRun(uint32_t sector, void* into, uint32_t count)
        {
            const long got = iso9660_iso_seek_read(iso_, into, static_cast<lsn_t>(sector), count);
            return got == static_cast<long>(count) * kSectorSize;
        }

        iso9660_t* iso_;
        bool rawFrames_;
    };

    // A CUE sheet and the BIN it names.
    class CueMedium final : public ImageMedium {
    public:
        explicit CueMedium(CdIo_t* cdio)
            : cdio_(cdio)
        {
        }
        ~CueMedium() override { cdio_destroy(cdio_); }

        std::optional<std::vector<ImageEntry>> list(const std::string& rawPath) override
        {
            if (!soundDirectory(directoryExtent(iso9660_fs_stat(cdio_, rawPath.c_str()))))
                return std::nullopt;
            CdioList_t* list = iso9660_fs_readdir(cdio_, rawPath.c_str());
            if (!list)
                return std::nullopt;
            return entriesOf(list);
        }

        bool read(uint32_t sector, void* into, uint32_t count) override
        {
            return cdio_read_data_sectors(
                       cdio_, into, static_cast<lsn_t>(sector), ISO_BLOCKSIZE, count)
                == DRIVER_OP_SUCCESS;
        }

    private:
        CdIo_t* cdio_;
    };

    // The files a CUE sheet names, as written on its FILE lines.
    QStringList filesOfCue(const QString& cuePath)
    {
        const OpenedFile opened = openLocalFile(QFile::encodeName(cuePath).toStdString());
        // A sheet is a few lines per track; anything longer is no CUE sheet.
        const auto text = opened.file ? readWhole(*opened.file, 1 << 16) : std::nullopt;
        if (!text)
            return {};
        QStringList names;
        for (QString line :
            QString::fromLocal8Bit(text->data(), static_cast<qsizetype>(text->size()))
                .split(u'\n')) {
            line = line.trimmed();
            if (!line.startsWith(QLatin1String("FILE "), Qt::CaseInsensitive))
                continue;
            line = line.mid(5).trimmed();
            if (line.startsWith(u'"'))
                names += line.mid(1, line.indexOf(u'"', 1) - 1);
            else
                names += line.section(u' ', 0, 0);
        }
        return names;
    }

    std::unique_ptr<ImageMedium> openCue(const QString& cuePath)
    {
        const QStringList files = filesOfCue(cuePath);
        if (files.isEmpty())
            fail("Файл " + quoted(cuePath) + " не является листом CUE образа диска");
        const QString folder = QFileInfo(cuePath).absolutePath();
        for (const QString& name : files) {
            const QString bin = QDir::isAbsolutePath(name) ? name : folder + u'/' + name;
            if (!QFileInfo(bin).isFile())
                fail("Файл " + quoted(bin) + ", названный в " + quoted(cuePath) + ", не найден");
        }
        CdIo_t* cdio = cdio_open_cue(QFile::encodeName(cuePath).constData());
        if (!cdio)
            fail("Файл " + quoted(cuePath) + " не является листом CUE образа диска");
        auto medium = std::make_unique<CueMedium>(cdio);
        if (!iso9660_fs_read_superblock(cdio, ISO_EXTENSION_ALL))
            fail("Образ диска " + quoted(cuePath) + " не содержит файловой системы ISO 9660");
        return medium;
    }

    // A CUE sheet beside a BIN, of the same name in any letter case.
    QString cueBeside(const QString& binPath)
    {
        const QFileInfo bin(binPath);
        const QStringList sheets
            = bin.dir().entryList({ bin.completeBaseName() + QStringLiteral(".cue") }, QDir::Files);
        return sheets.isEmpty() ? QString() : bin.dir().filePath(sheets.front());
    }

} // namespace

bool ImageMedium::soundDirectory(const std::optional<Extent>& extent)
{
    if (!extent)
        return false;
    const uint32_t sectors = (extent->size + kSectorSize - 1) / kSectorSize;
    std::string bytes(std::size_t { sectors } * kSectorSize, '\0');
    return read(extent->sector, bytes.data(), sectors) && directoryRecordsSound(bytes);
}

QString shownImageName(const char* raw)
{
    QString name = QString::fromUtf8(raw);
    const qsizetype version = name.lastIndexOf(u';');
    if (version > 0) {
        bool digits = false;
        name.mid(version + 1).toUInt(&digits);
        if (digits)
            name.truncate(version);
    }
    if (name.size() > 1 && name.endsWith(u'.') && name.count(u'.') == 1)
        name.chop(1);
    return name;
}

std::unique_ptr<ImageMedium> openImageMedium(const std::string& path)
{
    silenceTheLibrary();
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists())
        fail("Образ диска " + quoted(name) + " не найден");
    if (!info.isFile() || !info.isReadable())
        fail("Не удаётся прочитать образ диска " + quoted(name));
    if (name.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
        return openCue(name);
    if (name.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) {
        if (const QString sheet = cueBeside(name); !sheet.isEmpty())
            return openCue(sheet);
    }
    const QByteArray file = QFile::encodeName(name);
    if (iso9660_t* iso = iso9660_open_ext(file.constData(), ISO_EXTENSION_ALL))
        return std::make_unique<IsoFileMedium>(iso, false);
    // A raw image keeps its 2048 bytes of data inside larger frames, after a header.
    if (iso9660_t* iso = iso9660_open_fuzzy_ext(file.constData(), ISO_EXTENSION_ALL, 64))
        return std::make_unique<IsoFileMedium>(iso, true);
    fail("Файл " + quoted(name) + " не является образом диска ISO 9660");
}

} // namespace vereskon
