#pragma once

#include <QString>

namespace pixlo {

// How long the free space lasts a run: how many pictures fit above the
// free-space guard, and for how many hours at the run's interval.
struct SpaceForecast {
    qint64 freeBytes = 0;
    qint64 guardBytes = 0;
    qint64 pictureBytes = 0; // the last picture's size, or the estimate
    bool estimated = false;  // no picture saved yet: pictureBytes is a guess
    qint64 pictures = 0;     // how many more fit
    double hours = 0;        // how long they last at the interval; 0 without one
};

// A picture's size before the first is saved: the snap size at the colour
// depth, unpacked for the types that store it so, and about what a photo
// compresses to for JPG and PNG.
qint64 estimatedPictureBytes(int width, int height, int colourDepth, const QString &type);

SpaceForecast forecastSpace(qint64 freeBytes, qint64 guardBytes, qint64 pictureBytes,
                            bool estimated, double intervalSeconds);

// What a forecast needs to know about the run.
struct SnapSizing {
    int width = 320;
    int height = 240;
    int colourDepth = 24;
    QString type = QStringLiteral("PCX");
    double intervalSeconds = 0;
};

// The forecast's text for the volume that holds directory (statvfs; may
// block on a slow volume: call it off the GUI thread), or why there is none.
QString spaceForecastFor(const QString &directory, int guardMb, qint64 lastPictureBytes,
                         const SnapSizing &sizing);

// "3.1 GB free, 250 MB of it kept by the free-space guard: room for 1,204
// pictures of 2.5 MB, 3.3 hours at one every 10 s".
QString forecastText(const SpaceForecast &forecast, double intervalSeconds);

} // namespace pixlo
