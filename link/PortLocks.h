#pragma once

#include "link/PortPlaces.h"

#include <QByteArray>
#include <QString>

// What a lock file says of the program that holds a port, in the forms
// programs write: the process number as a 4-byte int (old Kermit and UUCP),
// as ten characters of text ("      4242\n", HDB UUCP), that with the
// program's name and user ("     4242 minicom root"), and QLockFile's
// (number, program, host name, machine id, boot id, a line each).
struct LockFileContent {
    long Pid = 0;     // 0: the file names no process
    QString Program;  // where the lock gives it
    QString Host;     // QLockFile's: the machine the holder runs on
    QByteArray HostId;
    QByteArray BootId;
    QString Why;      // where Pid is 0: "is empty", "holds no process number"
};
LockFileContent ReadLockFile(const QByteArray& bytes);

// What the checks made before a port is opened found.
struct PortCheck {
    QString Problem; // not empty: the port is not to be opened, and why
    QString Note;    // what was done to have it, for the user to know
};

// Judges the lock files of the device in the places' lock directories. A
// live holder, a holder on another machine, or a file that names no process
// is a problem naming the holder or the file; the lock of a process that is
// gone is removed when `takeOver`, with a note, and otherwise a problem.
PortCheck CheckLockFiles(const QString& device, const PortPlaces& places, bool takeOver);

// Why the port's own lock could not be taken where the lock files show no
// holder: no lock directory may be written, or another program took the
// port meanwhile.
QString LockRefusedText(const QString& device, const PortPlaces& places);
