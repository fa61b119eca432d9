/*
 * Checks the conversion between CP1251 bytes and Unicode text, and the upper-casing and case-blind
 * comparison that work on the bytes directly. Tables of chosen cases stand beside sweeps over all
 * 256 byte values, for which Qt's own codec serves as the reference. The tests share no state and
 * can run in any order.
 */
#include "ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace vereskon {
namespace {

    std::string allBytes()
    {
        std::string bytes;
        // The counter is an int because an eight-bit one could not reach 256 and the loop would
        // not end. Byte 0 is part of the string, so its length must come from size().
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
        return bytes;
    }

    TEST(AnsiText, cyrillicConvertsBothWays)
    {
        const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6 \xB9 5";
        const QString unicode = QString::fromUtf8("Привет, ёж № 5");
        EXPECT_EQ(toUnicode(cp1251), unicode);
        EXPECT_EQ(fromUnicode(unicode), cp1251);
    }

    TEST(AnsiText, everyByteSurvivesTheRoundTrip)
    {
        const std::string bytes = allBytes();
        // This includes 0x98, to which the code page assigns no character; it still has to come
        // back unchanged.
        EXPECT_EQ(fromUnicode(toUnicode(bytes)), bytes);
    }

    // The conversions run on tables of their own; they read and write exactly what Qt's
    // windows-1251 codec does, byte for byte and character for character.
    TEST(AnsiText, convertsEveryByteAndEveryCharacterAsQtsCodecDoes)
    {
        QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
        // Not every build of Qt has this codec; without it there is nothing to compare with, so
        // the test stops here.
        ASSERT_TRUE(decoder.isValid());
        const std::string bytes = allBytes();
        for (size_t b = 0; b < bytes.size(); ++b) {
            const std::string one = bytes.substr(b, 1);
            // Going byte by byte lets a failure name the byte; the whole string is compared once
            // more after the loop.
            EXPECT_EQ(toUnicode(one), decoder.decode(QByteArrayView(one.data(), 1))) << b;
        }
        EXPECT_EQ(toUnicode(bytes), decoder.decode(QByteArrayView(bytes.data(), 256)));

        int differing = 0;
        // A 16-bit counter could not reach 0x10000, so a wider type is used. The range skipped
        // below holds the surrogates, which are halves of a pair and not characters.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const QChar ch(static_cast<char16_t>(c));
            // A new encoder for each character keeps the error of one from being counted against
            // the next.
            QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
            const QByteArray qt = encoder.encode(QStringView(&ch, 1));
            const std::string expected
                = encoder.hasError() ? "?" : std::string(qt.constData(), qt.size());
            // The count goes up only on a mismatch, since && stops before it otherwise. The first
            // ten are listed and the total is checked at the end.
            if (fromUnicode(QString(ch)) != expected && differing++ < 10)
                ADD_FAILURE() << "U+" << std::hex << static_cast<int>(c);
        }
        EXPECT_EQ(differing, 0);
    }

    TEST(AnsiText, charactersTheCodePageLacksBecomeQuestionMarks)
    {
        // A pair of surrogates is two QChars but gives one question mark; a lone one gives its own
        // and leaves the "z" after it in place.
        const struct {
            const char* name;
            QString text;
            std::string expected;
        } cases[] = {
            { "CJK", QString::fromUtf8("a\u4E00b"), "a?b" },
            { "Latin with accent", QString::fromUtf8("caf\u00E9"), "caf?" },
            { "pair of surrogates is one character", QString::fromUtf8("\U0001F600x"), "?x" },
            { "lone surrogate", QString(QChar(0xD800)) + 'z', "?z" },
            { "mixed with Cyrillic", QString::fromUtf8("Я\u4E00я"), "\xDF?\xFF" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(fromUnicode(c.text), c.expected) << c.name;
    }

    TEST(AnsiText, upperCaseCoversTheLetterPairsOfTheCodePage)
    {
        // Letters pair up by position in the two strings. In the last row \xB5 is the micro sign,
        // whose capital exists in Unicode but not in this code page, so it must stay as it is.
        const struct {
            const char* lower;
            const char* upper;
        } cases[] = {
            { "az", "AZ" }, { "\xE0\xFF", "\xC0\xDF" }, // а я
            { "\xB8", "\xA8" }, // ё
            { "\x90\x83\x9A\x9C\x9D\x9E\x9F", "\x80\x81\x8A\x8C\x8D\x8E\x8F" }, // ђ ѓ љ њ ќ ћ џ
            { "\xA2\xBC\xB4\xBA\xBF\xB3\xBE", "\xA1\xA3\xA5\xAA\xAF\xB2\xBD" }, // ў ј ґ є ї і ѕ
            { "AZ\xC0\xDF\xA8", "AZ\xC0\xDF\xA8" }, // already upper
            { "09 _\xB5\x98\xB9", "09 _\xB5\x98\xB9" }, // no upper case in the code page
        };
        for (const auto& c : cases)
            EXPECT_EQ(ansiUpper(c.lower), c.upper) << c.lower;
    }

    TEST(AnsiText, upperCaseKeepsTheLengthAndIsStable)
    {
        const std::string bytes = allBytes();
        const std::string upper = ansiUpper(bytes);
        ASSERT_EQ(upper.size(), bytes.size());
        // Upper-casing a text that is already in upper case changes nothing, so it may be applied
        // twice.
        EXPECT_EQ(ansiUpper(upper), upper);
    }

    TEST(AnsiText, sameTextIgnoresLetterCaseOnly)
    {
        // Only case is ignored: е and ё stay different letters, a text does not equal a longer one
        // that begins with it, and a tab is not a space.
        const struct {
            const char* a;
            const char* b;
            bool same;
        } cases[] = {
            { "Topic1", "TOPIC1", true },
            { "\xC2\xE5\xF7\xE5\xF0", "\xE2\xC5\xD7\xC5\xD0", true }, // Вечер, вЕЧЕР
            { "\xB8\xE6", "\xA8\xC6", true }, // ёж, ЁЖ
            { "\xE5", "\xB8", false }, // е is not ё
            { "abc", "abcd", false },
            { "", "", true },
            { "a\tb", "A b", false },
        };
        for (const auto& c : cases)
            EXPECT_EQ(ansiSameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    }

} // namespace
} // namespace vereskon
