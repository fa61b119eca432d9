// The CP1251 conversion and letter case: the input is read once as CP1251 bytes and once as
// UTF-16 text.

#include "ansi_text.h"
#include "fuzz_support.h"

#include <QString>
#include <cstring>
#include <string>

using namespace vereskon;
using fuzzing::require;

namespace {

// Every byte of the code page has a character of its own, so bytes survive the way to
// Unicode and back unchanged; the letter case keeps the length and settles at once.
void checkBytes(std::string_view bytes)
{
    const QString text = toUnicode(bytes);
    require(static_cast<size_t>(text.size()) == bytes.size(), "one character per byte");
    require(fromUnicode(text) == bytes, "bytes come back from Unicode unchanged");

    const std::string upper = ansiUpper(bytes);
    require(upper.size() == bytes.size(), "upper case keeps the length");
    require(ansiUpper(upper) == upper, "upper case of an upper-case text is itself");
    require(ansiSameText(bytes, upper), "a text is the same text as its upper case");
}

// Arbitrary Unicode, unpaired surrogates included: one byte per character, a character that
// the code page lacks becomes '?', and nothing else turns into SUB, which ends a stored list.
void checkText(const QString& text)
{
    const std::string bytes = fromUnicode(text);
    qsizetype at = 0;
    for (const char byte : bytes) {
        require(at < text.size(), "no more bytes than characters");
        const bool pair
            = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const QStringView character = QStringView(text).mid(at, pair ? 2 : 1);
        at += character.size();
        const QString back = toUnicode(std::string_view(&byte, 1));
        require(back == character || byte == '?', "each character is kept or becomes '?'");
    }
    require(at == text.size(), "no fewer bytes than characters");
}

void checkComparison(std::string_view a, std::string_view b)
{
    require(ansiSameText(a, b) == (ansiUpper(a) == ansiUpper(b)),
        "same text exactly when the upper cases are equal");
    require(ansiSameText(a, b) == ansiSameText(b, a), "same text both ways round");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzzing::asBytes(data, size);
    checkBytes(bytes);
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    checkText(QString(reinterpret_cast<const QChar*>(units.data()), std::ssize(units)));
    checkComparison(bytes.substr(0, size / 2), bytes.substr(size / 2));
    return 0;
}
