/*
 * Keeps one title for the whole process, created on first use and empty until it is set.
 */
#include "application_title.h"

namespace vereskon {

namespace {

    QString& storedTitle()
    {
        static QString title;
        return title;
    }

} // namespace

QString applicationTitle()
{
    return storedTitle();
}

void setApplicationTitle(const QString& title)
{
    storedTitle() = title;
}

} // namespace vereskon
