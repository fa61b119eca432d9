#pragma once

#include "reported_error.h"

#include <QString>
#include <exception>
#include <functional>
#include <new>

namespace vereskon {

// The one place where errors meet the user: a modal box with a stop icon and OK, titled with
// the application title. A report is posted to run after the handler that raised it has
// returned, because Qt does not re-enter a timer's slot: a box opened inside the play timer's
// handler would stop playback for as long as it is open. Errors raised while a box is open
// are folded into it, so a run of unplayable files never piles up boxes; those raised for a
// few seconds after it is closed wait for the next box, so that a run of failures does not
// bring a box back at once and the user can reach the menu, Stop and Exit.
class ErrorReport {
public:
    using Presenter = std::function<void(const QString& text)>;

    // The text shown for a message: a full stop is appended when the last character's code
    // is higher than that of the full stop.
    static QString withFullStop(const QString& message);

    // Posts the report of one error; messages are UTF-8.
    static void post(const char* message);
    static void post(const QString& message);

    // The report of an exception that is not one of the program's own: its text was written
    // for developers, often in English, so it goes to the debug output and the user reads a
    // message of the program's own.
    static void postUnexpected(const char* detail);
    static void postOutOfMemory();

    // Tests replace the modal box; an empty presenter restores it. Either ends a quiet time.
    static void setPresenter(Presenter presenter);
};

// Runs a handler that Qt calls: no exception ever crosses into Qt.
template <class Handler> void guarded(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const ReportedError& error) {
        ErrorReport::post(error.what());
    } catch (const std::bad_alloc&) {
        ErrorReport::postOutOfMemory();
    } catch (const std::exception& error) {
        ErrorReport::postUnexpected(error.what());
    } catch (...) {
        ErrorReport::postUnexpected("an exception of an unknown type");
    }
}

} // namespace vereskon
