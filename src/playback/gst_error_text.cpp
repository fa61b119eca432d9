/*
 * Turns a GStreamer error message into a short Russian reason. errorTextOf takes the error out of
 * the message, logs the library's own wording, and passes the error to textOf, which picks a table
 * by the error's domain and then a phrase by its code. Codes without a phrase of their own get a
 * general one, so the result is not empty.
 */
#include "gst_error_text.h"

#include "gst_handles.h"

GST_DEBUG_CATEGORY_STATIC(vereskonDebug);
// GST_WARNING_OBJECT logs to whatever GST_CAT_DEFAULT names, here the category registered in
// errorTextOf.
#define GST_CAT_DEFAULT vereskonDebug

namespace vereskon {

namespace {

    std::string streamText(int code)
    {
        // The decoder is chosen by the header's format, so data that a parser finds no frame in,
        // or takes for another type, is damaged data, not a missing decoder.
        switch (code) {
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_NOT_IMPLEMENTED:
            return "нет декодера для его формата";
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return "звуковые данные файла повреждены";
        default:
            return "ошибка в звуковом потоке";
        }
    }

    std::string resourceText(int code)
    {
        switch (code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return "файл не найден";
        case GST_RESOURCE_ERROR_READ:
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_SEEK:
            return "не удаётся прочитать файл";
        // This and the next group concern the output side, so their words speak of sound and not
        // of the file.
        case GST_RESOURCE_ERROR_BUSY:
            return "звуковое устройство занято";
        case GST_RESOURCE_ERROR_OPEN_WRITE:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        case GST_RESOURCE_ERROR_WRITE:
            return "не удаётся вывести звук";
        default:
            return "ошибка ввода-вывода";
        }
    }

    std::string textOf(const GError& error)
    {
        // The domain has to be checked before the code, as the numbers repeat between domains: the
        // general FAILED code is 1 in both the stream and the resource domain.
        if (error.domain == GST_STREAM_ERROR)
            return streamText(error.code);
        if (error.domain == GST_RESOURCE_ERROR)
            return resourceText(error.code);
        if (error.domain == GST_CORE_ERROR && error.code == GST_CORE_ERROR_MISSING_PLUGIN)
            return "нет декодера для его формата";
        return "внутренняя ошибка звуковой системы";
    }

} // namespace

std::string errorTextOf(GstMessage* message)
{
    // A static local is initialised once, even with several threads, so the category is registered
    // before the first warning uses it.
    static const bool registered = [] {
        GST_DEBUG_CATEGORY_INIT(vereskonDebug, "vereskon", 0, "Vereskon's media device");
        return true;
    }();
    (void)registered;
    GError* rawError = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(message, &rawError, &rawDebug);
    // Parsing hands over newly allocated copies, which the caller must free; the two handles do so
    // on every way out.
    const gst::ErrorPtr error(rawError);
    const gst::StringPtr debug(rawDebug);
    // The debug string is optional and may be null, which must not reach a %s.
    GST_WARNING_OBJECT(GST_MESSAGE_SRC(message), "%s (%s)", error ? error->message : "?",
        debug ? debug.get() : "");
    return error ? textOf(*error) : "внутренняя ошибка звуковой системы";
}

} // namespace vereskon
