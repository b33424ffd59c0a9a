#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>

namespace pixlo {

// Scales live frames (QImage::Format_RGB32) to the picture area's size with
// GStreamer's video converter, bilinear as the videoscale element scales by
// default, on the calling thread alone. Qt's smooth scaling of a frame of more
// than 64 K pixels hands its rows to a thread pool and waits for them: at 30
// frames a second those hand-overs cost more than the scaling. Only for what
// the window shows: pictures are scaled as before. Safe on any thread; one
// frame at a time.
class LiveFrameScaler {
public:
    LiveFrameScaler();
    ~LiveFrameScaler();
    LiveFrameScaler(const LiveFrameScaler &) = delete;
    LiveFrameScaler &operator=(const LiveFrameScaler &) = delete;

    // frame at size; the frame itself when it is that size already, a null
    // image when it cannot be scaled.
    QImage scaled(const QImage &frame, const QSize &size);

private:
    struct Converter;
    std::mutex m_mutex;
    std::unique_ptr<Converter> m_converter; // for the last sizes asked
};

} // namespace pixlo
