#pragma once

#include <QString>

#include <sys/stat.h>

// The programs that hold a device, as the process table (the places' Proc,
// "/proc") shows them.

// Whether the device is a pseudo-terminal, by its major number: Unix98
// slaves are majors 136 to 143 (/dev/pts/N), their masters 128 to 135 and
// /dev/ptmx, the old BSD ones 3 and 2. The gateway simulator holds the
// slave of its pseudo-terminal open on purpose.
bool IsPseudoTerminal(const struct stat& device);

// A process other than this one with the device open, from the fd links
// under proc (proc/PID/fd/N): those of this user's processes, or all of
// them for root. 0 where none is seen.
long OpenedBy(const struct stat& device, const QString& proc);

// "minicom (process 4242)": the name from proc/PID/comm, else `named` (what
// a lock file calls it), else "another program".
QString ProcessText(long pid, const QString& proc, const QString& named = QString());
