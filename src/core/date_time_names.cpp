/*
 * Makes a picture's name from a pattern and a moment, then finds a path for it that is not taken.
 * formatName() walks the pattern once and checks the finished name, and isValidPattern() runs the
 * same code on a sample date, so both refuse the same patterns.
 */
#include "core/date_time_names.h"

#include "core/file_name_rules.h"
#include "text/date_time_fields.h"

#include <QCoreApplication>

namespace pixlo::date_time_names {

namespace {

bool refuse(QString *error, const QString &reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

QString fieldsHelp() {
    return QCoreApplication::translate(
        "DateTimeNames", "%Y year, %y year (2 digits), %m month, %d day, %H hour, %M minute,\n"
                         "%S second, %j day of the year, %F = %Y-%m-%d, %T = %H:%M:%S, %% a %");
}

QString formatName(const QString &pattern, const QDateTime &at, QString *error) {
    // An empty result can stand for refusal because an accepted pattern gives at least one
    // character.
    const auto fail = [error](const QString &reason) {
        refuse(error, reason);
        return QString();
    };
    if (pattern.isEmpty())
        return fail(QStringLiteral("The pattern is empty."));
    if (pattern.contains(QLatin1Char('/')))
        return fail(QStringLiteral("The pattern holds \"/\": the pictures stay in the output "
                                   "directory, so a name cannot hold one."));
    QString name;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            // What a file name cannot hold, or a terminal shows as something else.
            const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f;
            name += control ? QLatin1Char('_') : c;
            continue;
        }
        if (i + 1 >= pattern.size())
            return fail(QStringLiteral("The pattern ends in a lone \"%\" (write %% for a %)."));
        // Stepping over the letter here keeps it from being read again: "%%Y" gives a percent sign
        // and then a plain Y, not the year.
        const QChar letter = pattern[++i];
        const QString text = dateTimeField(letter, at);
        // An empty text marks an unknown field. In the message arg() replaces only the %1, so the
        // letter q is shown as "%q".
        if (text.isEmpty())
            return fail(QStringLiteral("%%1 is not a field Pixlo knows.").arg(letter));
        name += text;
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return fail(QStringLiteral("The pattern gives \"%1\", which names a directory.").arg(name));
    // The limit counts bytes, not characters: 100 letters of two bytes each just fit, 101 do not.
    if (name.toUtf8().size() > kMaxNameBytes)
        return fail(
            QStringLiteral("The pattern gives a name longer than %1 bytes.").arg(kMaxNameBytes));
    if (naming::isReservedFileName(name))
        return fail(QStringLiteral("The pattern gives %1, a name Pixlo keeps for its own "
                                   "temporary files.")
                        .arg(name));
    // A reason left from an earlier try is cleared, so the text is empty after success.
    if (error)
        error->clear();
    return name;
}

bool isValidPattern(const QString &pattern, QString *error) {
    // Any moment does: the fields give digits of a fixed length.
    return !formatName(pattern, QDateTime(QDate(2000, 1, 1), QTime(0, 0)), error).isEmpty();
}

QString freePath(const QString &directory, const QString &name, const QString &type,
                 const std::function<bool(const QString &path)> &isTaken) {
    const QString extension = QLatin1Char('.') + type;
    QString path = directory + name + extension;
    // With name and name_2 taken, the third test finds name_3. The test only asks and reserves
    // nothing. Once the path with kMaxSuffix is taken too, the next round gives up.
    for (int suffix = 2; isTaken(path); ++suffix) {
        if (suffix > kMaxSuffix)
            return QString();
        path = directory + name + QLatin1Char('_') + QString::number(suffix) + extension;
    }
    return path;
}

} // namespace pixlo::date_time_names
