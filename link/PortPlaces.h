#pragma once

#include <QString>
#include <QStringList>

// Where the system keeps what tells whether a serial port is free: the
// directories of lock files ("LCK..ttyUSB0"), in the order QSerialPort
// looks in them, and the process table, whose fd links name the programs
// that hold a device open. The link reads the system's; a test gives its
// own (QSerialPort itself still takes its lock in the system's directories).
struct PortPlaces {
    QStringList LockDirs;
    QString Proc;

    static PortPlaces System()
    {
        return {{QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
                 QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                 QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock")},
                QStringLiteral("/proc")};
    }
};
