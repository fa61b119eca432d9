// Preloaded into a program to make one of the calls of a file's replace fail, as a failing
// disc or a full quota on a network home makes it fail, and to log the calls in order:
//   FAILING_CALL=NAME:ERRNO   fdatasync, fsync, close or rename fails with that errno (a
//                             number), for files and folders under FAILING_UNDER only
//   FAILING_LOG=FILE          each call under FAILING_UNDER appends "NAME PATH" to FILE
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string pathOf(int fd)
{
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool watched(const std::string& path)
{
    const char* under = std::getenv("FAILING_UNDER");
    return under && *under && path.rfind(under, 0) == 0;
}

// Whether the call fails; logs it. errno is set for a failing call.
bool fails(const char* call, const std::string& path)
{
    if (!watched(path))
        return false;
    const int saved = errno;
    if (const char* log = std::getenv("FAILING_LOG")) {
        if (FILE* out = std::fopen(log, "a")) {
            std::fprintf(out, "%s %s\n", call, path.c_str());
            std::fclose(out);
        }
    }
    errno = saved;
    const char* failing = std::getenv("FAILING_CALL");
    const size_t length = std::strlen(call);
    if (!failing || std::strncmp(failing, call, length) != 0 || failing[length] != ':')
        return false;
    errno = std::atoi(failing + length + 1);
    return true;
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return fails("fdatasync", pathOf(fd)) ? -1 : real(fd);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    return fails("fsync", pathOf(fd)) ? -1 : real(fd);
}

int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    if (fails("close", pathOf(fd))) {
        real(fd); // the descriptor goes all the same, as after a failing close on Linux
        errno = std::atoi(std::strchr(std::getenv("FAILING_CALL"), ':') + 1);
        return -1;
    }
    return real(fd);
}

int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return fails("rename", to) ? -1 : real(from, to);
}

} // extern "C"
