#include "ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <stdexcept>

namespace vereskon {

namespace {

    constexpr const char* codecName = "windows-1251";

    QStringDecoder& decoder()
    {
        // Every byte of the code page has a character, so a stateless decoder never records an
        // error and one of them can serve every call.
        thread_local QStringDecoder dec(codecName, QStringConverter::Flag::Stateless);
        if (!dec.isValid())
            throw std::logic_error("The CP1251 codec is not available");
        return dec;
    }

    // The encoder keeps its error flag for its whole life, so each check takes a fresh one.
    bool encodeExactly(QStringView text, std::string& out)
    {
        QStringEncoder enc(codecName, QStringConverter::Flag::Stateless);
        if (!enc.isValid())
            throw std::logic_error("The CP1251 codec is not available");
        const QByteArray bytes = enc.encode(text);
        if (enc.hasError())
            return false;
        out.append(bytes.constData(), static_cast<size_t>(bytes.size()));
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
    return decoder().decode(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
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
