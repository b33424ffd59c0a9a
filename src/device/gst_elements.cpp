/*
 * Looks up GStreamer elements by name and turns a bus error message into Qt strings.
 */
#include "device/gst_elements.h"

#include <gst/gst.h>

namespace pixlo {

bool hasGstElement(const char *name) {
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    GstElementFactory *factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

QString gstErrorText(GstMessage *message, QString *details) {
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const QString text =
        error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (details)
        *details = QString::fromUtf8(debug ? debug : "");
    // The parse call hands over copies the caller must free, done once the QStrings hold the text;
    // g_free() accepts null, g_error_free() does not.
    if (error)
        g_error_free(error);
    g_free(debug);
    return text;
}

} // namespace pixlo
