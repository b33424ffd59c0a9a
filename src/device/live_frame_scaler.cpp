/*
 * Scales a picture with GstVideoConverter by laying BGRx video frames directly over the memory of
 * the source and result images, so no pixels are copied to wrap them. The converter is kept from
 * call to call and rebuilt only when a size or the source stride changes. The mutex covers both
 * that cache and the conversion itself.
 */
#include "device/live_frame_scaler.h"

#include <gst/video/video.h>

namespace pixlo {

namespace {

// A BGRx picture of size over memory laid out with the given stride.
GstVideoInfo bgrxInfo(const QSize &size, int stride) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, guint(size.width()),
                              guint(size.height()));
    // Replaces the stride GStreamer derived from the width by the image's own. The size must
    // follow, as it becomes the length of the wrapped buffer: 640 by 480 at stride 2560 gives
    // 1228800 bytes.
    info.stride[0] = stride;
    info.size = gsize(stride) * gsize(size.height());
    return info;
}

// A video frame over an image's memory, without copying; unmapped by the caller.
bool mapImage(GstVideoFrame *frame, const GstVideoInfo &info, uchar *bits, gsize bytes,
              GstMapFlags flags) {
    // With no release callback the buffer never frees the pixels: the image owns them and must
    // outlive the mapped frame.
    GstBuffer *buffer =
        gst_buffer_new_wrapped_full(GstMemoryFlags(0), bits, bytes, 0, bytes, nullptr, nullptr);
    const bool mapped = gst_video_frame_map(frame, const_cast<GstVideoInfo *>(&info), buffer,
                                            flags); // holds its own reference
    gst_buffer_unref(buffer);
    return mapped;
}

} // namespace

struct LiveFrameScaler::Converter {
    QSize from, to;
    int fromStride = 0;
    GstVideoConverter *converter = nullptr;
    ~Converter() {
        if (converter)
            gst_video_converter_free(converter);
    }
};

// Defined here, where Converter is complete, because the unique_ptr needs that to delete it.
LiveFrameScaler::LiveFrameScaler() = default;
LiveFrameScaler::~LiveFrameScaler() = default;

QImage LiveFrameScaler::scaled(const QImage &frame, const QSize &size) {
    if (frame.isNull() || size.isEmpty() || frame.size() == size)
        return frame;
    // On a little-endian machine RGB32 lies in memory as B, G, R and an unused byte, which is
    // BGRx.
    const QImage source = frame.format() == QImage::Format_RGB32
                              ? frame
                              : frame.convertToFormat(QImage::Format_RGB32);
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    const GstVideoInfo in = bgrxInfo(source.size(), int(source.bytesPerLine()));
    const GstVideoInfo out = bgrxInfo(size, int(result.bytesPerLine()));

    const std::lock_guard<std::mutex> lock(m_mutex);
    // The converter is bound to the layouts it was built with, so the source stride counts too.
    if (!m_converter || m_converter->from != source.size() || m_converter->to != size ||
        m_converter->fromStride != int(source.bytesPerLine())) {
        // Dropped first, so that a failed build leaves no converter and the next call tries again.
        m_converter.reset();
        auto made = std::make_unique<Converter>();
        made->from = source.size();
        made->to = size;
        made->fromStride = int(source.bytesPerLine());
        // The converter takes ownership of this structure.
        GstStructure *config =
            gst_structure_new("live-frame-scaler", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
                              GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
                              GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1u, nullptr);
        made->converter = gst_video_converter_new(const_cast<GstVideoInfo *>(&in),
                                                  const_cast<GstVideoInfo *>(&out), config);
        if (!made->converter)
            return {};
        m_converter = std::move(made);
    }
    GstVideoFrame inFrame, outFrame;
    // Read only: the converter does not write the source.
    if (!mapImage(&inFrame, in, const_cast<uchar *>(source.constBits()), in.size, GST_MAP_READ))
        return {};
    if (!mapImage(&outFrame, out, result.bits(), out.size, GST_MAP_WRITE)) {
        gst_video_frame_unmap(&inFrame);
        return {};
    }
    gst_video_converter_frame(m_converter->converter, &inFrame, &outFrame);
    gst_video_frame_unmap(&outFrame);
    gst_video_frame_unmap(&inFrame);
    return result;
}

} // namespace pixlo
