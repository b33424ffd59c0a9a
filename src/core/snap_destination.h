#pragma once

#include <QString>

namespace pixlo {

class NamingModel;
class Notices;
class SnapFiles;

// Settles where a grabbed picture goes, just before its name is handed to
// the device:
// - a stored output directory that was missing at start-up is in force again
//   as soon as it is there, so an unattended run goes back to it;
// - in Counter mode the counter moves past every number where something
//   already stands (a picture left when the program ended without saving
//   its counter, say, or a directory), so no earlier picture is replaced
//   and no save fails on what is there. At the last number there is nowhere further
//   to go, and the save step refuses to write over it.
// Each change is told once, by a notice.
void settleSnapDestination(NamingModel &naming, const SnapFiles &files, Notices &notices,
                           bool calibrationSnap);

// Counter mode with the counter at its last number, whose picture is there
// already: no further picture can be saved without replacing that one.
bool counterUsedUp(const NamingModel &naming, const SnapFiles &files);
// What the user is told then; runStopped adds that the automatic run ended.
QString counterUsedUpNotice(const SnapFiles &files, bool runStopped);

} // namespace pixlo
