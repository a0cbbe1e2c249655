#pragma once

#include "batch/JobFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

// What a field puts into one unit's image: its value as the user reads it
// and the bytes it stands as.
struct StampedField {
    QString Shown;
    QByteArray Bytes;
};

// The bytes of field `f` for a value (numbered fields) on `today` (dates).
// False, with why, for a value its bytes cannot hold.
bool StampField(const JobField& f, uint64_t value, const QDate& today, StampedField& out, QString& why);
// A numbered field's value as shown: decimal, an EUI in its dashed form.
QString ShowNumber(const JobField& f, uint64_t value);
// Whether `value` fits the field's bytes (without why: for the reader's checks).
bool NumberFits(const JobField& f, uint64_t value, QString& why);

// One unit: the job's image with each field stamped and the map's fix.
struct Unit {
    std::vector<uint64_t> Values;      // each field's number (0 for one without)
    std::vector<StampedField> Fields;  // in the job's order
    QByteArray Image;
    std::vector<int> Changed;          // addresses whose bytes differ from the job's image
};

// The unit whose numbered fields take `values` (one a field, in the job's
// order): stamped, then the map's copies and checksums put right.
bool MakeUnit(const Job& job, const std::vector<uint64_t>& values, const QDate& today, Unit& out, QString& why);
// The values of the k-th unit counted from each field's start.
std::vector<uint64_t> NthValues(const Job& job, uint64_t k, bool& pastLast);
