/*
 * Reads the additional options in one go and later hands them to the models. readStoredExtras()
 * puts every question to a single ExtraOptions object and returns plain values; fillExtras() works
 * from those values alone and does not touch the file again.
 */
#include "settings/extra_settings.h"

#include "core/extra_options.h"
#include "core/file_name_rules.h"
#include "core/naming_model.h"
#include "core/output_options.h"
#include "core/picture_extras.h"
#include "core/warm_up_frames.h"
#include "device/capture_device.h"
#include "settings/settings_models.h"

namespace pixlo {

StoredExtras readStoredExtras(const QString &programDirectory) {
    const ExtraOptions options(naming::directoryWithSeparator(programDirectory));
    StoredExtras extras;
    // A file that cannot be used gives the same reason to every question:
    // the first one keeps it.
    extras.writeLogFile = options.writeLogFile(&extras.fileProblem);
    extras.storage = StorageOptions::read(options);
    extras.names = DateTimeNameOptions::read(options, &extras.namesProblem);
    // An unusable file would otherwise be reported twice, once for the file and once for the
    // names. A reason that concerns just the pattern differs and is kept.
    if (extras.namesProblem == extras.fileProblem)
        extras.namesProblem.clear();
    extras.warmUpFrames = warm_up_frames::read(options);
    extras.keepSourceSize = PictureExtras::readSourceSize(options);
    extras.stamp = PictureExtras::readStamp(options);
    return extras;
}

void fillExtras(const SettingsModels &models, const StoredExtras &extras) {
    if (models.naming)
        extras.names.applyTo(*models.naming);
    if (models.output)
        models.output->setKeepSourceSize(extras.keepSourceSize);
    if (DeviceProperties *device = models.device) {
        device->warmUpFrames = extras.warmUpFrames;
        device->stamp = extras.stamp;
        // The same value goes to the output options and to the device, so the two agree when both
        // models are given.
        device->keepSourceSize = extras.keepSourceSize;
    }
}

} // namespace pixlo
