// Times a program from fork to the first map of its window, as the X server sees it.
//
// Usage: startup_timer program [argument...]
//
// The timer listens for MapNotify on the root window (SubstructureNotify) before it forks,
// so no map can slip past it, and blocks on the connection until the event arrives: no
// polling loop adds its own delay to the figure. The first top-level window that is not
// override-redirect and whose _NET_WM_PID names the child ends the wait. The child is then
// ended with SIGTERM and reaped. Prints the milliseconds on stdout; exits 1 when no window
// came within 20 s or the child died first.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUpAfter = std::chrono::seconds(20);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

// The process that the window says it belongs to, when it says so.
std::optional<uint32_t> windowPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto cookie = xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

pid_t start(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

// Waits for the map of the child's window. The wait sleeps on two descriptors: the X
// connection, which wakes it for every event, and the child's pidfd, which wakes it when
// the child dies without a window.
bool waitForMap(xcb_connection_t* c, pid_t child, xcb_atom_t pidAtom, Clock::time_point started)
{
    const int childFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    pollfd fds[] = { { xcb_get_file_descriptor(c), POLLIN, 0 }, { childFd, POLLIN, 0 } };
    const auto closeChildFd = [&] {
        if (childFd >= 0)
            close(childFd);
    };
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const Reply<xcb_generic_event_t> owned(event);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->override_redirect)
                continue;
            const auto pid = windowPid(c, map->window, pidAtom);
            if (!pid || *pid == static_cast<uint32_t>(child)) {
                closeChildFd();
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            kGiveUpAfter - (Clock::now() - started));
        const int ready = left.count() > 0 ? poll(fds, 2, static_cast<int>(left.count())) : 0;
        const bool failed = ready < 0 && errno != EINTR;
        if (ready == 0 || failed || xcb_connection_has_error(c) || (fds[1].revents & POLLIN)) {
            closeChildFd();
            return false;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [argument...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_timer: cannot open the display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const auto cookie
        = xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    // Checked, so that the selection is in force before the child can map anything.
    if (const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie)); error) {
        std::fprintf(stderr, "startup_timer: cannot watch the root window\n");
        return 2;
    }

    const Clock::time_point started = Clock::now();
    const pid_t child = start(argv + 1);
    const bool mapped = child > 0 && waitForMap(c, child, pidAtom, started);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(c);
    if (!mapped) {
        std::fprintf(stderr, "startup_timer: %s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%.2f\n", ms);
    return 0;
}
