#pragma once

#include "reported_error.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vereskon {

// A profile file that could not be written; the message names the file's full path, so that
// the user learns where it lives. The message is UTF-8, as every message on its way to the
// error box.
class ProfileWriteError : public ReportedError {
public:
    explicit ProfileWriteError(const QString& fullPath);
};

// A profile file longer than any file of the program grows (kProfileFileLimit): it is
// refused as damaged, with its full path, and left as it is.
class ProfileDamagedError : public ReportedError {
public:
    explicit ProfileDamagedError(const QString& fullPath);
};

// The folder that holds profile files named without a directory (the selection store).
// Defaults to the user's configuration folder + "/vereskon".
//
// Paths of files are kept as the platform names them: a QString, or its UTF-8 form in a
// std::string (Qt's own form of local file names). They are never CP1251 text: a user folder
// in Cyrillic, or in any other script, must reach its own file and be shown as it is.
void setProfileFolder(std::string folder);
std::string profileFolder();

// The folder below the profile folder that bare names reach from now on: the own folder of
// the disc in play, whose store they name. Empty (as every setProfileFolder leaves it): the
// profile folder itself.
void setProfileSubfolder(std::string relative);

// The file that a profile name means. A name without '/' or '\' lives in the profile folder
// (in its subfolder, where one is set):
// every spelling of it reaches one file, the one of that name in any letter case that is
// there (the lower-case spelling first), or a new one spelt in lower case. Any other name is
// a path and is used as it stands.
QString profilePath(std::string_view fileName);

// The text of one INI file, parsed once, read and edited in memory, written atomically.
//
// Sections and keys are matched without regard to letter case; the first of duplicates wins.
// Lines end at CR LF, LF or CR. Lines before the first header belong to no section. Edits
// touch only the lines they change and write CR LF line ends; every other byte stays.
class ProfileFile {
public:
    explicit ProfileFile(std::string bytes = {});
    ~ProfileFile();
    ProfileFile(ProfileFile&& other);
    ProfileFile& operator=(ProfileFile&& other);

    // A missing or unreadable file reads as an empty one, and so does anything that is not a
    // regular file: opening a FIFO would wait for a writer for ever. A file beyond the bound
    // throws ProfileDamagedError.
    static ProfileFile load(const QString& path);
    // The same text, shared with any other reader that still holds a copy of the file read
    // while it was as it is now: readers of one unchanged file read and index it once.
    static std::shared_ptr<const ProfileFile> loadShared(const QString& path);

    const std::string& bytes() const { return bytes_; }

    // --- reading -----------------------------------------------------------------------

    // The value of a key: trimmed, one pair of matching quotes removed. Nothing for a
    // missing section or key, a line without '=' and the empty key.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Every entry of the section that value() can find, in file order, each as value() gives
    // it: for a reader that takes many keys of one section in one walk over its lines. Of
    // entries with equal keys the first is the one value() gives.
    struct Entry {
        std::string_view key;
        std::string_view value;
    };
    std::vector<Entry> sectionValues(std::string_view section) const;

    // The section's entries as a whole-section read gives them: every line trimmed, comment
    // and blank lines left out, blanks around '=' removed; quotes stay.
    std::vector<std::string> sectionEntries(std::string_view section) const;

    // The entries as a block in buffer: each entry ends in NUL and one more NUL ends the
    // block. Returns the bytes before that last NUL. When the block does not fit, the last
    // entry is cut, two NULs close the buffer and size - 2 is returned.
    int32_t readSection(std::string_view section, char* buffer, int32_t size) const;

    // Every line of the section in order, trimmed, blank and comment lines included.
    std::vector<std::string_view> sectionLines(std::string_view section) const;
    // Every line of the section in order exactly as it stands, without its line end: the raw
    // text for a caller that keeps a format of its own there, where blanks may be data.
    std::vector<std::string_view> sectionRawLines(std::string_view section) const;

    bool hasSection(std::string_view section) const;

    // --- editing -----------------------------------------------------------------------

    // Replaces the key's value in place, or adds the key after the section's last entry,
    // or appends a new section at the end.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // Makes the section hold exactly these lines (each written as it stands) after its
    // header; its comment lines stay. A missing section is appended at the end.
    void replaceSection(std::string_view section, const std::vector<std::string>& lines);

    // Appends a section at the end without looking for one of that name: for a caller that
    // has just removed every copy of it.
    void appendSection(std::string_view section, const std::vector<std::string>& lines);

    // Removes every section of that name with all its lines, so that no later copy comes to
    // light. False when there is none.
    bool removeSection(std::string_view section);
    // The same for several sections at once, in one walk over the file; false when none of
    // them is there.
    bool removeSections(const std::vector<std::string>& sections);

    // Replaces the file atomically (replaceFileAtomically): a temporary file beside it,
    // flushed, renamed, the folder flushed. The folder is created when missing. Throws
    // ProfileWriteError, the failure of any of these steps, a failed flush included.
    void save(const QString& path) const;

private:
    struct Index;
    void buildIndex() const;
    void splice(size_t from, size_t to, std::string_view replacement);
    void ensureFinalLineEnd();
    const Index& index() const;

    std::string bytes_;
    mutable std::unique_ptr<Index> index_; // built on first use, dropped by every edit
};

// One call, one atomic write of the named file, as the platform's profile functions do it.
void writeProfileString(std::string_view fileName, std::string_view section, std::string_view key,
    std::string_view value);
void writeProfileSection(
    std::string_view fileName, std::string_view section, const std::vector<std::string>& lines);
// Deleting in a missing file creates it empty.
void deleteProfileSection(std::string_view fileName, std::string_view section);

} // namespace vereskon
