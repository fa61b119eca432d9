#pragma once

#include "profile_file.h"
#include "reported_error.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vereskon {

// A write to a profile file failed: "Unable to write to " and the file's full path.
class EIniFileException : public ReportedError {
public:
    using ReportedError::ReportedError;
};

// The profile-file reader that the rest of the system uses on the catalogue and the store.
//
// The file is parsed at the first read and that snapshot serves every later read, so that
// building a large tree key by key costs one parse; the reader's own writes refresh it.
// Reads never fail: a missing file, section or key gives the default.
class TIniFile {
public:
    using Loader = std::function<std::shared_ptr<const ProfileFile>()>;

    explicit TIniFile(std::string fileName);
    // A reader whose file is read by loader, at the first read and after each release: for a
    // file that does not lie in this computer's file system, such as the catalogue of a disc
    // image.
    TIniFile(std::string fileName, Loader loader);
    ~TIniFile();

    // The name as given; a bare name means a file of the profile folder.
    const std::string& FileName() const { return fileName_; }

    // At most 1023 characters; a longer value is cut. The default loses trailing blanks.
    std::string ReadString(
        std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal with an optional sign, or hexadecimal after "$" (or "0x"/"0X" in a value of
    // more than two characters); anything else gives the default.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Every entry of the section in file order, each value as ReadString gives it; of equal
    // keys the first is the one ReadString reads. The texts live as long as the snapshot:
    // until the next write or release.
    std::vector<ProfileFile::Entry> ReadSectionValues(std::string_view section) const;

    // Drops the parsed file; the next read parses it again. For a reader kept for the
    // program's life and read only at its start.
    void releaseSnapshot() { snapshot_.reset(); }

    // Writes "1" or "0". Throws EIniFileException.
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    const ProfileFile& snapshot() const;

    std::string fileName_;
    QString path_;
    Loader loader_;
    mutable std::shared_ptr<const ProfileFile> snapshot_;
};

// The integer rule of ReadInteger on a bare text.
std::optional<int32_t> parseProfileInteger(std::string_view text);

} // namespace vereskon
