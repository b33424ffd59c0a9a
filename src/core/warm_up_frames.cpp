/*
 * Reads and writes one count in the options under a single key, clamped to 0..kMaximum in both
 * directions.
 */
#include "core/warm_up_frames.h"

#include "core/extra_options.h"

#include <QtGlobal>

namespace pixlo::warm_up_frames {

namespace {

const QString kKey = QStringLiteral("Source/SkipFrames");

} // namespace

int read(const ExtraOptions &options, QString *problem) {
    bool ok = false;
    const int frames = options.value(kKey, 0, problem).toString().trimmed().toInt(&ok);
    // 301 gives 300 and -5 gives 0; text that does not parse as an int gives 0.
    return ok ? qBound(0, frames, kMaximum) : 0;
}

bool write(ExtraOptions &options, int frames, QString *error) {
    return options.setValues({{kKey, qBound(0, frames, kMaximum)}}, error);
}

} // namespace pixlo::warm_up_frames
