#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace vereskon {

// The one place where errors meet the user: a modal box with a stop icon and OK, titled with
// the application title. A report is posted to run after the handler that raised it has
// returned, because Qt does not re-enter a timer's slot: a box opened inside the play timer's
// handler would stop playback for as long as it is open. Errors raised while a box is open
// are folded into it, so a run of unplayable files never piles up boxes.
class ErrorReport {
public:
    using Presenter = std::function<void(const QString& text)>;

    // The text shown for a message: a full stop is appended when the last character's code
    // is higher than that of the full stop.
    static QString withFullStop(const QString& message);

    // Posts the report of one error; messages are UTF-8.
    static void post(const char* message);
    static void post(const QString& message);

    // Tests replace the modal box; an empty presenter restores it.
    static void setPresenter(Presenter presenter);
};

// Runs a handler that Qt calls: no exception ever crosses into Qt.
template <class Handler> void guarded(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        ErrorReport::post(error.what());
    } catch (...) {
        ErrorReport::post("Unknown error");
    }
}

} // namespace vereskon
