#pragma once

#include "device/retention_rule.h"

#include <QString>

namespace pixlo {

class ExtraOptions;

// The storage options kept in pixlo-options.ini:
//   [Storage]
//   FreeSpaceGuardMB=auto   (the default; 0 turns the guard off; N keeps N MB free)
//   Keep=off                (off, days, pictures or gigabytes)
//   KeepAmount=0            (how many days, pictures or GB)
// A value that cannot be read gives the default.
struct StorageOptions {
    int freeSpaceGuardMb = -1; // free_space::kAutomatic, kOff or MB
    RetentionRule retention;

    static StorageOptions read(const ExtraOptions &options, QString *problem = nullptr);
    // The retention rule only: the guard is set in the file by hand.
    static bool writeRetention(ExtraOptions &options, const RetentionRule &rule,
                               QString *error = nullptr);
};

} // namespace pixlo
