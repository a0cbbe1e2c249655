#pragma once

#include <QString>

// Why a serial device could not be had, in words a user can act on: it is
// not there (and which ports are), the user may not open it (and which
// group to join), or another program holds it (and which). Empty where the
// system says no more than its own reason.
QString PortOpenProblem(const QString& device);

// Takes the conventional lock on an open serial device (flock, as other
// serial programs do), so that two programs never share a line. False when
// another program holds it.
bool LockPort(int fd);
