#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vereskon {

// SIGTERM (a logout or a shutdown), SIGINT (Ctrl+C on a terminal) and SIGHUP (a terminal
// that closes) end the program through its normal exit instead of killing it where it
// stands: every event loop ends, open dialogs included, as if cancelled, and the program
// returns from main, so the temporary files and folders it made are removed as they are at
// any end. Nothing is written on the way out. A second such signal kills it at once, should
// the way out hang.
//
// One object for the program's life, made once the application object exists.
class EndingSignals : public QObject {
public:
    EndingSignals();
    ~EndingSignals() override;

    // Whether a signal came, also where no event loop has run since, and the exit status
    // that tells it (128 + its number, as a shell reports a program that a signal ended).
    bool received();
    int exitStatus() const { return status_; }

private:
    void arrived();

    std::unique_ptr<QSocketNotifier> notifier_;
    int status_ = 0;
};

} // namespace vereskon
