#pragma once

#include "batch/FieldStamp.h"
#include "batch/Ledger.h"
#include "transfer/ChipWrite.h"

#include <QString>

// One unit of a batch on the chip in hand: its numbers drawn and committed
// in the ledger, the image stamped and fixed, the core's one write (only
// what differs, a backup first, read back and checked against the map), the
// outcome recorded, and a record appended to the log. The window and the
// command line both run units through here.
struct UnitRun {
    enum class End { Done, Failed, RanOut, LedgerLost, LogLost };
    End What = End::Failed;
    Reservation Numbers;
    Unit Stamped;
    WriteOutcome Write;
    QString Step, Cause; // a failure's
    QString Backup;      // where what the chip held is kept
    QString FactoryId;   // the chip's factory serial number or EUI, where the job reads one
    uint32_t CrcBefore = 0, CrcAfter = 0;
    qint64 Milliseconds = 0;
    QString Why; // RanOut, LedgerLost, LogLost: what stops the batch
};

struct UnitPlace {
    QString Station;  // host name and the way's port
    QString LogFile;  // the job's log: one JSON record a unit
    QString BackupFolder;
};

UnitRun RunUnit(ChipProgrammer& prog, const Job& job, Ledger& ledger, const UnitPlace& place, const WriteEvents& shown);

// The factory serial number or EUI of the chip in hand that the job's
// factory field names (as a label gives it); empty where the job has none.
// False where the read failed.
bool ReadFactoryId(ChipProgrammer& prog, const Job& job, QString& id, QByteArray& bytes, QString& why);

// A unit found without an outcome and recorded void (its station gone): its
// record in the log, with its numbers and why.
bool LogVoided(const UnitPlace& place, const LedgerUnit& unit, QString& why);

// Appends one line to the log and syncs it to the disk; false with why.
bool AppendLogLine(const QString& file, const QByteArray& line, QString& why);
