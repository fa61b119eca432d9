#pragma once

#include <string>

// Section and key names of the selection store, song1_d.ini.
namespace vereskon::store {

// The file, named without a folder so that it lives in the profile folder. Start-up tests
// the first run and loads through the first spelling, every other call uses the second;
// both reach one file.
inline constexpr const char* kFileName = "song1_d.ini";
inline constexpr const char* kFileNameCapitalised = "Song1_d.ini";

// The folder of the profile folder that holds each disc's own folder, named by its identity.
inline constexpr const char* kDiscsFolder = "discs";

inline constexpr const char* kOptions = "Options";
inline constexpr const char* kDriver = "Driver";

inline constexpr const char* kSelected = "Selected";
inline constexpr const char* kNotSelected = "NotSelected";

// A list N lives in section N + "_S" (its lines) and N + "_F" (its attached names).
inline constexpr const char* kLinesSuffix = "_S";
inline constexpr const char* kNamesSuffix = "_F";

inline std::string linesSection(const std::string& list)
{
    return list + kLinesSuffix;
}

inline std::string namesSection(const std::string& list)
{
    return list + kNamesSuffix;
}

} // namespace vereskon::store
