#pragma once

// What the fuzz targets share: a scratch folder of the process's own for the files that the
// code under test reads from disk, and the one way a target reports a broken property.

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vereskon::fuzzing {

// A broken property is a crash, so that libFuzzer keeps the input and the run fails.
[[noreturn]] inline void broken(const char* property)
{
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline void require(bool holds, const char* property)
{
    if (!holds)
        broken(property);
}

// One folder per process, removed when it ends; parallel runs never share files.
inline const std::string& scratchFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vereskon-fuzz-XXXXXX"));
    static const std::string path = folder.path().toStdString();
    return path;
}

// Plain system calls: the targets write a file on every run.
inline void writeFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        broken("the scratch file can be written");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            broken("the scratch file can be written");
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

inline std::string_view asBytes(const uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

} // namespace vereskon::fuzzing
