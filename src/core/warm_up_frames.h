#pragma once

#include <QString>

namespace pixlo {

class ExtraOptions;

// How many frames a source skips after it opens before one may be snapped,
// so that a camera's exposure settles: pixlo-options.ini's
//   [Source]
//   SkipFrames=0
// A value that cannot be read gives 0; one past the limit gives the limit.
namespace warm_up_frames {

constexpr int kMaximum = 300;

int read(const ExtraOptions &options, QString *problem = nullptr);
bool write(ExtraOptions &options, int frames, QString *error = nullptr);

} // namespace warm_up_frames

} // namespace pixlo
