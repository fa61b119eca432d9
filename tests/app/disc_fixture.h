#pragma once

#include "ansi_text.h"
#include "profile_file.h"

#include <QDir>
#include <QFile>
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
    QString storePath() const { return root_.path() + QStringLiteral("/config/song1_d.ini"); }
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

    std::string storeBytes() const
    {
        QFile file(storePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }

    static void writeBytes(const QString& path, const std::string& bytes)
    {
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
