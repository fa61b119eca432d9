#pragma once

#include "ansi_text.h"
#include "disc_identity.h"
#include "disc_store.h"
#include "profile_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

namespace vereskon::testing {

// A disc folder and a store folder of their own for each test.
class DiscFixture {
public:
    DiscFixture()
    {
        QDir(root_.path()).mkpath(QStringLiteral("disc"));
        QDir(root_.path()).mkpath(QStringLiteral("config"));
        setProfileFolder(storeFolder());
    }
    ~DiscFixture() { setProfileFolder(savedFolder_); }

    std::string discFolder() const
    {
        return (root_.path() + QStringLiteral("/disc")).toStdString();
    }
    std::string storeFolder() const
    {
        return (root_.path() + QStringLiteral("/config")).toStdString();
    }
    // The own store of the disc whose catalogue the disc folder holds now.
    QString storePath() const
    {
        return QString::fromStdString(storeFolder()) + '/' + storeSubfolder()
            + QStringLiteral("/song1_d.ini");
    }
    // Its folder, below the store folder.
    QString storeSubfolder() const
    {
        const std::string identity = discIdentity(
            fileBytes(QString::fromStdString(discFolder()) + QStringLiteral("/tracker.ini")));
        return QString::fromStdString(discStoreFolder(identity));
    }
    // The one store that earlier versions kept for every disc.
    QString earlierStorePath() const
    {
        return root_.path() + QStringLiteral("/config/song1_d.ini");
    }
    QString rootPath() const { return root_.path(); }

    // Writes the catalogue from UTF-8 text, in CP1251 with CR LF line ends.
    void writeCatalogue(const QString& utf8Text) const
    {
        QString text = utf8Text;
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        writeBytes(QString::fromStdString(discFolder()) + QStringLiteral("/tracker.ini"),
            fromUnicode(text));
    }

    void writeStore(const std::string& bytes) const { writeBytes(storePath(), bytes); }

    std::string storeBytes() const { return fileBytes(storePath()); }

    static std::string fileBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }

    static void writeBytes(const QString& path, const std::string& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QTemporaryDir root_;
    std::string savedFolder_ = profileFolder();
};

// Three topics with 2, 0 and 1 songs.
inline const char* const kSmallCatalogue = R"([Main]
AudioDir=audio\
PictureDir=pict\
PictureQnt=3
PictureName=slide
QuantityTopics=3
Topic1=Утро
Topic2=Пустая тема
Topic3=Вечер
[Topic1]
Pic0=t1.bmp
QuantitySounds=2
Sound1=Заря
SndFile1=zarya.wav
Sound2=Туман
SndFile2=tuman.wav
[Topic2]
Pic0=t2.bmp
QuantitySounds=0
[Topic3]
Pic0=t3.bmp
QuantitySounds=1
Sound1=Костёр
SndFile1=koster.wav
)";

} // namespace vereskon::testing
