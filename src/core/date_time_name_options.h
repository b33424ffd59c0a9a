#pragma once

#include <QString>

namespace pixlo {

class ExtraOptions;
class NamingModel;

// Date and time names as kept in pixlo-options.ini:
//   [Names]
//   DateTime=false             (true: pictures are named by the pattern)
//   Pattern=PX_%Y%m%d-%H%M%S
// A missing key reads as its default. A stored pattern that is refused
// turns the mode off (the reason in *problem); its text is kept, so the
// dialog shows it for mending.
struct DateTimeNameOptions {
    bool on = false;
    QString pattern;

    static DateTimeNameOptions read(const ExtraOptions &options, QString *problem = nullptr);
    static bool write(ExtraOptions &options, const DateTimeNameOptions &names,
                      QString *error = nullptr);
    // The options of the model, and the options into the model.
    static DateTimeNameOptions of(const NamingModel &naming);
    void applyTo(NamingModel &naming) const;
};

} // namespace pixlo
