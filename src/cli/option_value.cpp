/*
 * Splits one option and its value out of an argument list, in the joined or the two-argument form,
 * and tells options from plain arguments.
 */
#include "cli/option_value.h"

namespace pixlo::cli {

OptionValue takeOptionValue(const QStringList &arguments, int *index,
                            const QStringList &withValue) {
    const QString &argument = arguments[*index];
    OptionValue option;
    option.name = argument;
    bool valueGiven = false;
    // The first equals sign divides, so a value may hold more of them: "--source=v4l2src
    // device=/dev/video1" keeps "v4l2src device=/dev/video1" whole.
    const int equals = argument.indexOf(QLatin1Char('='));
    if (argument.startsWith(QLatin1String("--")) && equals > 0) {
        option.name = argument.left(equals);
        option.value = argument.mid(equals + 1);
        valueGiven = true;
    }
    if (!withValue.contains(option.name)) {
        option.refusal = QStringLiteral("unknown option '%1'").arg(argument);
    } else if (!valueGiven) {
        if (*index + 1 >= arguments.size())
            option.refusal = QStringLiteral("option '%1' needs a value").arg(option.name);
        else
            option.value = arguments[++*index];
    }
    return option;
}

bool looksLikeOption(const QString &argument) {
    return argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
}

} // namespace pixlo::cli
