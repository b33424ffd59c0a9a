/*
 * Gives a grabbed picture a destination that replaces nothing, as far as the counter allows.
 * settleSnapDestination() changes the shared NamingModel in two steps, directory first and counter
 * second, and the user hears of it through Notices. When the last number is taken too, skipping
 * cannot help: counterUsedUp() detects that state and counterUsedUpNotice() words it.
 */
#include "core/snap_destination.h"

#include "core/file_name_rules.h"
#include "core/naming_model.h"
#include "core/notices.h"
#include "core/snap_files.h"
#include "core/timing_rules.h"
#include "text/numeric_text.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <sys/stat.h>

namespace pixlo {

namespace {

const QString kTitle = QStringLiteral("Pixlo");

QString counterText(int counter) {
    return naming::paddedCounter(QString::number(counter));
}

void restoreAwaitedDirectory(NamingModel &naming, Notices &messages) {
    // Read before the restore, which changes what directory() returns: the notice names both
    // places.
    const QString meanwhile = naming.directory();
    if (!naming.restoreAwaitedDirectory())
        return;
    messages.notify(kTitle, QObject::tr("The output directory\r%1\ris available again: pictures "
                                        "are saved there from now on. Those taken meanwhile are "
                                        "in\r%2")
                                .arg(naming.directory(), meanwhile));
}

// With pictures 7 and 8 on the disk and the counter at 7, the first free number is 9: the model
// moves to 9 and the notice names 7 to 8. Had 7 alone been there, the difference of 1 would pick
// the single-file wording.
void skipExistingPictures(NamingModel &naming, const SnapFiles &files, Notices &messages) {
    const naming::Naming inForce = naming.naming();
    const QString type = files.typeText();
    auto fileFor = [&](int counter) {
        return naming::finalFileName(naming::withCounter(inForce, counterText(counter)), type);
    };

    const int first = static_cast<int>(numericValue(inForce.counter));
    const int counter = naming::firstFreeCounter(inForce, type, kLastCounter);
    if (counter == first)
        return;

    naming.advanceCounter(counterText(counter));
    if (naming::isNameTaken(fileFor(counter)))
        return; // every number is taken: the save step says so
    const QString taken =
        counter - first == 1 ? QObject::tr("%1 already exists").arg(fileFor(first))
                             : QObject::tr("%1 to %2 already exist")
                                   .arg(fileFor(first), QFileInfo(fileFor(counter - 1)).fileName());
    messages.notify(
        kTitle, QObject::tr("%1.\r\rSo that no picture is replaced, this one is saved as %2 and "
                            "the counter goes on from there.")
                    .arg(taken, QFileInfo(fileFor(counter)).fileName()));
}

} // namespace

// The disk is asked last, once the modes and the limit have passed, so a counter below its limit
// costs no file lookup here.
bool counterUsedUp(const NamingModel &naming, const SnapFiles &files) {
    return naming.isCounterMode() && !naming.isDateTimeMode() &&
           counterAtLimit(naming::composedFileName(naming.naming())) &&
           naming::isNameTaken(files.finalFileName());
}

QString counterUsedUpNotice(const SnapFiles &files, bool runStopped) {
    return QObject::tr("The counter has reached 99999 and %1 already exists%2. Choose another "
                       "prefix or counter with Set FileName.")
        .arg(files.finalFileName(),
             runStopped ? QObject::tr(": the automatic run has stopped") : QString());
}

void settleSnapDestination(NamingModel &naming, const SnapFiles &files, Notices &messages,
                           bool calibrationSnap) {
    // Must come first: the numbers are then looked up in the directory the picture will go to.
    restoreAwaitedDirectory(naming, messages);
    if (calibrationSnap || !naming.isCounterMode() || naming.isDateTimeMode())
        return;
    skipExistingPictures(naming, files, messages);
}

} // namespace pixlo
