/*
 * Turns a volume's free space into a sentence on how many more pictures fit and how long they
 * last. spaceForecastFor() reads the volume, picks the last picture's size or an estimate, and
 * passes the numbers through forecastSpace() for the arithmetic and forecastText() for the
 * wording.
 */
#include "core/space_forecast.h"

#include "device/free_space_guard.h"

#include <QLocale>

namespace pixlo {

// For 320 x 240 at 24 bits there are 76,800 pixels: JPG gives 23,040 + 1,024 = 24,064 bytes
// whatever the depth, PNG six tenths of 231,424, so 138,854, and other types the full 231,424.
qint64 estimatedPictureBytes(int width, int height, int colourDepth, const QString &type) {
    // Widened before multiplying, so large sizes do not overflow int; a negative side counts as 0.
    const qint64 pixels = qint64(qMax(width, 0)) * qMax(height, 0);
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("JPG"))
        return pixels * 3 / 10 + 1024; // a photo at the usual qualities
    const qint64 unpacked = pixels * qMax(colourDepth, 1) / 8 + 1024;
    if (t == QLatin1String("PNG"))
        return unpacked * 6 / 10; // the literal coder's usual share
    return unpacked;
}

SpaceForecast forecastSpace(qint64 freeBytes, qint64 guardBytes, qint64 pictureBytes,
                            bool estimated, double intervalSeconds) {
    SpaceForecast forecast;
    forecast.freeBytes = qMax<qint64>(freeBytes, 0);
    forecast.guardBytes = qMax<qint64>(guardBytes, 0);
    // At least 1, since it divides below.
    forecast.pictureBytes = qMax<qint64>(pictureBytes, 1);
    forecast.estimated = estimated;
    // Negative when the guard asks for more than is free; the forecast is then 0 pictures. With
    // 1,000 MB free, a 250 MB guard and 2.5 MB pictures, 300 fit, which at one every 10 s is 3,000
    // s, or about 0.8 hours.
    const qint64 usable = forecast.freeBytes - forecast.guardBytes;
    forecast.pictures = usable > 0 ? usable / forecast.pictureBytes : 0;
    forecast.hours = intervalSeconds > 0 ? forecast.pictures * intervalSeconds / 3600.0 : 0;
    return forecast;
}

QString forecastText(const SpaceForecast &forecast, double intervalSeconds) {
    const QLocale english(QLocale::English);
    QString text = QStringLiteral("%1 free").arg(free_space::sizeText(forecast.freeBytes));
    if (forecast.guardBytes > 0)
        text += QStringLiteral(", %1 of it kept by the free-space guard")
                    .arg(free_space::sizeText(forecast.guardBytes));
    text +=
        QStringLiteral(": room for %1 %2 of %3%4")
            .arg(english.toString(forecast.pictures),
                 forecast.pictures == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"),
                 forecast.estimated ? QStringLiteral("about ") : QString(),
                 free_space::sizeText(forecast.pictureBytes));
    // Without an interval there is no duration to tell, so the sentence ends at the picture size.
    if (intervalSeconds > 0)
        text += QStringLiteral(", %1 hours at one every %2 s")
                    .arg(english.toString(forecast.hours, 'f', 1),
                         english.toString(intervalSeconds, 'g', 6));
    return text;
}

QString spaceForecastFor(const QString &directory, int guardMb, qint64 lastPictureBytes,
                         const SnapSizing &sizing) {
    free_space::Volume volume;
    QString reason;
    if (!free_space::volumeOf(directory, &volume, &reason))
        return QStringLiteral("The free space of %1 is not known: %2").arg(directory, reason);
    const bool estimated = lastPictureBytes <= 0;
    const qint64 pictureBytes = estimated ? estimatedPictureBytes(sizing.width, sizing.height,
                                                                  sizing.colourDepth, sizing.type)
                                          : lastPictureBytes;
    // The guard is given the real last size, not the estimate, so 0 or less reaches guardBytes()
    // before a first picture.
    const qint64 guard = free_space::guardBytes(guardMb, lastPictureBytes, volume.totalBytes);
    return forecastText(
        forecastSpace(volume.freeBytes, guard, pictureBytes, estimated, sizing.intervalSeconds),
        sizing.intervalSeconds);
}

} // namespace pixlo
