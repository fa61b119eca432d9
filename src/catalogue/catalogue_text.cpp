/*
 * Text without a byte above 127 reads the same as UTF-8 and as CP1251, so both functions return it
 * at once. Other text goes to fromUtf8, and where that gives nothing the input comes back
 * unchanged.
 */
#include "catalogue_text.h"

#include "ansi_text.h"

#include <algorithm>

namespace vereskon {

namespace {

    bool holdsHighBytes(const std::string& bytes)
    {
        return std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    }

} // namespace

std::string catalogueText(std::string bytes)
{
    if (!holdsHighBytes(bytes))
        return bytes;
    if (std::optional<std::string> converted = fromUtf8(bytes))
        return std::move(*converted);
    return bytes;
}

std::shared_ptr<const ProfileFile> asCatalogueText(std::shared_ptr<const ProfileFile> file)
{
    if (!holdsHighBytes(file->bytes()))
        return file;
    std::optional<std::string> converted = fromUtf8(file->bytes());
    if (!converted)
        return file;
    return std::make_shared<const ProfileFile>(std::move(*converted));
}

} // namespace vereskon
