#pragma once

#include "batch/BatchPreview.h"
#include "batch/BatchSession.h"
#include "batch/JobFile.h"
#include "ways/Connection.h"

#include <QWidget>

#include <functional>

class BatchRunner;
class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;
class QTableWidget;
class QTreeWidget;

// Tools > Batch...: one image written into many chips, each with its own
// numbers. The job file chosen, the next units as they would be stamped
// (each field's value and bytes, the bytes that change, the map's checksums
// after the fix), the ledger's units, and the run on the way and port of the
// main window, which is held busy meanwhile and its pages left alone: the
// counters, a large PASS or FAIL for the chip in hand, Next where the way
// cannot see a chip put on, and Stop.
class BatchWindow : public QWidget {
    Q_OBJECT
public:
    // What the window needs of the main window.
    struct Host {
        std::function<ConnectRequest()> PortRequest; // the way and port the main window connects to
        std::function<bool()> Busy;
        std::function<void(bool)> SetBusy;
        std::function<bool()> PortOpen;
        std::function<void()> ClosePort;
        std::function<void()> OpenPort;
    };
    BatchWindow(Prompter& prompter, Host host, QWidget* owner);
    ~BatchWindow() override;

    // Reads the job file and shows it; a job refused is said in a box, and
    // the job shown before stays.
    bool OpenJob(const QString& file);
    bool Running() const;
    const Job& CurrentJob() const { return job_; }

    QLineEdit* JobFile1 = nullptr;
    QPushButton *ChooseJob1 = nullptr, *Run1 = nullptr, *Next1 = nullptr, *Stop1 = nullptr;
    QLabel* JobText1 = nullptr;   // the chip, image, map, ledger of the job
    QTreeWidget* Preview1 = nullptr;
    QTableWidget* Ledger1 = nullptr;
    QLabel* LedgerText1 = nullptr; // the ledger's count of units, or why there is none
    QSpinBox* Units1 = nullptr;
    QCheckBox* StopOnFail1 = nullptr;
    QLabel *Done1 = nullptr, *Failed1 = nullptr, *Void1 = nullptr, *Left1 = nullptr;
    QLabel* Verdict1 = nullptr;    // PASS or FAIL for the chip in hand
    QLabel* VerdictText1 = nullptr; // the unit's numbers, or its failing step and cause
    QLabel* Status1 = nullptr;     // what the run waits for or does
    QProgressBar* Progress1 = nullptr;

    // The preview and the ledger read again (on a thread of their own).
    void Refresh();
    // The ledger is being read for them.
    bool Reading() const { return look_ != nullptr; }

protected:
    // Refused while a batch runs: Stop ends it first.
    void closeEvent(QCloseEvent* e) override;

private:
    enum LedgerColumn { LedgerUnitCol, LedgerNumbers, LedgerOutcome, LedgerTime, LedgerStation, LedgerWhy, LedgerColumns };
    void ChooseJob();
    void RunBatch(bool newJob);
    void StopBatch();
    struct LedgerLook {
        BatchPreview Preview;
        bool Listed = false, Missing = false;
        QString Why, Kind;
        std::vector<LedgerUnit> Units;
    };
    void Looked(const LedgerLook& l, int jobNumber);
    void ShowPreview(const BatchPreview& p);
    void ShowLedger(const LedgerLook& l);
    void ShowCounts(const BatchCounts& n);
    void SetRunning(bool running);
    void UnitEnded(const UnitRun& u, const BatchCounts& n);
    void Ended(const BatchEnd& end);
    void Say(const QString& text);
    QString Numbers(const UnitRun& u) const;
    static QString FactoryName(FactoryKind kind);

    Prompter& prompter_;
    Host host_;
    Job job_;
    bool loaded_ = false;
    bool reopen_ = false; // the main window's port was open before the run
    int ended_ = 0;       // units of this run ended
    bool notStarted_ = false;
    bool sameChip_ = false;
    QString changed_;        // what changed in the job since its first unit, as the ledger last said
    bool askNewJob_ = false; // the run was refused for it: asked once the run is over // the chip in hand was left alone: said until it goes // the way or the ledger could not be had: said already
    BatchRunner* runner_ = nullptr;
    QThread* look_ = nullptr; // reading the ledger
    bool lookAgain_ = false;  // asked again meanwhile
    int jobNumber_ = 0;       // counts the jobs opened: a look at one before is dropped
};
