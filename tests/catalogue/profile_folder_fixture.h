#pragma once

#include "profile_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/resource.h>

// Paths in failure messages as text, not as 16-bit units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vereskon::testing {

// Each test gets a profile folder of its own and puts the previous one back afterwards.
class ProfileFolderTest : public ::testing::Test {
protected:
    ProfileFolderTest() { setProfileFolder(folder().toStdString()); }
    ~ProfileFolderTest() override { setProfileFolder(saved_); }

    QString folder() const { return dir_.path() + QStringLiteral("/profiles"); }
    QString pathOf(const QString& name) const { return dir_.path() + '/' + name; }

    static void writeBytes(const QString& path, const std::string& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    static std::string readBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }

private:
    QTemporaryDir dir_;
    std::string saved_ = profileFolder();
};

// Makes every write of more than a few bytes fail, also for root, whom file permissions do not
// stop: the kernel refuses to grow any file of this process beyond the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_ {};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace vereskon::testing
