#pragma once

#include <QString>
#include <QStringList>

namespace vereskon {

// What the command line asks for. It is read before any window exists, so that --help, --version
// and a mistyped line answer on a terminal without a display.
struct CommandLine {
    enum class Action {
        Run, // open the player; discFolder names the disc's folder or is empty
        Help, // print text on standard output, exit 0
        Version, // print text on standard output, exit 0
        Fail, // print text on standard error, exit 2
    };
    Action action = Action::Run;
    QString discFolder; // the folder given on the command line, absolute, or empty
    QString text; // what Help, Version and Fail print
};

// Exit status of a command line that cannot be carried out, as for other command-line tools.
inline constexpr int kUsageExitStatus = 2;

// Reads the arguments of the program (the first one is the program's own name). Qt's own
// options (-platform, -style, ...) are let through for QApplication to take.
CommandLine parseCommandLine(const QStringList& arguments);

// The arguments as the system passed them to main().
QStringList argumentsOf(int argc, char** argv);

// Answers a command line that does not open the player: prints its text where it belongs and
// gives the program's exit status.
int answer(const CommandLine& line);

} // namespace vereskon
