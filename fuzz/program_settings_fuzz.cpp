// The settings file on any bytes: reading it never blocks or fails, and remembering a disc
// folder in it, at once or held until the window shows, reads back as that folder at the next
// start while every other setting that the file held keeps its value.

#include "fuzz_support.h"
#include "program_settings.h"

#include <QFile>
#include <QSettings>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

const QString kLastDisc = QStringLiteral("Disc/LastFolder");

// A key as the settings library looks it up: "Disc//LastFolder", from a group "[Disc\]", is
// the last disc's key too.
QString lookedUpAs(QString key)
{
    while (key.contains(QStringLiteral("//")))
        key.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (key.startsWith(u'/'))
        key.remove(0, 1);
    while (key.endsWith(u'/'))
        key.chop(1);
    return key;
}

std::string bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::map<QString, QVariant> otherValues(const QString& path)
{
    std::map<QString, QVariant> values;
    QSettings settings(path, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        if (lookedUpAs(key) != kLastDisc)
            values[key] = settings.value(key);
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // A folder name: any text without NUL, which no path holds.
    QString folder = QString::fromUtf8(input.ConsumeRandomLengthString(64));
    folder.remove(QChar(0));
    const bool heldUntilShown = input.ConsumeBool();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString path = QString::fromStdString(fuzzing::scratchFolder()) + "/vereskon.conf";
    fuzzing::writeFile(path.toStdString(), bytes);

    const auto before = otherValues(path);
    ProgramSettings(path).lastDiscFolder();
    if (heldUntilShown) {
        // Start-up keeps the write until its window is shown, and reads see it meanwhile.
        ProgramSettings settings(path);
        settings.holdWrites();
        settings.setLastDiscFolder(folder);
        require(settings.lastDiscFolder() == folder, "a held write is read back at once");
        require(bytesOf(path) == bytes, "a held write waits");
        settings.writeHeld();
    } else {
        ProgramSettings(path).setLastDiscFolder(folder);
    }
    require(ProgramSettings(path).lastDiscFolder() == folder, "the last disc reads back");
    require(otherValues(path) == before, "every other setting keeps its value");
    return 0;
}
