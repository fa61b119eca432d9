// The Russian words for what GStreamer reports: a parser that finds no frame in the data, or
// takes it for another type, is damaged sound, since the decoder was chosen by the header.

#include "gst_error_text.h"

#include <gtest/gtest.h>

namespace vereskon {
namespace {

    struct Case {
        GQuark domain;
        int code;
        const char* text;
    };

    TEST(GstErrorText, namesDamagedDataMissingDecodersAndTheRest)
    {
        gst_init(nullptr, nullptr);
        const Case cases[] = {
            { GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "звуковые данные файла повреждены" },
            { GST_STREAM_ERROR, GST_STREAM_ERROR_TYPE_NOT_FOUND,
                "звуковые данные файла повреждены" },
            { GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "звуковые данные файла повреждены" },
            { GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, "нет декодера для его формата" },
            { GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, "нет декодера для его формата" },
            { GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "не удаётся прочитать файл" },
            { GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "ошибка в звуковом потоке" },
        };
        for (const Case& error : cases) {
            GError* raw = g_error_new_literal(error.domain, error.code, "English text");
            GstMessage* message = gst_message_new_error(nullptr, raw, "debug");
            EXPECT_EQ(errorTextOf(message), error.text) << error.code;
            gst_message_unref(message);
            g_error_free(raw);
        }
    }

} // namespace
} // namespace vereskon
