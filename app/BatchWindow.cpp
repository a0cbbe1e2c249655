// The Batch window: the job, the run and what it says of each chip.
#include "app/BatchWindow.h"

#include "app/BatchRunner.h"
#include "app/ChipRun.h"
#include "app/Prompter.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "transfer/ChipAddressing.h"
#include "transfer/FailureWords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* Counter(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

BatchWindow::BatchWindow(Prompter& prompter, Host host, QWidget* owner)
    : QWidget(owner, Qt::Window), prompter_(prompter), host_(std::move(host))
{
    setObjectName(QStringLiteral("BatchWindow"));
    setWindowTitle(tr("Batch"));
    auto* layout = new QVBoxLayout(this);

    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(new QLabel(tr("Job:"), this));
    JobFile1 = new QLineEdit(this);
    JobFile1->setObjectName(QStringLiteral("JobFile1"));
    JobFile1->setPlaceholderText(tr("a batch job (JSON)"));
    connect(JobFile1, &QLineEdit::returnPressed, this, [this] {
        if (!Running())
            OpenJob(JobFile1->text().trimmed());
    });
    jobRow->addWidget(JobFile1, 1);
    ChooseJob1 = new QPushButton(tr("Choose..."), this);
    ChooseJob1->setObjectName(QStringLiteral("ChooseJob1"));
    connect(ChooseJob1, &QPushButton::clicked, this, [this] { ChooseJob(); });
    jobRow->addWidget(ChooseJob1);
    layout->addLayout(jobRow);
    JobText1 = new QLabel(this);
    JobText1->setObjectName(QStringLiteral("JobText1"));
    JobText1->setTextFormat(Qt::PlainText);
    JobText1->setWordWrap(true);
    layout->addWidget(JobText1);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    Preview1 = new QTreeWidget(top);
    Preview1->setObjectName(QStringLiteral("Preview1"));
    Preview1->setColumnCount(4);
    Preview1->setHeaderLabels({tr("Unit"), tr("At"), tr("Value"), tr("Bytes")});
    Preview1->setUniformRowHeights(true);
    topLayout->addWidget(Preview1);
    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    LedgerText1 = new QLabel(bottom);
    LedgerText1->setObjectName(QStringLiteral("LedgerText1"));
    LedgerText1->setTextFormat(Qt::PlainText);
    LedgerText1->setWordWrap(true);
    bottomLayout->addWidget(LedgerText1);
    Ledger1 = new QTableWidget(0, LedgerColumns, bottom);
    Ledger1->setObjectName(QStringLiteral("Ledger1"));
    Ledger1->setHorizontalHeaderLabels({tr("Unit"), tr("Numbers"), tr("Outcome"), tr("Time"), tr("Station"), tr("Why")});
    Ledger1->verticalHeader()->hide();
    Ledger1->horizontalHeader()->setStretchLastSection(true);
    Ledger1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Ledger1->setSelectionBehavior(QAbstractItemView::SelectRows);
    bottomLayout->addWidget(Ledger1);
    layout->addWidget(split, 1);

    auto* runRow = new QHBoxLayout;
    runRow->addWidget(new QLabel(tr("Units to run:"), this));
    Units1 = new QSpinBox(this);
    Units1->setObjectName(QStringLiteral("Units1"));
    Units1->setRange(1, 1000000);
    Units1->setValue(10);
    // Before a run, what is left is what will be asked for.
    connect(Units1, &QSpinBox::valueChanged, this, [this](int units) {
        if (!Running())
            Left1->setText(tr("Left: %1").arg(units));
    });
    runRow->addWidget(Units1);
    StopOnFail1 = new QCheckBox(tr("Stop after a failed unit"), this);
    StopOnFail1->setObjectName(QStringLiteral("StopOnFail1"));
    runRow->addWidget(StopOnFail1);
    runRow->addStretch(1);
    Run1 = new QPushButton(tr("Run"), this);
    Run1->setObjectName(QStringLiteral("Run1"));
    connect(Run1, &QPushButton::clicked, this, [this] { RunBatch(false); });
    Next1 = new QPushButton(tr("Next"), this);
    Next1->setObjectName(QStringLiteral("Next1"));
    Next1->setToolTip(tr("The chip is on: program it (where the way cannot see a chip put on)"));
    // It takes the keys while a chip is waited for: Return presses it, as Enter goes on at the terminal.
    Next1->setAutoDefault(true);
    connect(Next1, &QPushButton::clicked, this, [this] {
        Next1->setEnabled(false);
        runner_->Next();
    });
    Stop1 = new QPushButton(tr("Stop"), this);
    Stop1->setObjectName(QStringLiteral("Stop1"));
    Stop1->setToolTip(tr("Ends the batch after the chip in hand; a second Stop stops after the page or byte on the bus"));
    connect(Stop1, &QPushButton::clicked, this, [this] { StopBatch(); });
    for (QPushButton* b : {Run1, Next1, Stop1})
        runRow->addWidget(b);
    layout->addLayout(runRow);

    auto* counts = new QHBoxLayout;
    Done1 = Counter("Done1", this);
    Failed1 = Counter("Failed1", this);
    Void1 = Counter("Void1", this);
    Left1 = Counter("Left1", this);
    for (QLabel* l : {Done1, Failed1, Void1, Left1})
        counts->addWidget(l);
    counts->addStretch(1);
    layout->addLayout(counts);

    Verdict1 = new QLabel(this);
    Verdict1->setObjectName(QStringLiteral("Verdict1"));
    Verdict1->setAlignment(Qt::AlignCenter);
    QFont big = Verdict1->font();
    big.setPointSize(big.pointSize() * 4);
    big.setBold(true);
    Verdict1->setFont(big);
    Verdict1->setMinimumHeight(QFontMetrics(big).height() + 12);
    Verdict1->setAutoFillBackground(true);
    layout->addWidget(Verdict1);
    VerdictText1 = new QLabel(this);
    VerdictText1->setObjectName(QStringLiteral("VerdictText1"));
    VerdictText1->setTextFormat(Qt::PlainText);
    VerdictText1->setAlignment(Qt::AlignCenter);
    VerdictText1->setWordWrap(true);
    layout->addWidget(VerdictText1);
    Progress1 = new QProgressBar(this);
    Progress1->setObjectName(QStringLiteral("Progress1"));
    Progress1->setRange(0, 100);
    layout->addWidget(Progress1);
    Status1 = new QLabel(this);
    Status1->setObjectName(QStringLiteral("Status1"));
    Status1->setTextFormat(Qt::PlainText);
    Status1->setWordWrap(true);
    layout->addWidget(Status1);

    BatchRunner::Shown shown;
    shown.ConnectFailed = [this](const ConnectOutcome& r, const QString& port) {
        const QString words = ConnectFailureWords(r, port);
        notStarted_ = true;
        Say(ChipRun::Sentence(words));
        prompter_.Message(ChipRun::Beneath(Tr8(r.Text()), words), Tr8(Texts::TitleError));
    };
    shown.Refused = [this](const QString& why, bool changed) {
        notStarted_ = true;
        // A job changed since its first unit: asked about once the run is over.
        if (changed && !changed_.isEmpty()) {
            askNewJob_ = true;
            return;
        }
        const QString said = ChipRun::Sentence(why) + QLatin1Char('.');
        Say(said);
        prompter_.Message(said, Tr8(Texts::TitleError));
    };
    shown.Started = [this](const std::vector<LedgerUnit>& voided, const std::vector<LedgerUnit>& running) {
        QStringList said;
        for (const LedgerUnit& u : voided)
            said << tr("Unit %1 recorded void: %2.").arg(u.Id).arg(u.Cause);
        for (const LedgerUnit& u : running)
            said << tr("Unit %1 is under way on %2, which is still running: left alone.").arg(u.Id).arg(u.Station);
        // Kept where the chip's verdict will stand, until the first unit starts; the list keeps them for good.
        VerdictText1->setText(said.join(QLatin1Char('\n')));
        Refresh();
    };
    shown.Waiting = [this](ChipWait what) {
        // The word that the chip in hand was left alone stays until the chip goes.
        const bool same = sameChip_;
        sameChip_ = what == ChipWait::SameChip;
        switch (what) {
        case ChipWait::PutOn: Say(tr("Unit %1: put the chip on.").arg(ended_ + 1)); break;
        case ChipWait::TakeOff:
            if (!same)
                Say(tr("Take the chip off, and put the next one on."));
            sameChip_ = same;
            break;
        case ChipWait::SameChip:
            Say(tr("The chip in hand reads as the unit just written: it is not programmed again. Put the next chip on."));
            break;
        }
    };
    shown.NextWanted = [this](int) {
        Say(tr("Unit %1: put the chip on and press Next.").arg(ended_ + 1));
        Next1->setEnabled(true);
        Next1->setFocus(Qt::OtherFocusReason);
    };
    shown.UnitStarts = [this](int nth) {
        Next1->setEnabled(false);
        Verdict1->clear();
        Verdict1->setStyleSheet(QString());
        VerdictText1->clear();
        Progress1->setValue(0);
        Say(tr("Unit %1: under way.").arg(nth));
    };
    shown.Step = [this](WriteStep step) {
        QString what;
        switch (step) {
        case WriteStep::Checked: what = tr("checking the chip"); break;
        case WriteStep::FirstRead: what = tr("reading the chip for its backup"); break;
        case WriteStep::Write: what = tr("writing"); break;
        case WriteStep::ReadBack: what = tr("reading back"); break;
        default: return;
        }
        Progress1->setValue(0);
        Say(tr("Unit %1: %2.").arg(ended_ + 1).arg(what));
    };
    shown.Progress = [this](int percent) { Progress1->setValue(percent); };
    shown.UnitEnded = [this](const UnitRun& u, const BatchCounts& n) { UnitEnded(u, n); };
    shown.Ended = [this](const BatchEnd& end) { Ended(end); };
    runner_ = new BatchRunner(this, std::move(shown));

    ShowCounts(BatchCounts{0, 0, 0, Units1->value()});
    SetRunning(false);
    resize(760, 640);
}

