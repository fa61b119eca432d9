// The disc image reader on any image: ISO 9660 volume descriptors, path tables and directory
// records (primary, Joliet, Rock Ridge), or a CUE sheet and the raw BIN it names.
//
// The input's first byte says which: even, an ISO file whose bytes from sector 16 on are the
// rest of the input (the sectors before it hold nothing a reader looks at); odd, a CUE sheet up
// to the first NUL and a BIN of raw 2352-byte frames from frame 16 on.
//
// Properties: an image that opens has a tree of entries with shown names (no "/", no ";1"
// version, never "." or ".."); every file found there opens at its path with the size its
// entry gives; a read never gives more than asked nor past the end, and the same bytes each
// time; whatever a catalogue writes, the path found stays inside the image.

#include "disc_source.h"
#include "fuzz_support.h"
#include "image_medium.h"

#include <QSet>
#include <QString>
#include <string>
#include <vector>

using namespace vereskon;
using fuzzing::require;

namespace {

constexpr size_t kLeadingSectors = 16;

std::string scratch(const char* name)
{
    return fuzzing::scratchFolder() + "/" + name;
}

// Writes the image the input describes; returns the path to open.
std::string writeImage(std::string_view input)
{
    const bool cue = !input.empty() && (input[0] & 1);
    if (!input.empty())
        input.remove_prefix(1);
    if (!cue) {
        fuzzing::writeFile(
            scratch("disc.iso"), std::string(kLeadingSectors * 2048, '\0') + std::string(input));
        return scratch("disc.iso");
    }
    const size_t end = input.find('\0');
    const std::string_view sheet = input.substr(0, end);
    const std::string_view frames
        = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    fuzzing::writeFile(
        scratch("disc.bin"), std::string(kLeadingSectors * 2352, '\0') + std::string(frames));
    fuzzing::writeFile(scratch("disc.cue"), sheet);
    return scratch("disc.cue");
}

void checkName(const QString& name)
{
    require(!name.isEmpty() && !name.contains(u'/'), "a shown name is a name");
    require(name != u"." && name != u"..", "the folder's own records are not entries");
    const qsizetype version = name.lastIndexOf(u';');
    bool digits = false;
    if (version > 0)
        name.mid(version + 1).toUInt(&digits);
    require(!digits, "a primary name's version is not shown");
}

void checkFile(const DiscSource& disc, const std::string& path, const ImageEntry& entry)
{
    const OpenedFile opened = disc.open(path);
    require(opened.file != nullptr, "a file of the tree opens at its path");
    require(opened.file->size() == entry.size, "a file has the size of its entry");
    const uint64_t size = opened.file->size();
    std::string first(4096, '\0'), again(4096, '\0');
    const uint64_t offset = size > 3000 ? size - 3000 : 0;
    const size_t got = opened.file->readAt(offset, first.data(), first.size());
    require(got <= first.size() && offset + got <= size, "a read stays inside the file");
    require(opened.file->readAt(offset, again.data(), again.size()) == got && first == again,
        "a read gives the same bytes each time");
    char byte = 0;
    require(opened.file->readAt(size, &byte, 1) == 0, "nothing is read past the end");
}

// Walks the tree as the program would find it, by the shown names.
void walk(ImageMedium& medium, const DiscSource& disc, const std::string& raw,
    const std::string& shown, int depth, int& budget)
{
    const auto entries = medium.list(raw);
    if (!entries)
        return;
    // A damaged directory may name a file twice: its path then reaches the first of them.
    QSet<QString> seen;
    for (const ImageEntry& entry : *entries) {
        if (--budget < 0)
            return;
        checkName(entry.name);
        const std::string path = shown + '/' + entry.name.toStdString();
        const bool first = !seen.contains(entry.name);
        seen.insert(entry.name);
        if (!entry.directory && first)
            checkFile(disc, path, entry);
        else if (depth < 4)
            walk(medium, disc, raw + entry.raw + '/', path, depth + 1, budget);
    }
}

} // namespace

// The libraries leave a little behind on a damaged image: the ISO 9660 library the sector
// buffer of a directory it fails to read (2 KB, once per directory of an open image, as the
// reader lists each directory once), the CUE sheet reader a copy of a line it gives up on.
// Their leaks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:iso9660_fs_readdir\nleak:libcdio.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string image = writeImage(fuzzing::asBytes(data, size));
    std::shared_ptr<DiscSource> disc;
    std::unique_ptr<ImageMedium> medium;
    try {
        disc = openDisc(image);
        medium = openImageMedium(image);
    } catch (const DiscError& error) {
        require(std::string(error.what()).find("disc.") != std::string::npos,
            "a refusal names the image");
        return 0;
    }
    int budget = 200;
    walk(*medium, *disc, "/", disc->location(), 0, budget);
    for (const char* written : { "tracker.ini", "audio\\..\\..\\..\\etc\\passwd", "\\AUDIO\\A1.WAV",
             "D:\\pict\\slide1.bmp" }) {
        const std::string found = disc->find(QString::fromLatin1(written));
        require(found.compare(0, disc->location().size() + 1, disc->location() + '/') == 0,
            "a path found stays inside the image");
    }
    return 0;
}
