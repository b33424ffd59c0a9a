#pragma once

#include <gst/gst.h>

namespace pixlo {

// GStreamer 1.22's pngdec hands out 16-bit colour PNGs with their channels
// mixed up (red comes out yellow), and libav's PNG decoder cannot take them at
// all. Every decodebin in `pipeline` is told to decode PNG through
// gdk-pixbuf instead, which reads every PNG depth correctly. A pipeline that
// names pngdec itself is the user's choice and left alone.
void preferSoundPngDecoder(GstElement *pipeline);

} // namespace pixlo
