/*
 * Chooses which decoder decodebin elements try first for PNG data. preferSoundPngDecoder walks the
 * pipeline once, nested bins included, and connects factoriesFor to the decodebins present at that
 * moment, so they must already be in the pipeline and not yet have chosen their decoders. The
 * handler later answers each request with the ranked factories that fit the caps, and puts one
 * more in front when isPng accepts them.
 */
#include "device/decoder_choice.h"

#include <cstring>

namespace pixlo {

namespace {

constexpr const char *kSoundPngDecoder = "gdkpixbufdec";

bool isPng(GstCaps *caps) {
    // Empty and ANY caps hold no structure, so index 0 below would not exist.
    if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return false;
    const GstStructure *first = gst_caps_get_structure(caps, 0);
    return std::strcmp(gst_structure_get_name(first), "image/png") == 0;
}

// decodebin's "autoplug-factories": the elements it may try for `caps`, as
// decodebin itself would list them (its own list is not consulted once a
// handler answers), with the sound PNG decoder put first for PNG.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS // the signal's own type is a GValueArray
    GValueArray *
    factoriesFor(GstElement *, GstPad *, GstCaps *caps, gpointer) {
    GList *decodable = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE,
                                                             GST_RANK_MARGINAL);
    decodable = g_list_sort(decodable, gst_plugin_feature_rank_compare_func);
    // Fixed caps must be a subset of a factory's sink caps; for others an overlap is enough.
    GList *fitting =
        gst_element_factory_list_filter(decodable, caps, GST_PAD_SINK, gst_caps_is_fixed(caps));
    gst_plugin_feature_list_free(decodable);
    if (isPng(caps)) {
        // Without that plugin the lookup gives null and the ranked list stands. Otherwise the list
        // takes over the reference, which the free below drops.
        if (GstElementFactory *sound = gst_element_factory_find(kSoundPngDecoder))
            fitting = g_list_prepend(fitting, sound);
    }
    GValueArray *factories = g_value_array_new(g_list_length(fitting));
    for (GList *item = fitting; item; item = item->next) {
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_TYPE_OBJECT);
        // The value takes its own reference and the array copies the value, so both can be
        // released afterwards.
        g_value_set_object(&value, item->data);
        g_value_array_append(factories, &value);
        g_value_unset(&value);
    }
    gst_plugin_feature_list_free(fitting);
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
            g_signal_connect(element, "autoplug-factories", G_CALLBACK(factoriesFor), nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
}

} // namespace pixlo
