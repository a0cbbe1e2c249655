#pragma once

#include "chips/ChipCatalogue.h"
#include "maps/ImageMap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// A batch job: one image written into many chips, each with its own
// numbers stamped into it and the map's checksums and copies put right
// after. Read from JSON as strictly as a map, with exact numbers.
enum class FieldKind { Int, Bcd, AsciiDecimal, AsciiHex, Eui48, Eui64, Date, Text, Factory };

struct JobField {
    QString Name;
    int Line = 0; // where it stands in the job file
    int At = 0;
    FieldKind Kind = FieldKind::Int;
    QString KindName;
    int Length = 0;         // bytes it takes in the image
    bool BigEndian = false; // int and bcd
    char Pad = '0';         // the ASCII kinds, date and text
    bool AlignLeft = false;
    bool Upper = true;      // ascii-hex
    QString Format;         // date: YYMMDD, YYYYMMDD, edid-week-year
    QByteArray Text;        // text: the constant
    bool Numbered = false;  // counts from Start by Step up to Last
    uint64_t Start = 0, Step = 1, Last = 0;
    int FactoryArea = -1;   // factory: the row's area read (0 or 1); it stands nowhere in the image

    bool Covers(int address) const { return address >= At && address < At + Length; }
};

enum class JobPolicy { Once, ReuseUnwritten };

struct Job {
    QString File;   // the job file, as given
    QString Folder; // its folder: relative paths start there
    const CatalogueRow* Row = nullptr;
    chip Chip;        // strapped at the job's address
    int Address = -1; // as given, or -1 for the family's own
    QString ImagePath;
    QByteArray Image; // the chip's size
    QString MapPath;  // empty without a map
    QString MapName;  // as the job gives it: a shipped map's name, or a file
    bool MapShipped = false;
    QByteArray MapText;
    bool HasMap = false;
    ImageMap Map;
    std::vector<JobField> Fields;
    QString Ledger; // a file name (resolved from the folder) or a postgresql:// URL
    QString Log;    // resolved from the folder; empty when none is named
    JobPolicy Policy = JobPolicy::Once;

    // SHA-256 of what decides the units: the chip, the address, the image's
    // bytes, the map's content and the fields but their last values. The
    // ledger knows a job by it, whatever the file is called.
    QByteArray Identity() const;
    int NumberedFields() const;
    // The same, part by part as a user names them ("the image", "field
    // 'serial'"), each with what decides it: for saying what changed.
    std::vector<std::pair<QString, QString>> Parts() const;
};

// Reads the job file. False with why, naming the key and its line where
// one is at fault: a field that does not fit its bytes, overlaps another,
// stands on a checksum of the map or the target of a copy, a number that
// is not exact, an unknown key or kind.
bool ReadJob(const QString& path, Job& out, QString& why);

// A whole number as the job file gives one: a JSON integer up to 2^53, or
// text, decimal or hex with 0x, up to 2^64 - 1. False for anything else (a
// fraction, an exponent, a sign, a JSON number past 2^53, which JSON tools
// round).
struct JsonNode;
bool ExactNumber(const JsonNode& v, uint64_t& out, QString& why);
