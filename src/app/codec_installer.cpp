/*
 * Joins the folder and the file name as they are, so programDir must end with a separator; outside
 * Windows the function is empty.
 */
#include "codec_installer.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace vereskon {

void startCodecInstaller([[maybe_unused]] const std::string& programDir)
{
#ifdef Q_OS_WIN
    const QFileInfo installer(QString::fromStdString(programDir) + QStringLiteral("l3codecp.exe"));
    if (installer.isFile() && installer.isExecutable())
        QProcess::startDetached(installer.absoluteFilePath(), {});
#endif
}

} // namespace vereskon
