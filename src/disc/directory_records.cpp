#include "directory_records.h"

namespace vereskon {

namespace {

    constexpr std::size_t kSector = 2048;
    constexpr std::size_t kFixedPart = 33; // the record up to its name

    uint32_t littleEndian32(std::string_view bytes, std::size_t at)
    {
        uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= uint32_t { static_cast<unsigned char>(bytes[at + i]) } << (8 * i);
        return value;
    }

    // The system use entries: signature, length (4 at least), version, data.
    bool systemUseSound(std::string_view area)
    {
        std::size_t at = 0;
        while (area.size() - at >= 4) {
            const auto length = static_cast<unsigned char>(area[at + 2]);
            if (length == 0 && area[at] == 0)
                return true; // padding
            if (length < 4 || length > area.size() - at)
                return false;
            const std::string_view entry = area.substr(at, length);
            // A continuation area: its block, offset and length; it must lie inside a sector.
            if (entry.substr(0, 2) == "CE") {
                if (length < 28)
                    return false;
                const uint64_t offset = littleEndian32(entry, 12);
                const uint64_t size = littleEndian32(entry, 20);
                if (offset + size > kSector)
                    return false;
            }
            at += length;
        }
        return true;
    }

    bool recordSound(std::string_view record)
    {
        const auto nameLength = static_cast<unsigned char>(record[32]);
        if (kFixedPart + nameLength > record.size())
            return false;
        // The name is followed by a pad byte when its length is even.
        std::size_t systemUse = kFixedPart + nameLength + (nameLength % 2 == 0 ? 1 : 0);
        if (systemUse > record.size())
            systemUse = record.size();
        return systemUseSound(record.substr(systemUse));
    }

} // namespace

bool directoryRecordsSound(std::string_view extent)
{
    for (std::size_t sector = 0; sector < extent.size(); sector += kSector) {
        const std::string_view bytes = extent.substr(sector, kSector);
        std::size_t at = 0;
        while (at < bytes.size()) {
            const auto length = static_cast<unsigned char>(bytes[at]);
            if (length == 0)
                break; // the rest of the sector is padding
            if (length < kFixedPart + 1 || length > bytes.size() - at)
                return false;
            if (!recordSound(bytes.substr(at, length)))
                return false;
            at += length;
        }
    }
    return true;
}

} // namespace vereskon
