#include "batch/UnitRun.h"

#include "base/Checksums.h"
#include "files/SafeFile.h"
#include "transfer/FactoryAreas.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* StepName(WriteStep s)
{
    switch (s) {
    case WriteStep::Checked: return "check";
    case WriteStep::Refused: return "map check";
    case WriteStep::Protected: return "factory-protected range";
    case WriteStep::FirstRead: return "backup read";
    case WriteStep::Backup: return "backup";
    case WriteStep::Plan: return "plan";
    case WriteStep::Write: return "write";
    case WriteStep::ReadBack: return "read back";
    case WriteStep::Done: return "read back";
    }
    return "";
}

QString Hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

// For the tests of a crash only: BURNWICK_TEST_PAUSE_AT=STEP[:N] stops the
// run for good at STEP (reserved, writing, written) of the N-th unit of this
// process (default the first), after saying so on standard error, so that a
// test can kill it there. Never set in use.
void PauseAt(const char* step)
{
    static const QByteArray want = qgetenv("BURNWICK_TEST_PAUSE_AT");
    static int units = 0; // units of this process that reached "reserved"
    if (want.isEmpty())
        return;
    if (std::strcmp(step, "reserved") == 0)
        ++units;
    const QList<QByteArray> parts = want.split(':');
    const int nth = parts.size() > 1 ? parts[1].toInt() : 1;
    if (parts[0] != step || units != nth)
        return;
    std::fprintf(stderr, "burnwick-cli: paused at %s of unit %d (BURNWICK_TEST_PAUSE_AT)\n", step, units);
    std::fflush(stderr);
    for (;;)
        ::pause();
}

QJsonObject Record(const UnitPlace& place, qint64 unit)
{
    QJsonObject rec;
    rec[QStringLiteral("time")] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    rec[QStringLiteral("station")] = place.Station;
    rec[QStringLiteral("unit")] = unit;
    return rec;
}

}  // namespace

bool LogVoided(const UnitPlace& place, const LedgerUnit& unit, QString& why)
{
    if (place.LogFile.isEmpty())
        return true;
    QJsonObject rec = Record(place, unit.Id);
    QJsonArray fields;
    for (const LedgerValue& v : unit.Values)
        fields.append(QJsonObject{{QStringLiteral("name"), v.Field}, {QStringLiteral("shown"), v.Shown}});
    rec[QStringLiteral("fields")] = fields;
    rec[QStringLiteral("result")] = QStringLiteral("void");
    rec[QStringLiteral("cause")] = unit.Cause;
    return AppendLogLine(place.LogFile, QJsonDocument(rec).toJson(QJsonDocument::Compact), why);
}

bool AppendLogLine(const QString& file, const QByteArray& line, QString& why)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = QStringLiteral("the log %1 cannot be opened: %2").arg(file, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const QByteArray all = line + '\n';
    const ssize_t n = ::write(fd, all.constData(), size_t(all.size()));
    const bool ok = n == all.size() && ::fsync(fd) == 0;
    if (!ok)
        why = QStringLiteral("the log %1 cannot be written: %2").arg(file, QString::fromLocal8Bit(strerror(errno)));
    ::close(fd);
    return ok;
}

bool ReadFactoryId(ChipProgrammer& prog, const Job& job, QString& id, QByteArray& bytes, QString& why)
{
    id.clear();
    bytes.clear();
    int area = -1;
    for (const JobField& f : job.Fields)
        if (f.Kind == FieldKind::Factory)
            area = f.FactoryArea;
    if (area < 0)
        return true;
    const FactoryReport r = ReadFactoryAreas(prog, job.Chip);
    if (r.Failure.Result != TransferResult::Done) {
        why = prog.FailureText().isEmpty() ? QStringLiteral("the factory area cannot be read") : prog.FailureText();
        return false;
    }
    for (const FactoryRead& a : r.Areas)
        if (a.Area.Kind == job.Chip.Factory.Areas[area].Kind) {
            id = FactoryValue(a);
            bytes = a.Bytes;
        }
    if (id.isEmpty()) {
        why = QStringLiteral("the chip has no %1 (it reads blank, or nothing answers)").arg(FactoryLabel(job.Chip.Factory.Areas[area].Kind));
        return false;
    }
    return true;
}