BatchWindow::~BatchWindow()
{
    // The run stops before the window goes; what it still posts is dropped.
    delete runner_;
    runner_ = nullptr;
    if (look_) {
        look_->wait();
        delete look_;
    }
}

bool BatchWindow::Running() const { return runner_ && runner_->Running(); }

void BatchWindow::ChooseJob()
{
    QString file = loaded_ ? job_.File : JobFile1->text().trimmed();
    if (prompter_.OpenJob(this, file))
        OpenJob(file);
}

bool BatchWindow::OpenJob(const QString& file)
{
    Job job;
    QString why;
    if (!ReadJob(file, job, why)) {
        prompter_.Message(tr("The job %1 cannot be used: %2.").arg(file, why), Tr8(Texts::TitleError));
        JobFile1->setText(loaded_ ? job_.File : QString());
        return false;
    }
    job_ = std::move(job);
    loaded_ = true;
    changed_.clear();
    ++jobNumber_;
    Preview1->clear();
    Ledger1->setRowCount(0);
    LedgerText1->setText(tr("Reading the ledger..."));
    JobFile1->setText(job_.File);
    QStringList about{tr("%1 at 0x%2").arg(QString::fromStdString(job_.Chip.Name)).arg(ChipAddress::Device(job_.Chip, 0), 2, 16, QLatin1Char('0')),
                      tr("image %1").arg(job_.ImagePath)};
    if (job_.HasMap)
        about << tr("map %1").arg(job_.MapPath);
    about << (job_.Ledger.isEmpty() ? tr("no ledger") : tr("ledger %1").arg(job_.Ledger));
    if (!job_.Log.isEmpty())
        about << tr("log %1").arg(job_.Log);
    about << (job_.Policy == JobPolicy::Once ? tr("a number is given once") : tr("a number no chip took goes to the next"));
    JobText1->setText(about.join(QStringLiteral("; ")));
    ShowCounts(BatchCounts{0, 0, 0, Units1->value()});
    Verdict1->clear();
    Verdict1->setStyleSheet(QString());
    VerdictText1->clear();
    Say(QString());
    Refresh();
    SetRunning(false);
    return true;
}

