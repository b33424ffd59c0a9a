/*
 * Carries the date and time naming mode and its pattern between the options file and the naming
 * model. read() checks a pattern before it can take effect, while of(), applyTo() and write() pass
 * the two values on unchecked.
 */
#include "core/date_time_name_options.h"

#include "core/date_time_names.h"
#include "core/extra_options.h"
#include "core/naming_model.h"

#include <QVariantMap>

namespace pixlo {

namespace {

const QString kOn = QStringLiteral("Names/DateTime");
const QString kPattern = QStringLiteral("Names/Pattern");

// A pattern as a message shows it: a hand-edited file may hold kilobytes.
QString shownPattern(const QString &pattern) {
    constexpr int kShown = 60;
    return pattern.size() <= kShown ? pattern : pattern.left(kShown) + QStringLiteral("...");
}

} // namespace

DateTimeNameOptions DateTimeNameOptions::read(const ExtraOptions &options, QString *problem) {
    DateTimeNameOptions read;
    // toBool() takes text other than empty, "0" or "false" as true, which matters for a file
    // edited by hand.
    read.on = options.value(kOn, false, problem).toBool();
    read.pattern = options.value(kPattern, date_time_names::defaultPattern()).toString();
    QString reason;
    // A bad pattern is reported only while the mode is on; switched off, it names no picture.
    if (read.on && !date_time_names::isValidPattern(read.pattern, &reason)) {
        read.on = false;
        if (problem && problem->isEmpty())
            *problem = QStringLiteral("The date and time name pattern \"%1\" of %2 cannot be "
                                      "used: %3 Pictures are named by the counter or the fixed "
                                      "name until it is mended (Options / Date and Time Names).")
                           .arg(shownPattern(read.pattern), options.filePath(), reason);
    }
    return read;
}

bool DateTimeNameOptions::write(ExtraOptions &options, const DateTimeNameOptions &names,
                                QString *error) {
    // Both keys go in one call, so the file is replaced once and the mode is not stored without
    // its pattern.
    return options.setValues({{kOn, names.on}, {kPattern, names.pattern}}, error);
}

DateTimeNameOptions DateTimeNameOptions::of(const NamingModel &naming) {
    return {naming.isDateTimeMode(), naming.dateTimePattern()};
}

void DateTimeNameOptions::applyTo(NamingModel &naming) const {
    naming.setDateTimeNames(on, pattern);
}

} // namespace pixlo
