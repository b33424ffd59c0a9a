#pragma once

#include "text/program_version.h"

#include <QStringList>
#include <optional>

class QTextStream;

namespace pixlo {

// Reads the command line before any window or file is touched. --help and
// --version print on `out` and give exit status 0, or 1 with a line on `err`
// when the text cannot be written; an option or argument the
// program does not know gives a one-line usage on `err` and status 2.
// std::nullopt: start the program. The options Qt reads itself (-platform,
// -style, -display ...) pass. `arguments` includes the program name.
// `directory` gets the program directory given with -d / --directory (empty
// without one; the last one counts).
std::optional<int> handleCommandLine(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err, QString *directory = nullptr);
// The same on the process's own arguments, standard output and error.
std::optional<int> handleCommandLine(int argc, char *argv[], QString *directory = nullptr);

// Held while the application object is built: when no display can be opened
// Qt would abort with several lines about reinstalling; this says so in one
// line and ends the program with status 1. Qt's platform messages are held
// back meanwhile and passed on once a display is open.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    // The application object exists: pass on what was held back.
    void displayOpened();

    // The line said when no display opens.
    static QString noDisplayMessage();

private:
    bool m_active = true;
};

} // namespace pixlo
