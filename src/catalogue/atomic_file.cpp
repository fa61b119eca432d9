#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vereskon {

namespace {

    class Descriptor {
    public:
        explicit Descriptor(int fd)
            : fd_(fd)
        {
        }
        ~Descriptor()
        {
            if (fd_ >= 0)
                ::close(fd_);
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        int get() const { return fd_; }
        bool valid() const { return fd_ >= 0; }
        // Closes now, so that an error that shows only at the close is seen.
        bool close()
        {
            const int fd = fd_;
            fd_ = -1;
            return ::close(fd) == 0;
        }

    private:
        int fd_;
    };

    // The letters of a temporary file's name; the pattern that finds leftovers is built on it.
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kRandomLength = 6;

    QByteArray temporaryName(const QByteArray& finalName)
    {
        QByteArray name = finalName + '.';
        for (int i = 0; i < kRandomLength; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        return name;
    }

    // The file a write replaces: the end of a chain of symbolic links, so that a link the user
    // made stays a link.
    QString finalPath(const QString& path)
    {
        QString target = path;
        for (int hops = 0; hops < 40; ++hops) {
            const QFileInfo info(target);
            if (!info.isSymLink())
                break;
            target = info.symLinkTarget();
        }
        return QFileInfo(target).absoluteFilePath();
    }

    bool writeAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // The new file's permissions are the old file's; a new one gets what the umask leaves.
    bool keepPermissions(int fd, const QByteArray& finalName)
    {
        struct stat old { };
        if (::stat(finalName.constData(), &old) != 0)
            return true;
        return ::fchmod(fd, old.st_mode & 07777) == 0;
    }

    bool flushFolder(const QByteArray& folder)
    {
        Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.valid())
            return false;
        if (::fsync(dir.get()) == 0)
            return true;
        // A file system that cannot flush a folder keeps its renames its own way.
        return errno == EINVAL || errno == EOPNOTSUPP;
    }

    // The temporary file, made so that no other file of that name is taken over, and locked
    // while it is written so that removeLeftoverTemporaries leaves it alone.
    int createTemporary(const QByteArray& finalName, QByteArray& name)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = temporaryName(finalName);
            const int fd = ::open(
                name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::flock(fd, LOCK_EX);
                return fd;
            }
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }

} // namespace

bool replaceFileAtomically(const QString& path, std::string_view bytes)
{
    const QString target = finalPath(path);
    const QByteArray finalName = QFile::encodeName(target);
    QByteArray name;
    Descriptor file(createTemporary(finalName, name));
    if (!file.valid())
        return false;
    // The flush is where a full quota on a network home or a failing disc is learnt: the
    // write itself only filled the cache.
    const bool written = keepPermissions(file.get(), finalName)
        && writeAll(file.get(), bytes.data(), bytes.size()) && ::fdatasync(file.get()) == 0;
    if (!file.close() || !written || ::rename(name.constData(), finalName.constData()) != 0) {
        ::unlink(name.constData());
        return false;
    }
    // Until the folder is flushed a crash may bring back the old file. Should that flush
    // fail the new bytes are already in place, and the failure is told all the same.
    return flushFolder(QFile::encodeName(QFileInfo(target).absolutePath()));
}

void removeLeftoverTemporaries(const QString& folder)
{
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.(ini|conf)\\.[A-Za-z0-9]{%1}$").arg(kRandomLength),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!pattern.match(entry).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(dir.filePath(entry));
        Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st { };
        if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A program that still writes it holds its lock; a killed one held it no longer.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(name.constData());
    }
}

} // namespace vereskon
