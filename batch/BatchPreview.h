#pragma once

#include "batch/FieldStamp.h"
#include "batch/JobFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

// The next units of a job as the ledger would give them (or from each
// field's start while there is no ledger yet): each field stamped, the runs
// of bytes that change against the image, and the map's checksums and
// copies after the fix. Nothing is reserved and nothing written; the
// command line's check and the Batch window both show this.
struct PreviewChange {
    int Start = 0, End = 0; // [Start, End)
    QByteArray Was, Becomes;
};

struct PreviewSum {
    QString Name, Algorithm;
    int Start = 0, End = 0, At = 0; // the range [Start, End), stored at At
    uint32_t Stored = 0;
    int Bytes = 1;
    bool Agrees = false;
};

struct PreviewCopy {
    QString Name;
    bool Same = false;
};

struct PreviewUnit {
    Unit Stamped;
    std::vector<PreviewChange> Changes;
    std::vector<PreviewSum> Sums;
    std::vector<PreviewCopy> Copies;
};

struct BatchPreview {
    enum class End {
        Done,      // every unit asked for
        LedgerBad, // the ledger cannot be opened or read: Why
        RanOut,    // the numbers end before the units asked for: Why; Units holds those there are
        BadUnit,   // a unit cannot be stamped: Why
    };
    End What = End::Done;
    QString Why;
    bool FromLedger = false;    // the numbers are those the ledger would give
    bool LedgerMissing = false; // the job names a ledger file that is not there yet
    QString LedgerKind;         // "SQLite", "PostgreSQL"
    QString Warning;            // the ledger works but is at risk (a network share)
    // What changed since the ledger's first unit of an earlier job whose
    // numbers this one goes on from (a run takes it as a new job only when told).
    QString Changed;
    std::vector<PreviewUnit> Units;
};

BatchPreview PreviewBatch(const Job& job, int units, const QDate& today);

// A run of bytes as the user reads them: "30 30 31".
QString SpacedHex(const QByteArray& bytes);