void BatchWindow::ShowCounts(const BatchCounts& n)
{
    Done1->setText(tr("Done: %1").arg(n.Done));
    Failed1->setText(tr("Failed: %1").arg(n.Failed));
    Void1->setText(tr("Void: %1").arg(n.Void));
    Left1->setText(tr("Left: %1").arg(n.Left));
}

void BatchWindow::SetRunning(bool running)
{
    Run1->setEnabled(!running && loaded_);
    ChooseJob1->setEnabled(!running);
    JobFile1->setReadOnly(running);
    Units1->setEnabled(!running);
    StopOnFail1->setEnabled(!running);
    Stop1->setEnabled(running);
    Next1->setEnabled(false);
}

void BatchWindow::Say(const QString& text) { Status1->setText(text); }

void BatchWindow::RunBatch(bool newJob)
{
    if (!loaded_ || Running() || (host_.Busy && host_.Busy()))
        return;
    if (job_.Ledger.isEmpty()) {
        prompter_.Message(tr("The job names no ledger: a batch never runs without one."), Tr8(Texts::TitleError));
        return;
    }
    // The way is opened on the run's own thread: the main window lets go of it meanwhile.
    reopen_ = host_.PortOpen && host_.PortOpen();
    if (reopen_)
        host_.ClosePort();
    if (host_.SetBusy)
        host_.SetBusy(true);
    ended_ = 0;
    notStarted_ = false;
    sameChip_ = false;
    BatchSettings settings;
    settings.Units = Units1->value();
    settings.StopOnFail = StopOnFail1->isChecked();
    ShowCounts(BatchCounts{0, 0, 0, settings.Units});
    Verdict1->clear();
    Verdict1->setStyleSheet(QString());
    VerdictText1->clear();
    Progress1->setValue(0);
    Say(tr("Connecting..."));
    SetRunning(true);
    runner_->Start(job_, host_.PortRequest(), settings, newJob);
}

