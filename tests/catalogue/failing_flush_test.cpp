// The store's replace when one of its calls fails, as on a failing disc or a network home
// over its quota: the failure is told and the old store stays, byte for byte. The calls are
// made to fail for real, by a library preloaded into a program that stores a list.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    const QString kOldStore = QStringLiteral("[Options]\r\nDriver=1\r\n[Selected_S]\r\n\"Old\r\n");

    struct Outcome {
        int exitCode = -1;
        QString errors;
        QByteArray store;
        QStringList files; // what the store's folder holds afterwards
        QStringList calls; // the watched calls in order, each "NAME FILE"
    };

    // Runs the probe on a store that holds kOldStore, with failingCall (NAME:ERRNO, or empty)
    // failing for the files of the store's folder.
    Outcome storeWith(const QString& failingCall)
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/config";
        QDir().mkpath(folder);
        const QString store = folder + "/song1_d.ini";
        QFile file(store);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldStore.toUtf8());
        file.close();

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", FAILING_CALLS_LIBRARY);
        env.insert("FAILING_UNDER", folder);
        env.insert("FAILING_LOG", dir.path() + "/calls");
        env.insert("FAILING_CALL", failingCall);
        // A sanitizer's runtime wants to come first; the preloaded library stands before it.
        env.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
        probe.setProcessEnvironment(env);
        probe.start(STORE_WRITE_PROBE, { store });
        EXPECT_TRUE(probe.waitForFinished(30000));

        Outcome run;
        run.exitCode = probe.exitCode();
        run.errors = QString::fromUtf8(probe.readAllStandardError());
        QFile written(store);
        if (written.open(QIODevice::ReadOnly))
            run.store = written.readAll();
        run.files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QFile log(dir.path() + "/calls");
        if (log.open(QIODevice::ReadOnly))
            run.calls = QString::fromUtf8(log.readAll())
                            .replace(folder, "")
                            .split('\n', Qt::SkipEmptyParts);
        return run;
    }

    TEST(FailingFlush, aReplaceThatRunsToItsEndFlushesTheFileThenRenamesThenFlushesTheFolder)
    {
        const Outcome run = storeWith({});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.store.contains("[Selected_S]\r\n\"Topic\r\n\"\tSong 1\r\n"));
        EXPECT_EQ(run.files, QStringList { "song1_d.ini" });
        // The file is flushed under its temporary name, the rename lands, then the folder is
        // flushed, so that the rename outlasts a crash.
        const auto first
            = [&](const char* pattern) { return run.calls.indexOf(QRegularExpression(pattern)); };
        const qsizetype flush = first("^fdatasync /song1_d\\.ini\\.[A-Za-z0-9]{6}$");
        const qsizetype rename = first("^rename /song1_d\\.ini$");
        const qsizetype folderFlush = first("^fsync $");
        EXPECT_GE(flush, 0);
        EXPECT_LT(flush, rename);
        EXPECT_LT(rename, folderFlush);
        EXPECT_GE(folderFlush, 0) << run.calls.join("; ").toStdString();
    }

    TEST(FailingFlush, everyFailingCallIsToldAndTheOldStoreStays)
    {
        struct Case {
            const char* call;
            int error;
            bool oldStoreStays; // a failing flush of the folder comes after the rename
        };
        const Case cases[] = {
            { "fdatasync", EIO, true },
            { "fdatasync", EDQUOT, true },
            { "fdatasync", ENOSPC, true },
            { "close", EDQUOT, true },
            { "rename", EXDEV, true },
            { "fsync", EIO, false },
        };
        for (const Case& c : cases) {
            const QString failing = QString("%1:%2").arg(c.call).arg(c.error);
            SCOPED_TRACE(failing.toStdString());
            const Outcome run = storeWith(failing);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.errors.contains("error: Unable to write to "))
                << run.errors.toStdString();
            if (c.oldStoreStays) {
                EXPECT_EQ(run.store.toStdString(), kOldStore.toStdString());
            }
            EXPECT_EQ(run.files, QStringList { "song1_d.ini" }) << "no temporary file stays";
        }
    }

} // namespace
} // namespace vereskon
