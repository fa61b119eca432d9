// A disc of 650 MB as a folder and as an ISO 9660 image of the same folder, side by side:
// opening the disc, its catalogue and its first song (what start-up and the first tick read),
// a seek in a song (a jump to an offset and the block the feed reads there), and a song read
// through in the feed's pieces. Both are read from the page cache after a first pass, so the
// figures compare the reading code, not the disk.
//
// The disc is made once per run under $TMPDIR (about 1.3 GB with its image) and removed after.

#include "catalogue_file.h"
#include "disc_source.h"
#include "sound_file.h"
#include "wave_header.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace vereskon {
namespace {

    constexpr qint64 kDiscBytes = 650LL << 20;
    constexpr uint32_t kSongSeconds = 120; // 21 MB of CD sound
    constexpr std::size_t kPiece = 64 << 10;

    QByteArray waveHeader(uint32_t dataBytes)
    {
        QByteArray header;
        const auto le32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                header += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        const auto le16 = [&](uint16_t v) {
            header += static_cast<char>(v & 0xFF);
            header += static_cast<char>(v >> 8);
        };
        header += "RIFF";
        le32(36 + dataBytes);
        header += "WAVEfmt ";
        le32(16);
        le16(1);
        le16(2);
        le32(44100);
        le32(44100 * 4);
        le16(4);
        le16(16);
        header += "data";
        le32(dataBytes);
        return header;
    }

    void writeFile(const QString& path, const QByteArray& head, qint64 size)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(head);
        const QByteArray piece(1 << 20, '\x11');
        for (qint64 left = size - head.size(); left > 0; left -= piece.size())
            file.write(piece.constData(), std::min<qint64>(left, piece.size()));
    }

    // The folder and the image, made on first use.
    struct Disc {
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("disc"));
        QString image = dir.filePath(QStringLiteral("disc.iso"));

        Disc()
        {
            const uint32_t data = kSongSeconds * 44100 * 4;
            QDir().mkpath(folder);
            QFile catalogue(folder + QStringLiteral("/TRACKER.INI"));
            catalogue.open(QIODevice::WriteOnly);
            catalogue.write("[Main]\r\nAudioDir=audio\\\r\nQuantityTopics=1\r\nTopic1=A\r\n"
                            "[Topic1]\r\nQuantitySounds=1\r\nSound1=A\r\nSndFile1=song01.wav\r\n");
            catalogue.close();
            qint64 written = 0;
            for (int song = 1; written < kDiscBytes; ++song) {
                const QString name = QStringLiteral("%1/AUDIO/SONG%2.WAV").arg(folder).arg(song, 2, 10, QChar(u'0'));
                writeFile(name, waveHeader(data), 44 + data);
                written += 44 + data;
            }
            QProcess::execute(QStringLiteral("genisoimage"),
                { QStringLiteral("-quiet"), QStringLiteral("-J"), QStringLiteral("-o"), image, folder });
        }

        std::string location(bool fromImage) const
        {
            return (fromImage ? image : folder).toStdString();
        }
    };

    const Disc& disc()
    {
        static const Disc made;
        return made;
    }

    void openDiscAndFirstSong(benchmark::State& state)
    {
        const std::string location = disc().location(state.range(0) != 0);
        for (auto _ : state) {
            const auto source = openDisc(location);
            const auto catalogue = readCatalogueFile(*source, source->find(QStringLiteral("tracker.ini")));
            const auto song = catalogue->value("Topic1", "SndFile1");
            SoundFile file(source->find(QStringLiteral("audio\\") + QString::fromLatin1(song->data(), qsizetype(song->size()))));
            const WaveHeader header = readWaveHeader(file);
            benchmark::DoNotOptimize(header.lengthMs());
        }
        state.SetLabel(state.range(0) ? "image" : "folder");
    }
    BENCHMARK(openDiscAndFirstSong)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

    void seekInSong(benchmark::State& state)
    {
        const auto source = openDisc(disc().location(state.range(0) != 0));
        SoundFile file(source->find(QStringLiteral("audio\\song05.wav")));
        std::mt19937_64 random(5);
        std::vector<char> block(kPiece);
        for (auto _ : state) {
            const uint64_t offset = random() % (file.size() - kPiece);
            benchmark::DoNotOptimize(file.readAt(offset, block.data(), block.size()));
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPiece));
        state.SetLabel(state.range(0) ? "image" : "folder");
    }
    BENCHMARK(seekInSong)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

    void readSongThrough(benchmark::State& state)
    {
        const auto source = openDisc(disc().location(state.range(0) != 0));
        SoundFile file(source->find(QStringLiteral("audio\\song03.wav")));
        std::vector<char> block(kPiece);
        for (auto _ : state) {
            for (uint64_t offset = 0; offset < file.size(); offset += kPiece)
                benchmark::DoNotOptimize(file.readAt(offset, block.data(), block.size()));
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
        state.SetLabel(state.range(0) ? "image" : "folder");
    }
    BENCHMARK(readSongThrough)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vereskon
