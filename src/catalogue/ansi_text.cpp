#include "ansi_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vereskon {

namespace {

    // The code page's two directions as tables, made once from the C library's codec: a
    // conversion through Qt's codec went through ICU, whose tables and converter stayed in
    // memory for a few bytes of work each time.
    struct CodePage {
        std::array<char16_t, 256> toUnicode {};
        // The characters above ASCII, by code, with their bytes; ASCII is itself.
        std::vector<std::pair<char16_t, unsigned char>> fromUnicode;
    };

    constexpr char16_t kAscii = 0x80;

    // The character of one byte. A byte that the code page leaves without one (0x98) stands
    // for the control character of its own number, as the platform's codec reads it.
    char16_t characterOf(iconv_t codec, unsigned char byte)
    {
        char in = static_cast<char>(byte);
        char* inAt = &in;
        size_t inLeft = 1;
        uint32_t out = 0;
        char* outAt = reinterpret_cast<char*>(&out);
        size_t outLeft = sizeof out;
        const size_t done = iconv(codec, &inAt, &inLeft, &outAt, &outLeft);
        iconv(codec, nullptr, nullptr, nullptr, nullptr);
        if (done == static_cast<size_t>(-1) || outLeft != 0 || out > 0xFFFF)
            return byte;
        return static_cast<char16_t>(out);
    }

    CodePage buildCodePage()
    {
        const iconv_t codec = iconv_open("UTF-32LE", "CP1251");
        if (codec == reinterpret_cast<iconv_t>(-1))
            throw std::logic_error("The CP1251 codec is not available");
        CodePage page;
        for (int b = 0; b < 256; ++b) {
            const char16_t c = characterOf(codec, static_cast<unsigned char>(b));
            page.toUnicode[static_cast<size_t>(b)] = c;
            if (c >= kAscii)
                page.fromUnicode.emplace_back(c, static_cast<unsigned char>(b));
        }
        iconv_close(codec);
        std::sort(page.fromUnicode.begin(), page.fromUnicode.end());
        return page;
    }

    const CodePage& codePage()
    {
        static const CodePage page = buildCodePage();
        return page;
    }

    // The byte of one UTF-16 unit, or none where the code page lacks the character.
    std::optional<char> byteOf(const CodePage& page, char16_t c)
    {
        if (c < kAscii)
            return static_cast<char>(c);
        const auto found = std::lower_bound(page.fromUnicode.begin(), page.fromUnicode.end(),
            std::pair<char16_t, unsigned char>(c, 0));
        if (found == page.fromUnicode.end() || found->first != c)
            return std::nullopt;
        return static_cast<char>(found->second);
    }

    // The whole text, or nothing where one of its characters is not in the code page.
    bool encodeExactly(QStringView text, std::string& out)
    {
        const CodePage& page = codePage();
        const size_t from = out.size();
        out.reserve(from + static_cast<size_t>(text.size()));
        for (const QChar c : text) {
            const std::optional<char> byte = byteOf(page, c.unicode());
            if (!byte) {
                out.resize(from);
                return false;
            }
            out.push_back(*byte);
        }
        return true;
    }

    // One code point at a time, so that only the characters the code page lacks turn into '?'.
    std::string encodeEachCharacter(QStringView text)
    {
        std::string out;
        out.reserve(static_cast<size_t>(text.size()));
        for (qsizetype i = 0; i < text.size();) {
            const bool pair
                = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const qsizetype len = pair ? 2 : 1;
            if (!encodeExactly(text.mid(i, len), out))
                out.push_back('?');
            i += len;
        }
        return out;
    }

    std::array<unsigned char, 256> buildUpperTable()
    {
        std::array<unsigned char, 256> table {};
        for (int b = 0; b < 256; ++b) {
            table[b] = static_cast<unsigned char>(b);
            const char byte = static_cast<char>(b);
            const QString lower = toUnicode(std::string_view(&byte, 1));
            const QString upper = lower.toUpper();
            if (upper == lower)
                continue;
            std::string encoded;
            if (encodeExactly(upper, encoded) && encoded.size() == 1)
                table[b] = static_cast<unsigned char>(encoded[0]);
        }
        return table;
    }

} // namespace

const std::array<unsigned char, 256>& ansiUpperTable()
{
    static const std::array<unsigned char, 256> table = buildUpperTable();
    return table;
}

QString toUnicode(std::string_view cp1251)
{
    const auto& table = codePage().toUnicode;
    QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* at = text.data();
    for (const char byte : cp1251)
        *at++ = QChar(table[static_cast<unsigned char>(byte)]);
    return text;
}

std::string fromUnicode(const QString& text)
{
    std::string out;
    if (encodeExactly(text, out))
        return out;
    return encodeEachCharacter(text);
}

std::optional<std::string> fromUtf8(std::string_view utf8)
{
    // Without the flag that keeps it, the decoder drops a leading byte-order mark.
    QStringDecoder utf8Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text
        = utf8Decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (utf8Decoder.hasError())
        return std::nullopt;
    return fromUnicode(text);
}

unsigned char ansiUpperByte(unsigned char byte)
{
    return ansiUpperTable()[byte];
}

std::string ansiUpper(std::string_view text)
{
    const auto& table = ansiUpperTable();
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

bool ansiSameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Names are nearly always spelt as the file spells them; the bytes tell that at once.
    if (a == b)
        return true;
    const auto& table = ansiUpperTable();
    for (size_t i = 0; i < a.size(); ++i) {
        if (table[static_cast<unsigned char>(a[i])] != table[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

} // namespace vereskon
