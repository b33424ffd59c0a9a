/*
 * Turns the state of an output stream into an exit status. Buffered text may meet a full disk only
 * at the flush, so that comes before the status test.
 */
#include "text/printed_text.h"

#include <QIODevice>

namespace pixlo {

int finishPrinting(QTextStream &out, QTextStream &err, const char *program, const char *what) {
    out.flush();
    if (out.status() == QTextStream::Ok)
        return 0;
    const QString reason = out.device() ? out.device()->errorString() : QString();
    err << program << ": cannot write the " << what;
    if (!reason.isEmpty())
        err << ": " << reason;
    err << '\n';
    err.flush();
    return 1;
}

} // namespace pixlo
