#include "device/decoder_choice.h"

#include <cstring>

namespace pixlo {

namespace {

constexpr const char *kSoundPngDecoder = "gdkpixbufdec";

bool isPng(GstCaps *caps) {
    if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return false;
    const GstStructure *first = gst_caps_get_structure(caps, 0);
    return std::strcmp(gst_structure_get_name(first), "image/png") == 0;
}

// decodebin's "autoplug-factories": the decoders it may try for `caps`. For
// PNG only the sound decoder; nullptr lets decodebin choose as usual.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS // the signal's own type is a GValueArray
    GValueArray *
    pngFactories(GstElement *, GstPad *, GstCaps *caps, gpointer) {
    if (!isPng(caps))
        return nullptr;
    GstElementFactory *factory = gst_element_factory_find(kSoundPngDecoder);
    if (!factory)
        return nullptr;
    GValueArray *factories = g_value_array_new(1);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_OBJECT);
    g_value_take_object(&value, factory);
    g_value_array_append(factories, &value);
    g_value_unset(&value);
    return factories;
}
G_GNUC_END_IGNORE_DEPRECATIONS

bool isDecodebin(GstElement *element) {
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return false;
    const char *name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    return std::strcmp(name, "decodebin") == 0 || std::strcmp(name, "uridecodebin") == 0;
}

} // namespace

void preferSoundPngDecoder(GstElement *pipeline) {
    if (!GST_IS_BIN(pipeline))
        return;
    GstIterator *elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        if (isDecodebin(element))
            g_signal_connect(element, "autoplug-factories", G_CALLBACK(pngFactories), nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
}

} // namespace pixlo
