#include "mount_table.h"

#include <QFile>

namespace vereskon {

namespace {

    bool isOctalDigit(char c)
    {
        return c >= '0' && c <= '7';
    }

    QByteArray decodeEscapes(const QByteArray& field)
    {
        QByteArray decoded;
        decoded.reserve(field.size());
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1])
                && isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
                decoded += static_cast<char>(field.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                decoded += field[i];
            }
        }
        return decoded;
    }

    // The fields of a line: the table separates them by spaces and TABs only. Any other byte,
    // a CR or a form feed in a disc's label among them, stands in the table as it is.
    QList<QByteArray> fieldsOf(const QByteArray& line)
    {
        QList<QByteArray> fields;
        qsizetype start = -1;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const bool separator = i == line.size() || line[i] == ' ' || line[i] == '\t';
            if (separator && start >= 0) {
                fields += line.mid(start, i - start);
                start = -1;
            } else if (!separator && start < 0) {
                start = i;
            }
        }
        return fields;
    }

} // namespace

QStringList mountPointsOf(const QByteArray& mountTable)
{
    QStringList points;
    for (const QByteArray& line : mountTable.split('\n')) {
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.size() >= 2 && !fields[0].startsWith('#'))
            points += QString::fromLocal8Bit(decodeEscapes(fields[1]));
    }
    return points;
}

QStringList readMountPoints(const QString& path)
{
    QFile table(path);
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // The kernel's table reports a size of 0: read it to its end rather than by its size.
    return mountPointsOf(table.readAll());
}

} // namespace vereskon
