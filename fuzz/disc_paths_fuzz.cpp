// Disc paths: any path that a catalogue may write, on a small disc whose names differ in
// letter case from what the catalogue says. A path that exists as written is used as
// written; any other result exists and differs from the written path in letter case only;
// a path from the catalogue without ".." never leaves the disc.

#include "ansi_text.h"
#include "disc_paths.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFileInfo>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

const std::string& discRoot()
{
    static const std::string root = [] {
        const QString disc = QString::fromStdString(fuzzing::scratchFolder()) + "/disc";
        QDir().mkpath(disc + "/Audio/Sub Dir");
        QDir().mkpath(disc + "/PICT");
        QDir().mkpath(disc + "/audio");
        for (const char* file : { "/Audio/Song.WAV", "/Audio/Sub Dir/x.wav", "/PICT/slide1.bmp",
                 "/audio/song.wav", "/\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.wav" })
            fuzzing::writeFile(disc.toStdString() + file, "x");
        return disc.toStdString();
    }();
    return root;
}

// Pieces of real catalogue paths, and any bytes at all between them.
std::string cataloguePath(FuzzedDataProvider& input)
{
    static const char* const pieces[] = { "audio", "AUDIO", "Audio", "song.wav", "SONG.WAV",
        "sub dir", "x.WAV", "pict", "Slide1.BMP", "\xCF\xE5\xF1\xED\xFF.wav",
        "\xEF\xE5\xF1\xED\xFF.WAV", "..", ".", "\\", "/", "D:", "d:\\", "\\\\" };
    std::string path;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            path += input.ConsumeRandomLengthString(8);
        else
            path += pieces[input.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)];
    }
    return path;
}

// The catalogue's path as a path of this file system, before any letter case is matched.
QString writtenPath(const std::string& catalogue)
{
    QString path = toUnicode(catalogue);
    path.replace(u'\\', u'/');
    const bool drive = path.size() >= 2 && path[1] == u':' && path[0].isLetter();
    if (drive)
        path.remove(0, 2);
    const QString root = drive || !path.startsWith(u'/') ? QString::fromStdString(discRoot())
                                                         : QStringLiteral("/");
    return QDir::cleanPath(root + u'/' + path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string catalogue = cataloguePath(input);
    const QString result = QString::fromStdString(resolveDiscPath(discRoot(), catalogue));
    const QString written = writtenPath(catalogue);

    if (QFileInfo::exists(written))
        require(result == written, "a path that exists as written is used as written");
    else if (result != written)
        require(QFileInfo::exists(result) && result.compare(written, Qt::CaseInsensitive) == 0,
            "a matched path exists and differs in letter case only");

    const QString path = toUnicode(catalogue);
    const bool upwards = path.contains(QStringLiteral(".."));
    const bool onTheDisc = written.startsWith(QString::fromStdString(discRoot()));
    if (!upwards && onTheDisc)
        require(
            result.startsWith(QString::fromStdString(discRoot())), "the path stays on the disc");
    return 0;
}
