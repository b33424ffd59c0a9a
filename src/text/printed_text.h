#pragma once

#include <QTextStream>

namespace pixlo {

// What --help and --version print counts only once it is written: a full
// disk or a closed output is an error, said in one line on err as
// "<program>: cannot write the <what>: <reason>". The exit status: 0 when
// written, 1 when not.
int finishPrinting(QTextStream &out, QTextStream &err, const char *program, const char *what);

} // namespace pixlo
