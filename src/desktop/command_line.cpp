/*
 * Turns the program's arguments into one CommandLine value and prints the answer when the player
 * is not to open. argumentsOf decodes argv; parseCommandLine checks the options first, then hands
 * the remaining arguments to discFrom, which resolves a single path through
 * discFolderFromArgument. Bad arguments come back as a Fail value, whose text answer writes to
 * standard error.
 */
#include "command_line.h"

#include "disc_argument.h"
#include "disc_source.h"

#include <QCommandLineParser>
#include <cstdio>

namespace vereskon {

namespace {

    // The options that QApplication takes for itself; the parser must know them so that it
    // neither rejects them nor takes their values for the disc's folder.
    constexpr const char* kQtOptionsWithValue[] = { "platform", "platformpluginpath",
        "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
        "display", "geometry", "style", "stylesheet" };
    constexpr const char* kQtFlags[] = { "reverse", "widgetcount" };

    const QString kHelp = QStringLiteral("help");
    const QString kVersion = QStringLiteral("version");

    void addOptions(QCommandLineParser& parser)
    {
        // By default Qt reads a single dash as a run of one-letter options, so -style would be
        // split into s, t, y, l and e. This mode makes it one long option, and -help works like
        // --help.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(QCommandLineOption(QStringList { QStringLiteral("h"), kHelp }));
        parser.addOption(QCommandLineOption(QStringList { QStringLiteral("v"), kVersion }));
        for (const char* name : kQtOptionsWithValue) {
            QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        for (const char* name : kQtFlags) {
            QCommandLineOption option(QString::fromLatin1(name));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    QString helpText()
    {
        return QStringLiteral(
            "Использование: vereskon [ПАПКА_ДИСКА]\n"
            "Проигрыватель песен диска «ВЕРЕСКОН».\n"
            "\n"
            "ПАПКА_ДИСКА — папка диска с файлом tracker.ini; можно указать и сам этот файл,\n"
            "образ диска (.iso, .cue с его .bin, .bin) и адрес file:// любого из них.\n"
            "Без неё диск ищется в папке программы, затем там, где был последний диск,\n"
            "затем среди подключённых носителей (/media, /run/media, /mnt); если диск\n"
            "не найден, программа предложит выбрать его папку.\n"
            "\n"
            "Параметры:\n"
            "  -h, --help     показать эту справку и выйти\n"
            "  -v, --version  показать версию программы и выйти\n");
    }

    QString versionText()
    {
        return QStringLiteral("vereskon, версия ") + QStringLiteral(VERESKON_VERSION) + u'\n';
    }

    CommandLine fail(const QString& message)
    {
        return { CommandLine::Action::Fail, {},
            QStringLiteral("vereskon: ") + message
                + QStringLiteral("\nСправка: vereskon --help\n") };
    }

    // The option as the user typed it: the parser reports names without their dashes.
    QString asTyped(const QString& name, const QStringList& arguments)
    {
        // Dashes and any =value are stripped before comparing: for the name foo, --foo=1 is
        // reduced to foo and --foo is returned. An argument without a dash is passed over, so a
        // folder called foo does not match.
        for (const QString& argument : arguments) {
            QString bare = argument.section(u'=', 0, 0);
            while (bare.startsWith(u'-'))
                bare.remove(0, 1);
            if (argument.startsWith(u'-') && bare == name)
                return argument.section(u'=', 0, 0);
        }
        return name;
    }

    CommandLine discFrom(const QStringList& positional)
    {
        // No path gives the default CommandLine: Run with an empty folder.
        if (positional.isEmpty())
            return {};
        if (positional.size() > 1)
            return fail(QStringLiteral("укажите одну папку диска, а не %1").arg(positional.size()));
        const QString folder = discFolderFromArgument(positional.front());
        // An empty folder means the path did not resolve. Only the wording depends on the name, so
        // the image case has to be tested before the general one.
        if (folder.isEmpty() && isDiscImageName(positional.front()))
            return fail(QStringLiteral("образ диска «%1» не найден").arg(positional.front()));
        if (folder.isEmpty())
            return fail(QStringLiteral("папка диска «%1» не найдена").arg(positional.front()));
        return { CommandLine::Action::Run, folder, {} };
    }

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // parse() only reports failure, whereas process() would print Qt's own message and exit. It
    // comes before the isSet checks, so an unknown option beside --help still fails.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return fail(QStringLiteral("неизвестный параметр «%1»")
                            .arg(asTyped(unknown.front(), arguments)));
        return fail(QStringLiteral("параметру не хватает значения"));
    }
    // Help wins over version, and both come before the paths, so --help with a missing folder
    // still prints the help.
    if (parser.isSet(kHelp))
        return { CommandLine::Action::Help, {}, helpText() };
    if (parser.isSet(kVersion))
        return { CommandLine::Action::Version, {}, versionText() };
    return discFrom(parser.positionalArguments());
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // The program's name at index 0 stays in, since the parser skips the first argument.
    for (int i = 0; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int answer(const CommandLine& line)
{
    const bool failed = line.action == CommandLine::Action::Fail;
    // The temporary UTF-8 bytes live until the end of this statement, long enough for fputs.
    std::fputs(line.text.toUtf8().constData(), failed ? stderr : stdout);
    return failed ? kUsageExitStatus : 0;
}

} // namespace vereskon
