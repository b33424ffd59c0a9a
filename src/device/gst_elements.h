#pragma once

#include <QString>

typedef struct _GstMessage GstMessage;

namespace pixlo {

// Whether this machine's GStreamer has the element ("vp9enc", "avdec_pcx");
// GStreamer is made ready first when it is not yet.
bool hasGstElement(const char *name);

// The words of an error message on a pipeline's bus ("unknown error" when
// it has none); *details, when given, gets its debug text.
QString gstErrorText(GstMessage *message, QString *details = nullptr);

} // namespace pixlo
