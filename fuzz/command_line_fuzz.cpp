// The command line on any arguments, built from the options the program and Qt know, paths of a
// real disc's folder and of a disc image in every form a file manager passes them, and any
// text. Every line gets exactly one answer: help, the version, a failure that says how to get
// help, or a run whose disc is none, an existing folder or an existing disc image, named
// absolutely. A line of Qt's own options around one form of a disc's path runs that disc.

#include "command_line.h"
#include "disc_source.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <fuzzer/FuzzedDataProvider.h>

using namespace vereskon;
using fuzzing::require;

namespace {

using Action = CommandLine::Action;

const QString& discFolder()
{
    static const QString disc = [] {
        const QString folder = QString::fromStdString(fuzzing::scratchFolder()) + "/Мой диск";
        QDir().mkpath(folder);
        fuzzing::writeFile(folder.toStdString() + "/tracker.ini", "[Main]\r\n");
        return folder;
    }();
    return disc;
}

// An image beside the disc's folder; what it holds is the disc library's business, not the
// command line's.
const QString& discImage()
{
    static const QString image = [] {
        const QString path = QString::fromStdString(fuzzing::scratchFolder()) + "/Мой диск.ISO";
        fuzzing::writeFile(path.toStdString(), "not read here");
        return path;
    }();
    return image;
}

struct DiscForm {
    QString argument;
    QString disc; // what a run takes it for
};

// A disc's folder or image as the user or a file manager may name it.
DiscForm discForm(FuzzedDataProvider& input)
{
    const QString folder = discFolder();
    const QString image = discImage();
    const DiscForm forms[]
        = { { folder, folder }, { folder + "/", folder }, { folder + "/tracker.ini", folder },
              { QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded), folder },
              { QUrl::fromLocalFile(folder + "/tracker.ini").toString(), folder },
              { folder + "/./", folder }, { folder + "/../Мой диск", folder }, { image, image },
              { QUrl::fromLocalFile(image).toString(QUrl::FullyEncoded), image },
              { folder + "/../Мой диск.ISO", image } };
    return forms[input.ConsumeIntegralInRange<size_t>(0, std::size(forms) - 1)];
}

// Qt's options that QApplication takes, each with a value where it needs one.
QStringList qtOption(FuzzedDataProvider& input)
{
    static const char* const withValue[] = { "-platform", "-style", "--display", "-geometry",
        "-qwindowtitle", "-stylesheet", "-session" };
    static const char* const flags[] = { "-reverse", "--widgetcount" };
    if (input.ConsumeBool())
        return { flags[input.ConsumeIntegralInRange<size_t>(0, std::size(flags) - 1)] };
    const QString name
        = withValue[input.ConsumeIntegralInRange<size_t>(0, std::size(withValue) - 1)];
    // A value that does not look like an option.
    const QString value = "v" + QString::fromStdString(input.ConsumeRandomLengthString(8));
    if (input.ConsumeBool())
        return { name + "=" + value };
    return { name, value };
}

QString anyArgument(FuzzedDataProvider& input)
{
    static const char* const pieces[] = { "-h", "--help", "-v", "--version", "--bogus", "-", "--",
        "-platform", "=", "file:", "file://", "/", ".", "..", "/no/such/disc", "/no/such/disc.iso",
        "file:///no/such/disc.cue", "disc.BIN" };
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return pieces[input.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)];
    case 1:
        return discForm(input).argument;
    case 2:
        return qtOption(input).front();
    default:
        return QString::fromUtf8(input.ConsumeRandomLengthString(16));
    }
}

void checkAnswer(const CommandLine& line)
{
    switch (line.action) {
    case Action::Help:
        require(line.text.startsWith("Использование: vereskon"), "help is the help text");
        break;
    case Action::Version:
        require(line.text.startsWith("vereskon, версия "), "the version names the program");
        break;
    case Action::Fail:
        require(line.text.startsWith("vereskon: ")
                && line.text.endsWith("\nСправка: vereskon --help\n"),
            "a failure names the program and the way to help");
        break;
    case Action::Run:
        require(line.text.isEmpty(), "a run prints nothing");
        require(line.discFolder.isEmpty()
                || (QDir::isAbsolutePath(line.discFolder)
                    && QDir::cleanPath(line.discFolder) == line.discFolder
                    && (QFileInfo(line.discFolder).isDir()
                        || (QFileInfo(line.discFolder).isFile()
                            && isDiscImageName(line.discFolder)))),
            "a run's disc is none, an existing folder or an existing image, named absolutely");
        break;
    }
    if (line.action != Action::Run)
        require(line.discFolder.isEmpty(), "only a run has a disc");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        QStringList arguments { "vereskon" };
        while (input.remaining_bytes() > 0 && arguments.size() < 12)
            arguments += anyArgument(input);
        const CommandLine line = parseCommandLine(arguments);
        checkAnswer(line);
        const CommandLine again = parseCommandLine(arguments);
        require(again.action == line.action && again.discFolder == line.discFolder
                && again.text == line.text,
            "the same line gets the same answer");
        return 0;
    }
    QStringList before;
    QStringList after;
    for (int n = input.ConsumeIntegralInRange(0, 3); n > 0; --n)
        before += qtOption(input);
    for (int n = input.ConsumeIntegralInRange(0, 3); n > 0; --n)
        after += qtOption(input);
    const DiscForm disc = discForm(input);
    const QStringList arguments
        = QStringList { "vereskon" } + before + QStringList { disc.argument } + after;
    const CommandLine line = parseCommandLine(arguments);
    require(line.action == Action::Run && line.discFolder == disc.disc,
        "Qt's options around a disc's path run that disc");
    return 0;
}
