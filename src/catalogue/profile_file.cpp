/*
 * Keeps an INI file as one string of bytes and answers reads through an index of offsets and views
 * into it, which is built at the first read and extended header by header as lookups need it.
 * Every edit changes the bytes and drops the index, so views returned earlier must not be used
 * after an edit. The write functions at the end each resolve the name, load the file, edit it and
 * save it. Bare names are resolved through two settings shared by the whole program; setting the
 * folder clears the subfolder, so the folder must be set first.
 */
#include "profile_file.h"

#include "ansi_text.h"
#include "atomic_file.h"
#include "bounded_read.h"
#include "file_lookup.h"
#include "profile_file_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

namespace vereskon {

using namespace profile_detail;

namespace {

    QString& folderSetting()
    {
        // The default is worked out at the first call, not at program start.
        static QString folder
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vereskon";
        return folder;
    }

    QString& subfolderSetting()
    {
        static QString subfolder;
        return subfolder;
    }

} // namespace

ProfileWriteError::ProfileWriteError(const QString& fullPath)
    : ReportedError(("Unable to write to " + fullPath).toStdString())
{
}

ProfileDamagedError::ProfileDamagedError(const QString& fullPath)
    : ReportedError(QStringLiteral("Файл %1 повреждён: он больше %2 МБ")
                        .arg(fullPath)
                        .arg(kProfileFileLimit / (1024 * 1024))
                        .toStdString())
{
}

void setProfileFolder(std::string folder)
{
    folderSetting() = QString::fromStdString(folder);
    subfolderSetting().clear();
}

void setProfileSubfolder(std::string relative)
{
    subfolderSetting() = QString::fromStdString(relative);
}

std::string profileFolder()
{
    return folderSetting().toStdString();
}

// The name is resolved anew at each call, against the settings and the folder's content at that
// moment, so one name can give different paths over time. For "Song1_D.INI" the search is for
// "song1_d.ini", and an existing "SONG1_D.INI" is taken when the lower-case file is not there.
QString profilePath(std::string_view fileName)
{
    const QString name
        = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    if (fileName.find_first_of("/\\") != std::string_view::npos)
        return name;
    const QString& sub = subfolderSetting();
    const QString folder = sub.isEmpty() ? folderSetting() : folderSetting() + '/' + sub;
    const QString lower = name.toLower();
    return folder + '/' + existingNameInAnyCase(QDir(folder), lower).value_or(lower);
}

ProfileFile::ProfileFile(std::string bytes)
    : bytes_(std::move(bytes))
{
}

// Defined here, where Index is a complete type, which unique_ptr needs in order to delete it.
ProfileFile::~ProfileFile() = default;
// The index refers into the bytes, which a move may shift when the text is short enough to
// live inside the string object; the new owner indexes them again when it is first asked.
ProfileFile::ProfileFile(ProfileFile&& other)
    : bytes_(std::move(other.bytes_))
{
    // A moved-from string has no specified content; clearing it and dropping the index leaves
    // other as a valid empty file.
    other.bytes_.clear();
    other.index_.reset();
}

ProfileFile& ProfileFile::operator=(ProfileFile&& other)
{
    bytes_ = std::move(other.bytes_);
    index_.reset();
    other.bytes_.clear();
    other.index_.reset();
    return *this;
}

ProfileFile ProfileFile::load(const QString& path)
{
    BoundedRead file = readRegularFile(path, kProfileFileLimit);
    // Only excess length is an error here. With any other outcome the bytes that were read,
    // possibly none, become the file.
    if (file.outcome == BoundedRead::Outcome::TooLong)
        throw ProfileDamagedError(QFileInfo(path).absoluteFilePath());
    return ProfileFile(std::move(file.bytes));
}

void ProfileFile::buildIndex() const
{
    index_ = std::make_unique<Index>(bytes_);
}

void ProfileFile::Index::readToNextHeader() const
{
    while (!walker.atEnd()) {
        const LineWalker::Line line = walker.next();
        const size_t i = lines.size();
        lines.push_back({ line.begin, line.end, line.next });
        const auto name = headerName(text(*source, i));
        if (!name)
            continue;
        if (!sections.empty())
            sections.back().endLine = i;
        sectionByName.add(*name, sections.size());
        // This endLine is provisional, until the next header or the end of the file settles it.
        sections.push_back({ i, i + 1, sections.size() });
        // Keeps keys parallel to sections, so that a section's number also finds its key table;
        // the table stays null until value() fills it.
        keys.emplace_back();
        return;
    }
    if (!complete && !sections.empty())
        sections.back().endLine = lines.size();
    complete = true;
}

const ProfileFile::Index::Section* ProfileFile::Index::find(std::string_view name) const
{
    // Reading key after key of one section is answered here without a table lookup.
    if (lastSection && ansiSameText(name, lastSectionName))
        return lastSection;
    for (;;) {
        const size_t* found = sectionByName.find(name);
        // A section that is found but not yet known() sends the loop on to read further, as its
        // last line may still be ahead.
        if (found && known(sections[*found])) {
            lastSection = &sections[*found];
            // The name is taken from the header in the file's own bytes, since the caller's text
            // may be gone by the next call.
            lastSectionName = *headerName(text(*source, lastSection->header));
            return lastSection;
        }
        // A section can be called missing only after the whole file has been read.
        if (!found && complete)
            return nullptr;
        readToNextHeader();
    }
}

// The reference is good until the next edit, which deletes the index.
const ProfileFile::Index& ProfileFile::index() const
{
    if (!index_)
        buildIndex();
    return *index_;
}

bool ProfileFile::hasSection(std::string_view section) const
{
    return index().find(section) != nullptr;
}

std::optional<std::string_view> ProfileFile::value(
    std::string_view section, std::string_view key) const
{
    const Index& ix = index();
    const Index::Section* sec = ix.find(section);
    if (!sec || key.empty())
        return std::nullopt;
    // The section's key table is built at the first read of one of its keys, so later keys cost
    // one lookup each. It holds the values with their quotes, which are stripped at each return.
    auto& keys = ix.keys[sec->number];
    if (!keys) {
        keys = std::make_unique<FoldTable<std::string_view>>(sec->endLine - sec->header);
        for (size_t i = sec->header + 1; i < sec->endLine; ++i) {
            if (const auto kv = keyValue(ix.text(bytes_, i)); kv && !kv->key.empty())
                keys->add(kv->key, kv->value);
        }
    }
    const std::string_view* found = keys->find(key);
    if (!found)
        return std::nullopt;
    return stripQuotes(*found);
}

std::vector<std::string_view> ProfileFile::sectionRawLines(std::string_view section) const
{
    std::vector<std::string_view> out;
    const Index& ix = index();
    if (const Index::Section* sec = ix.find(section)) {
        out.reserve(sec->endLine - sec->header - 1);
        for (size_t i = sec->header + 1; i < sec->endLine; ++i)
            out.push_back(ix.text(bytes_, i));
    }
    return out;
}

std::vector<std::string_view> ProfileFile::sectionLines(std::string_view section) const
{
    std::vector<std::string_view> out = sectionRawLines(section);
    for (std::string_view& line : out)
        line = trim(line);
    return out;
}

std::vector<std::string> ProfileFile::sectionEntries(std::string_view section) const
{
    std::vector<std::string> out;
    for (const std::string_view line : sectionLines(section)) {
        if (line.empty() || line.front() == ';')
            continue;
        // "key = v" becomes "key=v", and a line without '=' is kept as it stands, although value()
        // cannot find it.
        if (const auto kv = keyValue(line))
            out.push_back(std::string(kv->key) + '=' + std::string(kv->value));
        else
            out.emplace_back(line);
    }
    return out;
}

int32_t ProfileFile::readSection(std::string_view section, char* buffer, int32_t size) const
{
    // Two closing NULs need two bytes. A size of 1 gets a single NUL, and with 0 or less the
    // buffer is not touched.
    if (size < 2) {
        if (size == 1)
            buffer[0] = '\0';
        return 0;
    }
    const size_t room = static_cast<size_t>(size);
    size_t pos = 0;
    for (const std::string& entry : sectionEntries(section)) {
        // The 2 stands for the entry's own NUL and the one that ends the block. With size 10,
        // "a=1" fits and pos becomes 4; "bb=22" would need 4 + 5 + 2 = 11, so it is cut to "bb=2"
        // and 8 is returned. With size 11 both fit and 10 is returned.
        if (pos + entry.size() + 2 > room) {
            // The last entry is cut, to nothing when the entry before it filled the room, and
            // two NULs close the buffer.
            std::memcpy(buffer + pos, entry.data(), pos < room - 2 ? room - 2 - pos : 0);
            buffer[room - 2] = '\0';
            buffer[room - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, entry.data(), entry.size());
        pos += entry.size();
        buffer[pos++] = '\0';
    }
    // The check in the loop keeps pos at most room - 1, so this NUL has a place. An empty section
    // gives just this NUL and returns 0.
    buffer[pos] = '\0';
    return static_cast<int32_t>(pos);
}

std::vector<ProfileFile::Entry> ProfileFile::sectionValues(std::string_view section) const
{
    std::vector<Entry> out;
    const Index& ix = index();
    if (const Index::Section* sec = ix.find(section)) {
        out.reserve(sec->endLine - sec->header - 1);
        for (size_t i = sec->header + 1; i < sec->endLine; ++i) {
            // Walks the lines without building the key table, and keeps entries with equal keys.
            if (const auto kv = keyValue(ix.text(bytes_, i)); kv && !kv->key.empty())
                out.push_back({ kv->key, stripQuotes(kv->value) });
        }
    }
    return out;
}

// Replaces the bytes from from up to, but not including, to. Offsets and references taken from the
// index are stale afterwards, so callers finish with them first.
void ProfileFile::splice(size_t from, size_t to, std::string_view replacement)
{
    bytes_.replace(from, to - from, replacement);
    index_.reset();
}

void ProfileFile::ensureFinalLineEnd()
{
    // Without this a new header would join an unfinished last line, as in "x=1[b]". An empty file
    // gets no blank line at its top.
    if (!bytes_.empty() && bytes_.back() != '\r' && bytes_.back() != '\n')
        bytes_.append(lineEnd);
}

void ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const Index& ix = index();
    const Index::Section* sec = ix.find(section);
    if (!sec) {
        appendSection(section, { std::string(key) + '=' + std::string(value) });
        return;
    }
    // Starts at the header, so that in a section without entries the new key goes directly below
    // it.
    size_t last = sec->header;
    for (size_t i = sec->header + 1; i < sec->endLine; ++i) {
        const std::string_view text = ix.text(bytes_, i);
        const auto kv = keyValue(text);
        if (kv && !kv->key.empty() && ansiSameText(kv->key, key)) {
            // The key keeps the spelling it has in the file, and the text is copied before splice
            // changes the bytes it comes from.
            const std::string line = std::string(kv->key) + '=' + std::string(value) + "\r\n";
            splice(ix.lines[i].begin, ix.lines[i].next, line);
            return;
        }
        // Comment lines count as well, so a new key also goes after a comment that closes the
        // section.
        if (!trim(text).empty())
            last = i;
    }
    // A new key goes after the section's last entry, before any blank lines that follow it.
    const auto& line = ix.lines[last];
    // next equals end when the line has no line end, as the last line of a file may. Adding y=2 to
    // a file that stops after "x=1" therefore writes a line end first.
    std::string added = line.next == line.end ? std::string(lineEnd) : std::string();
    added.append(key).append("=").append(value).append(lineEnd);
    splice(line.next, line.next, added);
}

// Builds the section's new body aside and swaps it in with one splice. With "x=1", "; note", "y=2"
// in the section and "z=3" as the new line, the result is "z=3", "; note".
void ProfileFile::replaceSection(std::string_view section, const std::vector<std::string>& lines)
{
    const Index& ix = index();
    const Index::Section* sec = ix.find(section);
    if (!sec) {
        appendSection(section, lines);
        return;
    }
    std::string region;
    for (const std::string& line : lines)
        region.append(line).append(lineEnd);
    const auto& header = ix.lines[sec->header];
    // A header that is the file's last line may lack a line end, and the first new line would run
    // into it.
    if (header.next == header.end)
        region.insert(0, lineEnd);
    // Comment and blank lines keep their bytes, after the new entries.
    for (size_t i = sec->header + 1; i < sec->endLine; ++i) {
        const std::string_view text = trim(ix.text(bytes_, i));
        if (text.empty() || text.front() == ';') {
            const auto& l = ix.lines[i];
            region.append(bytes_, l.begin, l.next - l.begin);
        }
    }
    // The replaced range runs from just after the header to the start of the next header, or to
    // the end of the file for the last section.
    splice(header.next, ix.offsetOfLine(sec->endLine, bytes_.size()), region);
}

void ProfileFile::appendSection(std::string_view section, const std::vector<std::string>& lines)
{
    ensureFinalLineEnd();
    // The 2 is for the brackets. With the full size reserved, the appends below do not have to
    // reallocate.
    size_t added = section.size() + 2 + lineEnd.size();
    for (const std::string& line : lines)
        added += line.size() + lineEnd.size();
    bytes_.reserve(bytes_.size() + added);
    bytes_.append("[").append(section).append("]").append(lineEnd);
    for (const std::string& line : lines)
        bytes_.append(line).append(lineEnd);
    index_.reset();
}

bool ProfileFile::removeSection(std::string_view section)
{
    return removeSections({ std::string(section) });
}

bool ProfileFile::removeSections(const std::vector<std::string>& sections)
{
    // One walk over the lines finds the byte ranges of every copy of every section; no index
    // is built, as the removal drops it at once.
    std::vector<std::pair<size_t, size_t>> ranges;
    bool inside = false;
    for (LineWalker walker(bytes_); !walker.atEnd();) {
        const LineWalker::Line line = walker.next();
        const std::string_view text(bytes_.data() + line.begin, line.end - line.begin);
        if (const auto name = headerName(text)) {
            // Any header ends the range that is open, even one that opens another range at the
            // same place.
            if (inside)
                ranges.back().second = line.begin;
            inside = std::any_of(sections.begin(), sections.end(),
                [&](const std::string& section) { return ansiSameText(*name, section); });
            // The end of the file stands as the range's end unless a later header moves it. In a
            // 20-byte file whose last section starts at byte 10 the range is 10 to 20, and the cut
            // below keeps the first 10 bytes.
            if (inside)
                ranges.push_back({ line.begin, bytes_.size() });
        }
    }
    if (ranges.empty())
        return false;
    // The bytes that stay are copied once, however many ranges go; a section at the end of
    // the file, where lists are appended, costs no copy at all.
    if (ranges.size() == 1 && ranges.front().second == bytes_.size()) {
        bytes_.resize(ranges.front().first);
    } else {
        std::string kept;
        kept.reserve(bytes_.size());
        size_t from = 0;
        // The walk went forward, so the ranges are in ascending order and do not overlap, and
        // begin - from cannot be negative. Neighbouring ranges copy nothing between them.
        for (const auto& [begin, end] : ranges) {
            kept.append(bytes_, from, begin - from);
            from = end;
        }
        kept.append(bytes_, from, std::string::npos);
        bytes_ = std::move(kept);
    }
    index_.reset();
    return true;
}

void ProfileFile::save(const QString& path) const
{
    const QFileInfo info(path);
    // The folder must exist before the temporary file can be made beside the target; a failure of
    // either step gives the same error.
    if (!QDir().mkpath(info.absolutePath()) || !replaceFileAtomically(path, bytes_))
        throw ProfileWriteError(info.absoluteFilePath());
}

void writeProfileString(std::string_view fileName, std::string_view section, std::string_view key,
    std::string_view value)
{
    const QString path = profilePath(fileName);
    // The file is read afresh for each call, so that values saved earlier by others are kept.
    ProfileFile file = ProfileFile::load(path);
    file.setValue(section, key, value);
    file.save(path);
}

void writeProfileSection(
    std::string_view fileName, std::string_view section, const std::vector<std::string>& lines)
{
    const QString path = profilePath(fileName);
    ProfileFile file = ProfileFile::load(path);
    file.replaceSection(section, lines);
    file.save(path);
}

void deleteProfileSection(std::string_view fileName, std::string_view section)
{
    const QString path = profilePath(fileName);
    ProfileFile file = ProfileFile::load(path);
    // The result is not looked at: the file is saved even when it had no such section.
    file.removeSection(section);
    file.save(path);
}

} // namespace vereskon
