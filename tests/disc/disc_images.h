#pragma once

// Disc images made at test time from a small disc folder: ISO 9660 files by genisoimage (8.3
// names alone, Joliet, Rock Ridge) and raw BIN/CUE pairs of 2352-byte sectors made from them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

namespace vereskon::test {

// Bytes that differ at every offset, so that a read from the wrong place never passes.
inline QByteArray patterned(int size, uint32_t seed)
{
    QByteArray bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

enum class RawMode { Mode1, Mode2Form1 };

class DiscImages {
public:
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }

    // Writes a file of the disc folder, making its folders.
    void put(const QString& discPath, const QByteArray& bytes) const
    {
        const QString file = path(QStringLiteral("disc/") + discPath);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }

    // An ISO 9660 image of the disc folder made with the given genisoimage options.
    QString iso(const QString& name, const QStringList& options) const
    {
        QProcess maker;
        maker.start(QStringLiteral("genisoimage"),
            QStringList { QStringLiteral("-quiet"), QStringLiteral("-input-charset"),
                QStringLiteral("utf-8"), QStringLiteral("-o"), path(name) }
                + options + QStringList { path(QStringLiteral("disc")) });
        maker.waitForFinished(60000);
        return maker.exitCode() == 0 ? path(name) : QString();
    }

    // The raw sectors of an ISO image in a BIN file and the CUE sheet that names it; returns
    // the sheet's path.
    QString binCue(const QString& isoPath, const QString& stem, RawMode mode) const
    {
        QFile in(isoPath);
        in.open(QIODevice::ReadOnly);
        const QByteArray iso = in.readAll();
        QByteArray bin;
        for (qsizetype at = 0, lsn = 0; at < iso.size(); at += 2048, ++lsn)
            bin += rawSector(iso.mid(at, 2048), static_cast<uint32_t>(lsn), mode);
        QFile binFile(path(stem + QStringLiteral(".bin")));
        binFile.open(QIODevice::WriteOnly);
        binFile.write(bin);
        const char* track = mode == RawMode::Mode1 ? "MODE1/2352" : "MODE2/2352";
        return writeCue(stem,
            QStringLiteral("FILE \"%1.bin\" BINARY\n  TRACK 01 %2\n    INDEX 01 00:00:00\n")
                .arg(stem, QLatin1String(track)));
    }

    QString writeCue(const QString& stem, const QString& sheet) const
    {
        QFile cue(path(stem + QStringLiteral(".cue")));
        cue.open(QIODevice::WriteOnly);
        cue.write(sheet.toUtf8());
        return cue.fileName();
    }

private:
    static char bcd(uint32_t value) { return static_cast<char>((value / 10) << 4 | (value % 10)); }

    // One 2352-byte sector: sync, address, mode, the 2048 bytes of data; the error codes are
    // left zero, as a reader of an image file does not check them.
    static QByteArray rawSector(QByteArray data, uint32_t lsn, RawMode mode)
    {
        data.resize(2048, '\0');
        QByteArray sector(12, '\xFF');
        sector[0] = sector[11] = '\0';
        const uint32_t address = lsn + 150;
        sector += bcd(address / (60 * 75));
        sector += bcd(address / 75 % 60);
        sector += bcd(address % 75);
        if (mode == RawMode::Mode1) {
            sector += '\x01';
            sector += data;
            sector += QByteArray(288, '\0');
        } else {
            sector += '\x02';
            const QByteArray subheader("\x00\x00\x08\x00\x00\x00\x08\x00", 8);
            sector += subheader;
            sector += data;
            sector += QByteArray(280, '\0');
        }
        return sector;
    }

    QTemporaryDir dir_;
};

} // namespace vereskon::test
