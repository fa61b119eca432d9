#include "desktop_identity.h"

#include "program_identity.h"

#include <QGuiApplication>
#include <QIcon>

namespace vereskon {

void setUpDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

void giveWindowsTheirIcon()
{
    // The icon travels inside the program, so a program run from its build folder or from a
    // disc shows it too; PNG needs no image plug-in. The window carries every size it is
    // given, decoded, for as long as it lives: only those that window frames, task bars and
    // switchers draw are given.
    QIcon icon;
    for (const int size : { 16, 24, 32, 48 })
        icon.addFile(QStringLiteral(":/vereskon/icons/%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
}

} // namespace vereskon
