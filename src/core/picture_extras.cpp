/*
 * Translates between the keyed values of ExtraOptions and the picture settings. Reading starts
 * from the defaults and replaces one only when the stored value is usable, so one bad entry does
 * not spoil the others. Writing hands all keys of a group over in a single setValues call. Both
 * directions share the key constants and the corner table.
 */
#include "core/picture_extras.h"

#include "core/extra_options.h"

#include <QVariantMap>

namespace pixlo {

namespace {

const QString kSourceSize = QStringLiteral("Output/SourceSize");
const QString kStampOn = QStringLiteral("Stamp/On");
const QString kPattern = QStringLiteral("Stamp/Pattern");
const QString kTitle = QStringLiteral("Stamp/Title");
const QString kCorner = QStringLiteral("Stamp/Corner");
const QString kPercent = QStringLiteral("Stamp/HeightPercent");

// A new corner needs a row in the table below: without one, writeStamp would store an empty text
// and readStamp would fall back to the default corner.
struct CornerName {
    StampCorner corner;
    const char *name;
};
constexpr CornerName kCorners[] = {{StampCorner::TopLeft, "top-left"},
                                   {StampCorner::TopRight, "top-right"},
                                   {StampCorner::BottomLeft, "bottom-left"},
                                   {StampCorner::BottomRight, "bottom-right"}};

// "true" or "false" as QSettings writes them; anything else is the default.
bool flag(const QVariant &value, bool fallback) {
    // Going through text treats a real bool and a string from the file alike: " TRUE " reads as
    // true, while "1" gives the fallback.
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

} // namespace

bool PictureExtras::readSourceSize(const ExtraOptions &options, QString *problem) {
    return flag(options.value(kSourceSize, false, problem), false);
}

bool PictureExtras::writeSourceSize(ExtraOptions &options, bool on, QString *error) {
    return options.setValues({{kSourceSize, on}}, error);
}

StampSettings PictureExtras::readStamp(const ExtraOptions &options, QString *problem) {
    StampSettings stamp;
    // Only this read passes on the problem; the later ones are answered from the same reading of
    // the file and would have the same reason.
    stamp.on = flag(options.value(kStampOn, false, problem), false);
    // The invalid fallback tells an unset key from an empty one: unset keeps the default pattern,
    // while a stored empty pattern is taken as it is.
    const QVariant pattern = options.value(kPattern, QVariant());
    if (pattern.isValid())
        stamp.pattern = pattern.toString();
    stamp.title = options.value(kTitle, QString()).toString();
    const QString corner = options.value(kCorner, QString()).toString().trimmed();
    // A text that matches no row leaves the default corner in place.
    for (const CornerName &name : kCorners) {
        if (corner.compare(QLatin1String(name.name), Qt::CaseInsensitive) == 0)
            stamp.corner = name.corner;
    }
    bool ok = false;
    const int percent = options.value(kPercent, QString()).toString().trimmed().toInt(&ok);
    // A value out of range is ignored, not clamped: "25" or "4%" leaves the default height.
    if (ok && percent >= StampSettings::kSmallestPercent &&
        percent <= StampSettings::kLargestPercent)
        stamp.heightPercent = percent;
    return stamp;
}

bool PictureExtras::writeStamp(ExtraOptions &options, const StampSettings &stamp, QString *error) {
    QString corner;
    for (const CornerName &name : kCorners) {
        if (name.corner == stamp.corner)
            corner = QLatin1String(name.name);
    }
    return options.setValues({{kStampOn, stamp.on},
                              {kPattern, stamp.pattern},
                              {kTitle, stamp.title},
                              {kCorner, corner},
                              {kPercent, stamp.heightPercent}},
                             error);
}

} // namespace pixlo
