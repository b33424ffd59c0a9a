/*
 * Names the video formats for people, for the command line and for files, tells which of them the
 * installed GStreamer elements can make, and writes the encoder and muxer part of a pipeline in
 * GStreamer's launch syntax. One helper picks the H.264 encoder both for the list of formats and
 * for the pipeline text, so that the two agree. The bit rate follows from frame size and rate,
 * within fixed bounds. No state is kept here between calls.
 */
#include "device/video_format.h"

#include "device/gst_elements.h"

#include <gst/gst.h>

namespace pixlo {

namespace {

// x264 makes the better picture at a rate; OpenH264 is in plugins-bad.
const char *h264Encoder() {
    if (hasGstElement("x264enc"))
        return "x264enc";
    if (hasGstElement("openh264enc"))
        return "openh264enc";
    return nullptr;
}

// A time-lapse changes much from frame to frame: about 0.12 bits a pixel.
int bitsPerSecond(int width, int height, int fps) {
    // Widened to 64 bits before multiplying, since the product can pass what an int holds.
    // 1920x1080 at 10 frames a second gives 2,488,320; 640x480 at 10 gives 368,640, which the
    // lower bound raises to 500,000.
    const qint64 bits = qint64(width) * height * fps * 12 / 100;
    return int(qBound<qint64>(qint64(500000), bits, qint64(80000000)));
}

} // namespace

QString videoFormatLabel(VideoFormat format) {
    // No default case, so that a compiler can warn when a new format has no label.
    switch (format) {
    case VideoFormat::WebmVp9:
        return QStringLiteral("WebM (VP9)");
    case VideoFormat::WebmVp8:
        return QStringLiteral("WebM (VP8)");
    case VideoFormat::Mp4H264:
        return QStringLiteral("MP4 (H.264)");
    }
    return QString();
}

QString videoFormatName(VideoFormat format) {
    switch (format) {
    case VideoFormat::WebmVp9:
        return QStringLiteral("webm-vp9");
    case VideoFormat::WebmVp8:
        return QStringLiteral("webm-vp8");
    case VideoFormat::Mp4H264:
        return QStringLiteral("mp4");
    }
    return QString();
}

std::optional<VideoFormat> videoFormatNamed(const QString &name) {
    // Compares with videoFormatName() rather than a second table, so a name reads back as it was
    // written; "MP4" matches as well. A format left out of this list cannot be asked for by name.
    for (VideoFormat format : {VideoFormat::WebmVp9, VideoFormat::WebmVp8, VideoFormat::Mp4H264}) {
        if (name.compare(videoFormatName(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

QString videoFormatExtension(VideoFormat format) {
    return format == VideoFormat::Mp4H264 ? QStringLiteral("mp4") : QStringLiteral("webm");
}

QList<VideoFormat> availableVideoFormats() {
    QList<VideoFormat> formats;
    if (!hasGstElement("webmmux"))
        return formats;
    if (hasGstElement("vp9enc"))
        formats << VideoFormat::WebmVp9;
    if (hasGstElement("vp8enc"))
        formats << VideoFormat::WebmVp8;
    if (h264Encoder() && hasGstElement("h264parse") && hasGstElement("mp4mux"))
        formats << VideoFormat::Mp4H264;
    return formats;
}

// Only the encoder is looked for here; a missing muxer shows up as a parse error when the caller
// builds the pipeline.
QByteArray videoEncoderDescription(VideoFormat format, int width, int height, int fps) {
    const int bits = bitsPerSecond(width, height, fps);
    // A key frame every two seconds lets a player seek.
    const int keyEvery = 2 * fps;
    switch (format) {
    case VideoFormat::WebmVp9:
        if (!hasGstElement("vp9enc"))
            return QByteArray();
        return QByteArrayLiteral("vp9enc deadline=1 cpu-used=5 row-mt=true threads=2 "
                                 "end-usage=vbr target-bitrate=") +
               QByteArray::number(bits) + " keyframe-max-dist=" + QByteArray::number(keyEvery) +
               " ! webmmux";
    case VideoFormat::WebmVp8:
        if (!hasGstElement("vp8enc"))
            return QByteArray();
        return QByteArrayLiteral("vp8enc deadline=1 cpu-used=4 threads=2 end-usage=vbr "
                                 "target-bitrate=") +
               QByteArray::number(bits) + " keyframe-max-dist=" + QByteArray::number(keyEvery) +
               " ! webmmux";
    case VideoFormat::Mp4H264: {
        const char *encoder = h264Encoder();
        if (!encoder)
            return QByteArray();
        // x264enc takes its bitrate in kbit/s, the other encoders in bit/s: 2,488,320 is written
        // as 2488 for x264enc.
        const QByteArray settings =
            qstrcmp(encoder, "x264enc") == 0
                ? "x264enc speed-preset=faster bitrate=" + QByteArray::number(bits / 1000) +
                      " key-int-max=" + QByteArray::number(keyEvery)
                : "openh264enc rate-control=bitrate bitrate=" + QByteArray::number(bits) +
                      " gop-size=" + QByteArray::number(keyEvery);
        return settings + " ! h264parse ! mp4mux";
    }
    }
    return QByteArray();
}

} // namespace pixlo
