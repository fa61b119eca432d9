#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vereskon::testing {

// Makes a FIFO at path. A reader that opens a FIFO blocks until a writer comes, so code that
// opens one where it expects a file would hang the test for ever.
inline bool makeFifo(const QString& path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs work and tells whether it blocked on the FIFO: when work has not returned after a few
// seconds, a writer keeps opening and closing the FIFO, which ends each blocked open of a
// reader with an empty read, so that the test fails instead of hanging.
inline bool blockedOnFifo(const QString& fifo, const std::function<void()>& work)
{
    std::atomic<bool> done = false;
    std::atomic<bool> rescued = false;
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const QByteArray path = QFile::encodeName(fifo);
        while (!done) {
            if (std::chrono::steady_clock::now() > deadline) {
                // Without a reader the open fails at once (ENXIO) and is tried again.
                const int fd = open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    rescued = true;
                    close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    work();
    done = true;
    watchdog.join();
    return rescued;
}

} // namespace vereskon::testing
