#pragma once

#include <QJsonObject>

namespace Tessaryn {

// The switches of the test build through which a journey makes a race certain, started with
// the automation socket:
// - TESSARYN_PAUSE_BEFORE_REPLACING names a folder: a save of the file named in its
//   "pause-at" stops right before it takes the file's place, says so with "paused", and
//   goes on once "go" exists (at most two minutes later); then "pause-at" is gone.
// - the commands "parkReplacements" and "releaseReplacements": from the first on, every
//   replacement of a note's content waits right before the page receives it (after the
//   decision to replace), until the second lets them all go on in order;
// - the commands "parkEditReports", "letEditReportsThrough" and "releaseEditReports": from
//   the first on, the edits pages report wait before their notes hear of them (as a page busy
//   with a long block reports them late), until the second lets later ones through and the
//   third hands on those that waited, in order.
// The state says how many of each wait, and how many key presses the application has read
// ("keyPressesRead").
namespace TestSwitches {

void installFromEnvironment();
// Answers the switches' commands; an empty object for any other command.
QJsonObject run(const QJsonObject &request);
// What the window state says of them.
void describe(QJsonObject &state);

} // namespace TestSwitches
} // namespace Tessaryn