UnitRun RunUnit(ChipProgrammer& prog, const Job& job, Ledger& ledger, const UnitPlace& place, const WriteEvents& shown)
{
    UnitRun u;
    QElapsedTimer clock;
    clock.start();
    QString why;
    // The number is committed before a byte of the chip is written.
    if (!ledger.Reserve(job, u.Numbers, why)) {
        u.What = UnitRun::End::LedgerLost;
        u.Why = why;
        return u;
    }
    if (u.Numbers.RanOut) {
        u.What = UnitRun::End::RanOut;
        u.Why = u.Numbers.RanOutWhy;
        return u;
    }
    PauseAt("reserved");
    bool written = false;
    QByteArray factoryBytes;
    if (!MakeUnit(job, u.Numbers.Values, QDate::currentDate(), u.Stamped, why)) {
        u.Step = QStringLiteral("stamp");
        u.Cause = why;
    } else if (!ReadFactoryId(prog, job, u.FactoryId, factoryBytes, why)) {
        u.Step = QStringLiteral("factory read");
        u.Cause = why;
    } else {
        for (size_t k = 0; k < job.Fields.size(); ++k)
            if (job.Fields[k].Kind == FieldKind::Factory)
                u.Stamped.Fields[k] = {u.FactoryId, factoryBytes};
        WriteRequest r = WriteRequest::WholeChip(job.Chip, job.Chip.PageWrite);
        r.OnlyChanges = true;
        r.Backup = true;
        // The image cannot hold each chip's own factory bytes (its MAC): the
        // chip keeps them, and the rest is written.
        r.SkipProtected = true;
        for (const MapLive& l : job.Map.Live)
            r.Live.push_back({l.Start, l.End});
        WriteEvents e = shown;
        u.Backup = QDir(place.BackupFolder).filePath(QStringLiteral("unit-%1-before.bin").arg(u.Numbers.Unit));
        QString backupWhy;
        e.SaveBackup = [&](const QByteArray& bytes) {
            u.CrcBefore = Crc32(bytes);
            backupWhy = WriteWholeFile(u.Backup, bytes);
            return backupWhy.isEmpty();
        };
        if (job.HasMap)
            e.CheckImage = [&](const QByteArray& willHold, bool) { return CheckImage(job.Map, willHold).Disagreeing() == 0; };
        bool writing = false;
        e.StepStarts = [&](WriteStep step, int pass) {
            writing = step == WriteStep::Write;
            if (shown.StepStarts)
                shown.StepStarts(step, pass);
        };
        // "writing" pauses as the second page (or byte) starts: the first is on the chip.
        const int writeUnit = job.Chip.PageWrite ? std::max<int>(job.Chip.PageSize, 1) : 1;
        int firstUnit = -1;
        e.Progress = [&](int reached) {
            if (writing && firstUnit < 0)
                firstUnit = reached / writeUnit;
            else if (writing && reached / writeUnit != firstUnit)
                PauseAt("writing");
            if (shown.Progress)
                shown.Progress(reached);
        };
        u.Write = CarryOutWrite(prog, job.Chip, r, u.Stamped.Image, e);
        PauseAt("written");
        written = u.Write.Step >= WriteStep::Write;
        if (u.Write.Holds() || u.Write.Step == WriteStep::Plan) {
            u.What = UnitRun::End::Done;
            u.CrcAfter = Crc32(u.Stamped.Image);
        } else {
            u.Step = QLatin1String(StepName(u.Write.Step));
            const TransferOutcome* failed = u.Write.Failed();
            if (u.Write.Step == WriteStep::Backup)
                u.Cause = backupWhy;
            else if (u.Write.Step == WriteStep::Checked)
                u.Cause = QStringLiteral("the chip does not answer as the %1 does").arg(QString::fromStdString(job.Chip.Name));
            else if (failed)
                u.Cause = prog.FailureText().isEmpty() ? QStringLiteral("the transfer failed at %1").arg(failed->Address) : prog.FailureText();
            else if (u.Write.Check.Differ) {
                u.Cause = QStringLiteral("%1 bytes differ after the write").arg(u.Write.Check.Differ);
                const QString hint = u.Write.Hint(job.Chip, u.Stamped.Image, prog.SeesAcknowledge());
                if (!hint.isEmpty())
                    u.Cause += QStringLiteral(" (%1)").arg(hint);
            }
            else
                u.Cause = QStringLiteral("the write did not end");
            if (u.Write.ReadBack)
                u.CrcAfter = Crc32(u.Write.Check.Chip);
        }
    }
    const bool interrupted = prog.Interrupted();
    const QString outcome = u.What == UnitRun::End::Done ? QStringLiteral("done") : interrupted ? QStringLiteral("void") : QStringLiteral("failed");
    if (interrupted && u.What != UnitRun::End::Done)
        u.Cause = QStringLiteral("stopped (Ctrl-C) in the middle of the chip");
    if (!ledger.Record(u.Numbers.Unit, outcome, u.Step, u.Cause, written, why)) {
        u.What = UnitRun::End::LedgerLost;
        u.Why = why;
        return u;
    }
    u.Milliseconds = clock.elapsed();

    if (!place.LogFile.isEmpty()) {
        QJsonObject rec = Record(place, u.Numbers.Unit);
        QByteArray jobText;
        ReadWholeFile(job.File, jobText);
        rec[QStringLiteral("job_sha256")] = QString::fromLatin1(QCryptographicHash::hash(jobText, QCryptographicHash::Sha256).toHex());
        QJsonArray fields;
        for (size_t k = 0; k < u.Stamped.Fields.size(); ++k) {
            QJsonObject f;
            f[QStringLiteral("name")] = job.Fields[k].Name;
            f[QStringLiteral("shown")] = u.Stamped.Fields[k].Shown;
            f[QStringLiteral("bytes")] = Hex(u.Stamped.Fields[k].Bytes);
            if (job.Fields[k].Kind == FieldKind::Date)
                f[QStringLiteral("date")] = QStringLiteral("the station's local date");
            fields.append(f);
        }
        rec[QStringLiteral("fields")] = fields;
        if (!u.FactoryId.isEmpty())
            rec[QStringLiteral("factory_id")] = u.FactoryId;
        rec[QStringLiteral("crc32_before")] = QStringLiteral("%1").arg(u.CrcBefore, 8, 16, QLatin1Char('0')).toUpper();
        rec[QStringLiteral("crc32_after")] = QStringLiteral("%1").arg(u.CrcAfter, 8, 16, QLatin1Char('0')).toUpper();
        rec[QStringLiteral("result")] = outcome;
        if (outcome != QLatin1String("done")) {
            rec[QStringLiteral("step")] = u.Step;
            rec[QStringLiteral("cause")] = u.Cause;
        }
        rec[QStringLiteral("backup")] = u.Backup;
        rec[QStringLiteral("ms")] = u.Milliseconds;
        if (!AppendLogLine(place.LogFile, QJsonDocument(rec).toJson(QJsonDocument::Compact), why)) {
            u.What = UnitRun::End::LogLost;
            u.Why = why;
        }
    }
    return u;
}