void BatchWindow::StopBatch()
{
    if (!Running())
        return;
    runner_->Stop();
    Next1->setEnabled(false);
    if (runner_->Stops() == 1)
        Say(tr("Stop: the batch ends after the chip in hand. Stop again to stop after the page or byte on the bus, the unit recorded void."));
    else
        Say(tr("Stopping after the page or byte on the bus; the unit is recorded void."));
}

QString BatchWindow::Numbers(const UnitRun& u) const
{
    QStringList s;
    for (size_t k = 0; k < job_.Fields.size() && k < u.Stamped.Fields.size(); ++k)
        s << QStringLiteral("%1 %2").arg(job_.Fields[k].Name, u.Stamped.Fields[k].Shown);
    return s.join(QStringLiteral(", "));
}

void BatchWindow::UnitEnded(const UnitRun& u, const BatchCounts& n)
{
    ++ended_;
    ShowCounts(n);
    const bool pass = u.What == UnitRun::End::Done || (u.What == UnitRun::End::LogLost && u.Step.isEmpty());
    Verdict1->setText(pass ? tr("PASS") : tr("FAIL"));
    Verdict1->setStyleSheet(pass ? QStringLiteral("background: #1e8c3a; color: white;") : QStringLiteral("background: #c62828; color: white;"));
    const QString unit = tr("Unit %1").arg(u.Numbers.Unit);
    const QString numbers = Numbers(u);
    QString said = numbers.isEmpty() ? unit : QStringLiteral("%1: %2").arg(unit, numbers);
    if (!u.FactoryId.isEmpty())
        said += QStringLiteral("; ") + tr("factory ID %1").arg(u.FactoryId);
    if (!pass)
        said += QLatin1Char('\n') + tr("Failed at %1: %2").arg(u.Step, u.Cause);
    VerdictText1->setText(said);
    Progress1->setValue(pass ? 100 : Progress1->value());
    Refresh();
}

void BatchWindow::Ended(const BatchEnd& end)
{
    SetRunning(false);
    if (host_.SetBusy)
        host_.SetBusy(false);
    if (reopen_)
        host_.OpenPort();
    reopen_ = false;
    ShowCounts(end.Counts);
    const QString counts = tr("%1 done, %2 failed, %3 void.").arg(end.Counts.Done).arg(end.Counts.Failed).arg(end.Counts.Void);
    QString said;
    switch (end.What) {
    case BatchEnd::Why::AllDone: said = tr("The batch is over: every unit asked for ran."); break;
    case BatchEnd::Why::Stopped:
    case BatchEnd::Why::NoMoreChips: said = tr("The batch was stopped."); break;
    case BatchEnd::Why::StoppedOnFail: said = tr("The batch stopped after a failed unit."); break;
    case BatchEnd::Why::RanOut:
    case BatchEnd::Why::LedgerLost:
    case BatchEnd::Why::LogLost: said = tr("The batch ends: %1.").arg(end.Text); break;
    }
    // A run that never started (no way, no ledger) has said why already.
    if (notStarted_) {
        Refresh();
        if (askNewJob_) {
            askNewJob_ = false;
            if (prompter_.AskYesNo(this, tr("%1.\n\nRun it as a new job? Its numbers go on from the ledger either way.").arg(ChipRun::Sentence(changed_)),
                                   tr("Batch")))
                RunBatch(true);
            else
                Say(tr("The batch was not run: the job changed since its first unit."));
        }
        return;
    }
    Say(said + QLatin1Char(' ') + counts);
    Refresh();
}

void BatchWindow::closeEvent(QCloseEvent* e)
{
    if (Running()) {
        Say(tr("A batch is under way: Stop ends it first."));
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
