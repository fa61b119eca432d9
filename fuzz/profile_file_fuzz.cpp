// The profile file: parsing any bytes, reading a value, a section and a section block, and
// the edits that the store makes, each checked against what a reader then sees.

#include "ansi_text.h"
#include "fuzz_support.h"
#include "ini_file.h"
#include "profile_file.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <vector>

using namespace vereskon;
using fuzzing::require;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view unquoted(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool hasLineEnd(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A name that a header or a key line can carry and read back as written.
bool writableName(std::string_view s, bool isKey)
{
    if (hasLineEnd(s) || trimmed(s) != s)
        return false;
    if (isKey)
        return !s.empty() && s.find('=') == std::string_view::npos && s.front() != ';'
            && s.front() != '[';
    return s.find(']') == std::string_view::npos;
}

// The block a whole-section read gives, against the section's entries: each entry and its
// NUL, one more NUL at the end; a block that does not fit is cut two bytes short of the
// buffer's end, and those two bytes are NUL.
void checkSectionBlock(const ProfileFile& file, std::string_view section, int32_t size)
{
    std::string full;
    for (const std::string& entry : file.sectionEntries(section))
        full.append(entry).push_back('\0');
    // Exactly the buffer's size, so that AddressSanitizer sees every byte written past it.
    auto buffer = std::make_unique<char[]>(static_cast<size_t>(std::max(size, 1)));
    const int32_t n = file.readSection(section, buffer.get(), size);
    const std::string_view got(buffer.get(), static_cast<size_t>(std::max(n, 0)));
    if (size == 0) {
        require(n == 0, "a buffer of 0 bytes gets nothing");
    } else if (size == 1) {
        require(n == 0 && buffer[0] == '\0', "a buffer of 1 byte gets an empty text");
    } else if (full.size() + 1 <= static_cast<size_t>(size)) {
        require(
            got == full && buffer[static_cast<size_t>(n)] == '\0', "a block that fits is whole");
    } else {
        require(n == size - 2, "a cut block reports size - 2");
        require(got == std::string_view(full).substr(0, static_cast<size_t>(n)),
            "a cut block is the block's beginning");
        require(buffer[static_cast<size_t>(size - 2)] == '\0'
                && buffer[static_cast<size_t>(size - 1)] == '\0',
            "a cut block ends in two NULs");
    }
}

// The first entry of a key, as a whole-section read lists it, is the value a key read gives.
void checkValuesAgreeWithEntries(const ProfileFile& file, std::string_view section)
{
    std::vector<std::string> seen;
    for (const std::string& entry : file.sectionEntries(section)) {
        const size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        const std::string key = entry.substr(0, eq);
        if (std::any_of(seen.begin(), seen.end(),
                [&](const std::string& k) { return ansiSameText(k, key); }))
            continue;
        seen.push_back(key);
        const auto value = file.value(section, key);
        require(value && *value == unquoted(std::string_view(entry).substr(eq + 1)),
            "a key's value is its first entry's");
    }
}

// An edit changes what it names and nothing that a reader of another key sees.
void checkEdits(const ProfileFile& original, FuzzedDataProvider& input)
{
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string otherSection = input.ConsumeRandomLengthString(16);
    const std::string otherKey = input.ConsumeRandomLengthString(16);
    if (!writableName(section, false) || !writableName(key, true) || hasLineEnd(value))
        return;
    const bool sameSection = ansiSameText(section, otherSection);
    const bool sameKey = sameSection && ansiSameText(key, otherKey);
    const auto otherBefore = original.value(otherSection, otherKey);

    ProfileFile edited(original.bytes());
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        edited.setValue(section, key, value);
        const ProfileFile reread(edited.bytes());
        const auto got = reread.value(section, key);
        require(got && *got == unquoted(trimmed(value)), "a written value reads back");
        if (!sameKey)
            require(reread.value(otherSection, otherKey) == otherBefore,
                "writing a value leaves other keys alone");
        break;
    }
    case 1: {
        edited.replaceSection(section, { key + '=' + std::string(trimmed(value)) });
        const ProfileFile reread(edited.bytes());
        const auto got = reread.value(section, key);
        require(got && *got == unquoted(trimmed(value)), "a replaced section holds its lines");
        if (!sameSection)
            require(reread.value(otherSection, otherKey) == otherBefore,
                "replacing a section leaves other sections alone");
        break;
    }
    default: {
        edited.removeSection(section);
        const ProfileFile reread(edited.bytes());
        require(!reread.hasSection(section), "a removed section is gone, every copy of it");
        if (!sameSection)
            require(reread.value(otherSection, otherKey) == otherBefore,
                "removing a section leaves other sections alone");
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const auto bufferSize = input.ConsumeIntegralInRange<int32_t>(0, 64);
    const std::string bytes = input.ConsumeRandomLengthString(4096);
    const ProfileFile file(bytes);

    if (const auto value = file.value(section, key)) {
        require(!hasLineEnd(*value), "a value stays on its line");
        (void)parseProfileInteger(*value);
    }
    for (const std::string_view line : file.sectionLines(section))
        require(!hasLineEnd(line) && trimmed(line) == line, "section lines are trimmed lines");
    checkSectionBlock(file, section, bufferSize);
    checkValuesAgreeWithEntries(file, section);
    checkEdits(file, input);
    return 0;
}
