#include "transfer/FailureWords.h"

#include "base/Addresses.h"
#include "base/Counted.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "transfer/ChipWrite.h"

#include <QStringList>

#include <algorithm>

const char* ConnectOutcome::Text() const
{
    switch (Failed) {
    case Step::Done: return nullptr;
    case Step::Open: return Texts::PortOpenError;
    case Step::GetSettings: return Texts::PortGetSettingsError;
    case Step::SetSettings: return Texts::PortSetSettingsError;
    case Step::Setup: return SetupFailureText(Setup);
    }
    return nullptr;
}

QString ConnectFailureWords(const ConnectOutcome& r, const QString& device)
{
    if (r.Failed != ConnectOutcome::Step::Setup) {
        if (!r.Problem.isEmpty())
            return r.Problem;
        return QStringLiteral("%1 %2: %3").arg(Tr8(r.Text()), device, r.Reason);
    }
    return QStringLiteral("%1 on %2: %3%4")
        .arg(Tr8(r.Text()), device, r.Reason,
             r.Unanswered() ? QStringLiteral("; is a %1 connected and powered?").arg(r.Board) : QString());
}

QString TransferFailureWords(const TransferStep& step, const QString& device, int chipSize, const TransferOutcome& r,
                             const QString& lineText, bool interrupted, const QString& howFar, bool ownWords)
{
    const int at = std::max(r.Address, 0);
    QString why;
    if (!interrupted && ownWords && !lineText.isEmpty()) {
        why = QStringLiteral(": ") + lineText;
    } else if (!interrupted) {
        const QString cause = TransferCause(r.Result, lineText);
        why = QStringLiteral(": ") + Tr8(TransferFailureText(r.Result)) + (cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause));
    }
    const QString far =
        !howFar.isEmpty() ? howFar : QStringLiteral("%1 of %2 bytes %3 before it").arg(at).arg(chipSize).arg(QLatin1String(step.Done));
    return QStringLiteral("%1 %2 on %3 at address %4, %5%6")
        .arg(QLatin1String(step.What), interrupted ? QStringLiteral("interrupted") : QStringLiteral("failed"), device, Hex0x(at), far, why);
}

QString WriteUnits(const WritePlan& p)
{
    QStringList parts;
    if (p.PageCount)
        parts << Counted(p.PageCount, "page", "pages");
    if (p.ByteCount)
        parts << Counted(p.ByteCount, p.PageCount ? "single byte" : "byte", p.PageCount ? "single bytes" : "bytes");
    return parts.join(QStringLiteral(" and "));
}

QString WrittenBefore(const WritePlan& plan, int address)
{
    return QStringLiteral("%1 of the %2 written before it").arg(plan.UnitsBelow(std::max(address, 0))).arg(WriteUnits(plan));
}

QString RetriedWords(int retried) { return TrN(Texts::TransfersRetried, retried); }
