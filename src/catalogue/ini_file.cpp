/*
 * Reads typed values from a parsed profile file and writes booleans back to it. ReadBool rests on
 * ReadInteger, which parses what ReadString gives, and ReadString takes its text from the shared
 * snapshot. WriteBool goes past the snapshot to the file on disk and puts the edited copy in the
 * snapshot's place once it is saved.
 */
#include "ini_file.h"

#include <limits>

namespace vereskon {

namespace {

    constexpr size_t maxStringLength = 1023;

    int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Hexadecimal up to 32 bits, taken as two's complement: "$FFFFFFFF" is -1.
    std::optional<uint32_t> parseHex(std::string_view digits)
    {
        if (digits.empty())
            return std::nullopt;
        uint64_t value = 0;
        for (char c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            // The bound is checked after each digit, so value is below 2^32 before it is
            // multiplied and the 64-bit arithmetic cannot overflow.
            value = value * 16 + static_cast<uint64_t>(d);
            if (value > std::numeric_limits<uint32_t>::max())
                return std::nullopt;
        }
        return static_cast<uint32_t>(value);
    }

    std::optional<uint64_t> parseDecimal(std::string_view digits)
    {
        if (digits.empty())
            return std::nullopt;
        uint64_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<uint64_t>(c - '0');
            // This bound only keeps value from overflowing; parseProfileInteger applies the exact
            // signed range afterwards.
            if (value > uint64_t { 1 } << 32)
                return std::nullopt;
        }
        return value;
    }

} // namespace

std::optional<int32_t> parseProfileInteger(std::string_view text)
{
    // Declared out here because text becomes a view of it and is read until the function returns.
    std::string converted;
    // "0x1F" becomes "$1F". The prefix is looked for before the sign, so "-0x10" is not
    // hexadecimal and fails at the 'x', while "-$10" gives -16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        converted = "$" + std::string(text.substr(2));
        text = converted;
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && text[0] == '$') {
        const auto hex = parseHex(text.substr(1));
        if (!hex)
            return std::nullopt;
        const uint32_t bits = negative ? 0u - *hex : *hex;
        return static_cast<int32_t>(bits);
    }
    const auto dec = parseDecimal(text);
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const int64_t limit = negative ? int64_t { 1 } << 31 : (int64_t { 1 } << 31) - 1;
    if (!dec || static_cast<int64_t>(*dec) > limit)
        return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(*dec) : *dec);
}

// The path is worked out once, here, so a later change of the profile folder or subfolder does not
// move this reader.
TIniFile::TIniFile(std::string fileName)
    : fileName_(std::move(fileName))
    , path_(profilePath(fileName_))
{
}

TIniFile::TIniFile(std::string fileName, Loader loader)
    : fileName_(std::move(fileName))
    , path_(profilePath(fileName_))
    , loader_(std::move(loader))
{
}

TIniFile::~TIniFile() = default;

const ProfileFile& TIniFile::snapshot() const
{
    if (!snapshot_)
        snapshot_ = loader_ ? loader_() : ProfileFile::loadShared(path_);
    return *snapshot_;
}

std::string TIniFile::ReadString(
    std::string_view section, std::string_view key, std::string_view def) const
{
    std::string_view found;
    // found is a view of the snapshot's text or of def, and the copy is made at the return.
    if (const auto value = snapshot().value(section, key)) {
        found = *value;
    } else {
        found = def;
        while (!found.empty() && found.back() == ' ')
            found.remove_suffix(1);
    }
    return std::string(found.substr(0, maxStringLength));
}

std::vector<ProfileFile::Entry> TIniFile::ReadSectionValues(std::string_view section) const
{
    std::vector<ProfileFile::Entry> entries = snapshot().sectionValues(section);
    for (ProfileFile::Entry& entry : entries)
        entry.value = entry.value.substr(0, maxStringLength);
    return entries;
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    // The empty default does not parse as a number, so a missing key and a malformed value both
    // end at def.
    return parseProfileInteger(ReadString(section, key, {})).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    // The write starts from the file as it is now, so that nothing written by others since
    // the snapshot is lost.
    auto file = std::make_shared<ProfileFile>(ProfileFile::load(path_));
    file->setValue(section, key, value ? "1" : "0");
    try {
        file->save(path_);
    } catch (const ProfileWriteError& error) {
        throw EIniFileException(error.what());
    }
    // Reached only after a successful save; when the save fails, later reads keep the old
    // snapshot.
    snapshot_ = std::move(file);
}

} // namespace vereskon
