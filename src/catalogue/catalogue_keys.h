#pragma once

#include <charconv>
#include <string>

// Section and key names of the catalogue file, tracker.ini.
namespace vereskon::keys {

// The file in the disc's root, found there in any letter case.
inline constexpr const char* kFileName = "tracker.ini";

inline constexpr const char* kMain = "Main";
inline constexpr const char* kAudioDir = "AudioDir";
inline constexpr const char* kPictureDir = "PictureDir";
inline constexpr const char* kPictureQnt = "PictureQnt";
inline constexpr const char* kPictureName = "PictureName";
inline constexpr const char* kQuantityTopics = "QuantityTopics";

// "Topic" + t names both the [Main] key of topic t's title and topic t's own section.
inline constexpr const char* kTopic = "Topic";
inline constexpr const char* kPic0 = "Pic0";
inline constexpr const char* kQuantitySounds = "QuantitySounds";
// "SndFile" + k and "Sound" + k: sound file and title of song k of a topic.
inline constexpr const char* kSndFile = "SndFile";
inline constexpr const char* kSound = "Sound";

// What a missing text reads as; it also marks a song without a sound file.
inline constexpr const char* kError = "ERROR";
// What a missing count reads as.
inline constexpr int kMissingCount = -1;

// Built in place: the loader makes two of these for every song.
inline std::string numbered(const char* prefix, int n)
{
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, n);
    std::string name(prefix);
    name.append(digits, written.ptr);
    return name;
}

} // namespace vereskon::keys
