#pragma once

#include "core/date_time_name_options.h"
#include "core/storage_options.h"
#include "device/picture_stamp.h"

#include <QString>

namespace pixlo {

struct SettingsModels;

// What pixlo-options.ini keeps (beside pixlo.ini's fixed lines), from one
// reading of the file: both programs read it once at start and fill their
// models from this.
struct StoredExtras {
    bool writeLogFile = false;
    StorageOptions storage;
    DateTimeNameOptions names;
    int warmUpFrames = 0;
    bool keepSourceSize = false;
    StampSettings stamp;
    // Why the file cannot be used (every option then has its default), or
    // why the stored date and time pattern is refused (the mode is then off):
    // each to be told once.
    QString fileProblem;
    QString namesProblem;
};

// Reads pixlo-options.ini of the program directory once.
StoredExtras readStoredExtras(const QString &programDirectory);

// The one fill of the models from pixlo-options.ini: the date and time
// names into the naming, "Source Size" into the output options, and the
// warm-up frames, the stamp and "Source Size" into the device's properties.
// A model left null is passed over. The log option and the storage options
// have no model: their owners take them from the extras (pixlo-cli snap
// keeps the free-space guard at its default).
void fillExtras(const SettingsModels &models, const StoredExtras &extras);

} // namespace pixlo
