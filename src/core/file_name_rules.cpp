/*
 * Builds output paths by joining a directory that already ends in "/", a name, a counter and an
 * extension. The text filters work on length and characters; the path builders check nothing, so a
 * path is only as good as the Naming it is built from. The overloads that take a Naming unpack it
 * for the string versions. The disk is touched in isNameTaken alone, which firstFreeCounter calls
 * by default.
 */
#include "core/file_name_rules.h"

#include "text/numeric_text.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace pixlo::naming {

int nameLimit(bool counterMode) {
    return counterMode ? CounterPrefixLimit : SameFilenameLimit;
}

QString normalizedName(const QString &text) {
    // Character by character, so that the length never changes (a whole-text
    // upper case turns the German sharp s into "SS").
    QString name = text;
    for (QChar &c : name) {
        const QChar upper = c.toUpper();
        // The test looks at the upper-cased character, so "a" passes as "A", while a digit, a
        // space or an accented letter such as "é" becomes "_".
        c = (upper.unicode() >= 'A' && upper.unicode() <= 'Z') ? upper : QLatin1Char('_');
    }
    return name;
}

QString filteredCounter(const QString &text) {
    QString counter = text;
    for (QChar &c : counter) {
        if (c.unicode() < '0' || c.unicode() > '9')
            c = QLatin1Char('0');
    }
    return counter;
}

QString paddedCounter(const QString &text) {
    // Pads without cutting: "42" gives "00042", but six characters stay six, so a caller that
    // needs exactly five cuts first.
    return text.rightJustified(CounterLength, QLatin1Char('0'));
}

QString cutToLimit(const QString &text, int limit) {
    return text.left(limit);
}

QString directoryWithSeparator(const QString &directoryPath) {
    // Without this return an empty path would gain a "/" below and turn into the root directory.
    if (directoryPath.isEmpty())
        return QString();
    QString path = directoryPath;
    // Stopping at one character keeps the root: "/out//" shrinks to "/out" and gets one "/" back,
    // while "//" shrinks to "/" and is left so.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString composedFileName(bool counterMode, const QString &name, const QString &counter) {
    return counterMode ? name + counter : name;
}

QString finalFileName(const QString &filepath, const QString &filen, const QString &type) {
    return filepath + filen + QLatin1Char('.') + type;
}

namespace {

constexpr QLatin1String TemporaryName("PIXLOZZZ");
constexpr QLatin1String TestName("PIXLOTES");

} // namespace

QString temporaryFileName(const QString &filepath, const QString &type) {
    return filepath + TemporaryName + QLatin1Char('.') + type;
}

QString testFileName(const QString &filepath) {
    return filepath + TestName + QStringLiteral(".T00");
}

bool isReservedFileName(const QString &fileName) {
    // The comparison is case-sensitive, which suits names already upper-cased by normalizedName. A
    // prefix followed by counter digits cannot match, as both reserved names consist of letters.
    return fileName == TemporaryName || fileName == TestName;
}

QString composedFileName(const Naming &naming) {
    return composedFileName(naming.counterMode, naming.name, naming.counter);
}

QString finalFileName(const Naming &naming, const QString &type) {
    return finalFileName(naming.directory, composedFileName(naming), type);
}

QString temporaryFileName(const Naming &naming, const QString &type) {
    return temporaryFileName(naming.directory, type);
}

QString testFileName(const Naming &naming) {
    return testFileName(naming.directory);
}

QString snapFileName(const Naming &naming, const QString &type) {
    return naming.counterMode ? finalFileName(naming, type) : temporaryFileName(naming, type);
}

Naming withCounter(Naming naming, const QString &counterText) {
    // Nothing is padded here: "12" stays two digits, so firstFreeCounter pads before it calls.
    naming.counter = filteredCounter(cutToLimit(counterText, CounterLength));
    return naming;
}

bool isNameTaken(const QString &path) {
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it and report a dangling link as
    // absent.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

int firstFreeCounter(const Naming &naming, const QString &type, int lastCounter,
                     const std::function<bool(const QString &path)> &isTaken) {
    // With "00007" and pictures at 7 and 8, the loop returns 9. The limit is tested first, so
    // lastCounter itself is returned without asking isTaken, and a counter already past it comes
    // back unchanged.
    int counter = static_cast<int>(numericValue(naming.counter));
    while (
        counter < lastCounter &&
        isTaken(finalFileName(withCounter(naming, paddedCounter(QString::number(counter))), type)))
        ++counter;
    return counter;
}

StoredNaming storedNaming(double modeFlag, const QString &nameLine, double counter) {
    StoredNaming naming;
    naming.counterMode = modeFlag != 0;
    // Normalising keeps the length, so cutting first gives the same result
    // as the box's own cut on the write-back.
    naming.name = normalizedName(cutToLimit(nameLine, nameLimit(naming.counterMode)));
    // Padding comes last, so that a short number still fills five places: "42" becomes "00042",
    // while "123456" is cut to "12345".
    naming.counter =
        paddedCounter(filteredCounter(cutToLimit(plainNumber(counter), CounterLength)));
    naming.fileName = composedFileName(naming.counterMode, naming.name, naming.counter);
    // The check needs the composed name, so fileName is built first and built again after the
    // fallback, to keep it in step with name.
    if (isReservedFileName(naming.fileName)) {
        naming.name = defaultName();
        naming.fileName = composedFileName(naming.counterMode, naming.name, naming.counter);
    }
    return naming;
}

} // namespace pixlo::naming
