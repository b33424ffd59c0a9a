#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pixlo {

// The kinds of video made from the pictures.
enum class VideoFormat { WebmVp9, WebmVp8, Mp4H264 };

// "WebM (VP9)", "WebM (VP8)", "MP4 (H.264)".
QString videoFormatLabel(VideoFormat format);
// The command line's name: "webm-vp9", "webm-vp8", "mp4".
QString videoFormatName(VideoFormat format);
std::optional<VideoFormat> videoFormatNamed(const QString &name);
// "webm" or "mp4".
QString videoFormatExtension(VideoFormat format);

// The formats this machine's GStreamer can make, the WebM ones first; MP4
// only where an H.264 encoder is installed (x264enc, else openh264enc).
QList<VideoFormat> availableVideoFormats();

// The GStreamer elements from the converted frames to the muxed stream, for
// a frame size and rate: "vp9enc ... ! webmmux". Empty when the format's
// encoder is missing.
QByteArray videoEncoderDescription(VideoFormat format, int width, int height, int fps);

} // namespace pixlo
