#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vereskon::testing {

// A scratch folder in which a test lays out discs and mount points by name.
class FolderTree {
public:
    QString path(const QString& relative = {}) const
    {
        return relative.isEmpty() ? root_.path() : root_.path() + u'/' + relative;
    }

    QString folder(const QString& relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    // A folder holding a catalogue under the given name.
    QString disc(const QString& relative, const QString& catalogueName = "tracker.ini") const
    {
        QFile catalogue(folder(relative) + u'/' + catalogueName);
        catalogue.open(QIODevice::WriteOnly);
        catalogue.write("[Main]\r\nQuantityTopics=0\r\n");
        return path(relative);
    }

private:
    QTemporaryDir root_;
};

} // namespace vereskon::testing
