#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vereskon {

// Every text of the system is kept as Windows Cyrillic (CP1251) bytes; these functions are
// the one place where it meets Unicode, on the platform's codec.

QString toUnicode(std::string_view cp1251);

// Characters that CP1251 lacks become '?', never the codec's SUB byte: SUB ends the text of
// a stored list.
std::string fromUnicode(const QString& text);

// The CP1251 form of a UTF-8 text, as fromUnicode makes it; nothing where the bytes are not
// valid UTF-8. A leading byte-order mark is no character of the text.
std::optional<std::string> fromUtf8(std::string_view utf8);

// The CP1251 upper case of every byte: ASCII, Cyrillic (ё included) and the other letter
// pairs of the code page. Bytes without an upper case stay; the length is kept.
std::string ansiUpper(std::string_view text);
unsigned char ansiUpperByte(unsigned char byte);
// The upper case of each byte, for loops that fold many bytes.
const std::array<unsigned char, 256>& ansiUpperTable();

// Equal without regard to letter case, as ansiUpper folds it.
bool ansiSameText(std::string_view a, std::string_view b);

} // namespace vereskon
