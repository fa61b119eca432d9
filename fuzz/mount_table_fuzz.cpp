// The mount table on any bytes, and on tables written as the kernel writes them: every mount
// point, whatever bytes it holds, comes back exactly once, in the table's order. The kernel
// escapes a space, a TAB, a line end and a backslash as octal; every other byte stands as it
// is.

#include "fuzz_support.h"
#include "mount_table.h"

#include <QStringList>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

std::string escaped(const std::string& field)
{
    std::string out;
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto byte = static_cast<unsigned char>(c);
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out;
}

// A field as the kernel has it: not empty, no NUL (no name holds one).
std::string field(FuzzedDataProvider& input)
{
    std::string text = input.ConsumeRandomLengthString(24);
    std::erase(text, '\0');
    return text.empty() ? std::string("x") : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw = QByteArray::fromRawData(
        reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    require(mountPointsOf(raw).size() <= raw.count('\n') + 1, "at most one point a line");

    FuzzedDataProvider input(data, size);
    QByteArray table;
    QStringList points;
    while (input.remaining_bytes() > 0) {
        std::string device = field(input);
        if (device.front() == '#') // a comment line in the table's format
            device.front() = '_';
        const std::string point = field(input);
        table += escaped(device) + ' ' + escaped(point) + ' ' + escaped(field(input))
            + " ro,nosuid 0 0\n";
        points += QString::fromLocal8Bit(point);
    }
    require(mountPointsOf(table) == points, "every mount point comes back as it is");
    return 0;
}
