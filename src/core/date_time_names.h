#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Picture names made from the date and time of the snap, by a pattern with
// strftime-style fields (PX_%Y%m%d-%H%M%S gives PX_20261218-021000).
namespace pixlo::date_time_names {

inline QString defaultPattern() {
    return QStringLiteral("PX_%Y%m%d-%H%M%S");
}

// The longest name a pattern may give (bytes of UTF-8), leaving room in a
// file name for a suffix and the extension.
constexpr int kMaxNameBytes = 200;
// The highest suffix tried when names come out equal (_2 ... _9999).
constexpr int kMaxSuffix = 9999;

// The fields a pattern may hold, for the dialog's help text.
QString fieldsHelp();

// The name a pattern gives at a moment: the fields replaced by the date and
// time (%Y year, %y its last two digits, %m month, %d day, %H hour, %M
// minute, %S second, %j day of the year, %F %Y-%m-%d, %T %H:%M:%S, %% a
// "%"), and every control character (NUL among them) replaced by "_". Empty
// with the reason in *error when the pattern is refused: it is empty, holds
// a "/" (the picture would go to another directory), an unknown field or a
// lone "%" at its end, or gives ".", "..", a name too long, or one of the
// program's own temporary names.
QString formatName(const QString &pattern, const QDateTime &at, QString *error = nullptr);

// Whether a pattern is one formatName() takes; the reason otherwise.
bool isValidPattern(const QString &pattern, QString *error = nullptr);

// The path a picture named `name` of the type's extension is saved under in
// directory (ending in "/"): directory + name + "." + type when nothing
// stands there, else the first of name_2, name_3 ... that is free, so that
// no picture is ever replaced. Empty when every suffix up to kMaxSuffix is
// taken.
QString freePath(const QString &directory, const QString &name, const QString &type,
                 const std::function<bool(const QString &path)> &isTaken);

} // namespace pixlo::date_time_names
