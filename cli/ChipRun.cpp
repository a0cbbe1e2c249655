#include "cli/ChipRun.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "base/Addresses.h"
#include "link/PortName.h"
#include "transfer/ChipCheck.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "transfer/FailureWords.h"
#include "transfer/ProvenRead.h"

#include <cstdio>

namespace {

// The port as a message names it: its text, and the device if that differs.
QString PortShown(const QString& port)
{
    const QString device = DeviceForPortText(port);
    return device.isEmpty() || device == port ? port : QStringLiteral("%1 (%2)").arg(port, device);
}

}  // namespace

RunContext::RunContext(const Options& o) : Chip(o.Chip->Row), Device(PortShown(o.Port)) {}

// After the command's own last word, however it ended.
RunContext::~RunContext()
{
    if (Retried > 0)
        Err(QStringLiteral("burnwick-cli: ") + RetriedWords(Retried));
}

bool Connect(const Options& o, RunContext& run, Connection& connection, bool writes, int& code,
             const volatile std::sig_atomic_t* stop)
{
    code = kFailed;
    ConnectRequest request;
    request.Port = o.Port;
    request.Settings = o.Settings;
    request.Stop = stop;
    const ConnectOutcome r = connection.Open(request);
    if (!r.Note.isEmpty())
        Err(QStringLiteral("burnwick-cli: ") + r.Note);
    if (r.Ok()) {
        run.Device = connection.Shown();
        // What this way cannot do with this chip is refused before a byte is sent.
        const QString refused = connection.Refusal(run.Chip, writes);
        const WayCaution caution = writes && refused.isEmpty() ? connection.WriteCaution() : WayCaution();
        if (!caution.Why.isEmpty()) {
            const WaySetting* waiver = connection.Way().Setting(caution.Waiver);
            Err(QStringLiteral("burnwick-cli: %1; give %2 if the %3 on it is what you mean to write; nothing was written")
                    .arg(caution.Why, waiver ? QLatin1String(waiver->Option) : caution.Waiver, QString::fromStdString(run.Chip.Name)));
            connection.Close();
            code = kUsage;
            return false;
        }
        if (refused.isEmpty()) {
            const QString cost = connection.CostNote(run.Chip);
            if (!cost.isEmpty())
                Err(QStringLiteral("burnwick-cli: note: ") + cost);
            const QString notice = connection.Notice(run.Chip, writes);
            if (!notice.isEmpty())
                Err(QStringLiteral("burnwick-cli: ") + notice);
            return true;
        }
        Err(QStringLiteral("burnwick-cli: ") + refused + QStringLiteral("; nothing was sent"));
        connection.Close();
        code = kUsage;
        return false;
    }
    if (r.Usage)
        code = kUsage;
    Err(QStringLiteral("burnwick-cli: ") + ConnectFailureWords(r, run.Device));
    return false;
}

int TransferFailed(const RunContext& run, const TransferStep& step, const TransferOutcome& r, const QString& howFar)
{
    const bool interrupted = CliInterrupt || r.Result == TransferResult::Interrupted;
    Err(QStringLiteral("burnwick-cli: ")
        + TransferFailureWords(step, run.Device, run.Chip.Size, r, run.LineError, interrupted, howFar, run.OwnWords));
    return interrupted ? kInterrupted : kFailed;
}

int Mismatch(const Options& o, const QString& file, const QByteArray& want, const VerifyOutcome& v, const char* after,
             bool all, const QString& hint)
{
    const chip& c = o.Chip->Row;
    if (all) {
        for (int n = 0; n < v.Chip.size() && n < want.size(); ++n)
            if (v.Chip[n] != want[n])
                std::printf("%s: chip %02X, file %02X\n", qPrintable(Hex4(n)), uint8_t(v.Chip[n]), uint8_t(want[n]));
        std::fflush(stdout);
    } else {
        for (int n : v.First)
            std::fprintf(stderr, "%s: chip %02X, file %02X\n", qPrintable(Hex4(n)), uint8_t(v.Chip[n]), uint8_t(want[n]));
    }
    Err(QStringLiteral("burnwick-cli: %1the %2 does not hold %3: %4 %5, the first at address %6")
            .arg(QLatin1String(after), QString::fromStdString(c.Name), file, Counted(v.Differ, "byte", "bytes"),
                 QLatin1String(v.Differ == 1 ? "differs" : "differ"), Hex0x(v.FirstDiffer())));
    if (!hint.isEmpty())
        Err(QStringLiteral("burnwick-cli: likely cause: ") + hint);
    return kMismatch;
}

void ListUnstable(const std::vector<UnstableCell>& cells)
{
    for (const UnstableCell& u : cells) {
        QString line = Hex4(u.Address) + QLatin1Char(':');
        for (char v : u.Seen)
            line += QStringLiteral(" %1").arg(uint8_t(v), 2, 16, QLatin1Char('0')).toUpper();
        std::printf("%s\n", qPrintable(line));
    }
    std::fflush(stdout);
}

int ReadBeforeWriteFailed(const RunContext& run, const ProvenReadOutcome& r)
{
    if (r.Read.Result != TransferResult::Done)
        return TransferFailed(run, TransferSteps::ReadBeforeWrite, r.Read);
    ListUnstable(r.Unstable);
    Err(QStringLiteral("burnwick-cli: the %1 reads differently from one read to the next at %2 (listed on standard "
                       "output); nothing was written")
            .arg(QString::fromStdString(run.Chip.Name), Counted(int(r.Unstable.size()), "address", "addresses")));
    Err(QStringLiteral("burnwick-cli: a loose clip or a weak cell: re-seat the chip and try again"));
    return kMismatch;
}

int CheckFailed(const RunContext& run, const ChipCheck& check, const TransferStep& step, int code, const char* after)
{
    if (check.What == ChipCheck::Verdict::Failed)
        return TransferFailed(run, step, check.Failure);
    // After a question, the rest is a sentence of its own.
    QString rest = QLatin1String(after);
    if (check.Words.endsWith(QLatin1Char('?')))
        rest[0] = rest[0].toUpper();
    Err(QStringLiteral("burnwick-cli: %1%2%3").arg(check.Words, check.Words.endsWith(QLatin1Char('?')) ? QStringLiteral(" ") : QStringLiteral("; "), rest));
    return code;
}

void SayUnchecked(const ChipCheck& check)
{
    if (check.What == ChipCheck::Verdict::CannotTell)
        Err(QStringLiteral("burnwick-cli: note: ") + check.Words);
    if (!check.SizeNote.isEmpty())
        Err(QStringLiteral("burnwick-cli: note: ") + check.SizeNote);
}
