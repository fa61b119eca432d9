#include "disc_store.h"

#include "atomic_file.h"
#include "profile_file.h"
#include "store_fit.h"
#include "store_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace vereskon {

namespace {

    // Moves the earlier store to the disc's place. The copy is the way across file systems;
    // the earlier file goes only once the copy is in place.
    void adopt(const QString& earlier, const QString& own)
    {
        if (!QDir().mkpath(QFileInfo(own).absolutePath()))
            return;
        if (std::rename(QFile::encodeName(earlier).constData(), QFile::encodeName(own).constData())
            == 0)
            return;
        try {
            ProfileFile::load(earlier).save(own);
        } catch (const ReportedError&) {
            return;
        }
        QFile::remove(earlier);
    }

} // namespace

std::string discStoreFolder(const std::string& identity)
{
    return std::string(store::kDiscsFolder) + '/' + identity;
}

void useStoreOfDisc(const std::string& identity, const CatalogueSongs& disc)
{
    setProfileSubfolder({});
    const QString earlier = profilePath(store::kFileName);
    setProfileSubfolder(discStoreFolder(identity));
    const QString own = profilePath(store::kFileName);
    // A kill in the middle of a replace of the disc's store left its temporary file there.
    removeLeftoverTemporaries(QFileInfo(own).absolutePath());
    if (QFileInfo::exists(own) || !QFileInfo(earlier).isFile())
        return;
    if (storeFits(earlier.toStdString(), disc))
        adopt(earlier, own);
}

QString storeInUse()
{
    return profilePath(store::kFileName);
}

} // namespace vereskon
