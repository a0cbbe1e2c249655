#pragma once

#include "link/PortLocks.h"
#include "link/PortPlaces.h"

#include <QString>

// Before a serial device is opened: whether another program has it. On a
// device that is not a pseudo-terminal, a process that holds it open, with
// a lock or without, is a problem naming it; then the lock files are judged
// (PortLocks.h), and a stale one is taken over with a note. Nothing is
// found for a device that is not there or may not be opened: its open
// fails, and PortOpenProblem says why.
PortCheck CheckPortBeforeOpen(const QString& device, const PortPlaces& places = PortPlaces::System());

// Why a serial device could not be had, in words a user can act on: it is
// not there (and which ports are), the user may not open it (and which
// group to join), or another program holds it (and which). Empty where the
// system says no more than its own reason.
QString PortOpenProblem(const QString& device, const PortPlaces& places = PortPlaces::System());

// Takes the conventional lock on an open serial device (flock, as other
// serial programs do), so that two programs never share a line. False when
// another program holds it.
bool LockPort(int fd);
