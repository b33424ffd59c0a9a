#pragma once

#include <QString>
#include <QStringList>

namespace pixlo::cli {

// An option that takes a value, as the commands read it: "--type JPG" or
// "--type=JPG" (the second for long options only).
struct OptionValue {
    QString name;
    QString value;
    // Why the option cannot be taken ("unknown option '--x'", "option
    // '--type' needs a value"); empty when it is taken.
    QString refusal;
};

// Reads the option at arguments[*index], one of withValue, with its value;
// *index is left at the last argument read.
OptionValue takeOptionValue(const QStringList &arguments, int *index, const QStringList &withValue);

// Whether an argument is an option: it starts with "-" and is not "-" alone
// (standard input or output); none is after "--".
bool looksLikeOption(const QString &argument);

} // namespace pixlo::cli
