#pragma once
// The ways to a chip, each a row of one table.
//
// A way (the gateway on a serial port, a Linux I2C adapter, the CH341A) is
// a `WayRow` in a file of its own under ways/, which registers it with
// `BURNWICK_REGISTER_WAY(row)` at the end of the file. Nothing else names
// a way: `Connection`, the command line's options, `ports` and --help, and
// the window's Hardware menu, port box and settings are built from
// `Ways::All()`.
//
// A row says
//   - its name, as the Hardware menu and --help show it (`Name`), the name
//     its choice is kept under (`KeptName`), and how messages call it
//     (`Noun`, `Called`);
//   - which port texts are its own (`OwnsPort`; the row with `Fallback`
//     owns every text no other row does), the device a port text opens
//     (`DeviceOf`), and how its ports are listed (`Ports`, `NoPorts`);
//   - its settings (`Settings`): each with its key (as a port text carries
//     it: "ch341a:1-2,khz=400"), the command line's option, its default,
//     its choices or range and the check of a value; whether it changes an
//     open way (`Live`), whether its choices stand in the Hardware menu
//     (`MenuChoices`: the gateway's models). Values travel as text in a
//     `WaySettings` by key; a key not given takes its default. `Lacks` says
//     why another way's setting means nothing here;
//   - how it opens (`Open`, given a `WayOpening`): into an `OpenedWay`,
//     which owns its link and its `ChipProgrammer`, says what the way
//     cannot do with a chip before anything is sent (`Refusal`), what a
//     write must be asked first (`WriteCaution`), and words its own
//     failures (the `ConnectOutcome` of the open; the programmer's
//     `FailureText`).
//
// The stop flag (a signal handler's, Escape's) is given when the way is
// opened (`WayOpening::Stop`) to its programmer, which checks it between
// pages, bytes and replies.
//
// `Connection` (ways/Connection.h) is what a front end holds: it splits the
// settings off a port text, refuses a port of another way than the one
// chosen, and opens the row.
//
// The registry holds rows by `Order`. Rows register from static objects:
// the ways are linked whole into every program (CMake: burnwick_ways_all),
// so no registrar is dropped by the linker.

#include "link/PortList.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/ConnectOutcome.h"

#include <QString>
#include <QStringList>

#include <csignal>
#include <map>
#include <memory>
#include <vector>

// Values of a way's settings, by key, as text.
using WaySettings = std::map<QString, QString>;

// One setting of a way.
struct WaySetting {
    enum class Kind {
        Choice, // one of Choices
        Number, // a whole number from Min to Max (or one of Choices, where given)
        Flag,   // given or not: a permission
    };
    const char* Key;       // "khz": in a port text, and in WaySettings
    const char* Option;    // the command line's option: "--i2c-khz"
    const char* ValueName; // its value in --help: "KHZ"; nullptr for a flag
    Kind What = Kind::Choice;
    const char* Default = ""; // a flag's default is off
    QStringList Choices;      // in the order offered
    int Min = 0, Max = 0;
    // The value refused, said: %1 the option or key as the user gave it, %2
    // the value ("%1 takes 20, 100, 400 or 750, not '%2'").
    const char* Refused = "";
    // --help's text after the option: lines joined by \n.
    const char* Help = "";
    // The commands it is for, where only some of the way's are ("read
    // write"); nullptr: every command that opens a way.
    const char* Commands = nullptr;
    // Takes effect on a way already open (the gateway's delay); the others
    // at the next open.
    bool Live = false;
    // Its choices stand in the Hardware menu in the way's place, each an
    // item of its own (the gateway's models), and the one chosen is kept.
    bool MenuChoices = false;
    // Whether a value will do, where Kind's own check is not enough.
    bool (*Accepts)(const QString& value) = nullptr;

    bool Takes(const QString& value) const;
    // A value taken, as the setting spells it: a choice as listed ("zt-2271"
    // is "ZT-2271"), a number without its leading zeros.
    QString Normal(const QString& value) const;
    // Empty where the value will do; else Refused, filled in.
    QString Check(const QString& value, const QString& shownAs) const;
};

// A port a way lists: its text and what is known of it.
struct WayPort {
    PortInfo Info;      // Device is the text to give (--port, the port box); Description its hover text
    QString Line;       // its line in `ports`
    bool Usable = true; // false: listed by `ports` only, to say why it is no way (a CH341 in serial mode)
};

// Why a write on an open way needs the user's word first (a monitor's
// DDC), and the flag that gives it.
struct WayCaution {
    QString Why;       // empty: nothing to ask
    QString Waiver;    // the key of the flag setting that gives the word beforehand
};

// A way opened: its link and its programmer, from a connect to the close.
class OpenedWay {
public:
    virtual ~OpenedWay() = default;
    virtual bool IsOpen() const = 0;
    virtual ChipProgrammer& Programmer() = 0;
    // The way as messages name it: "i2c-1 (NAME)", "the CH341A (ch341a:1-1.2)".
    virtual QString Shown() const = 0;
    // Why the chip cannot be read (or, with `write`, written) this way, said
    // before anything is sent; empty when it can. `granted`: the key of a
    // flag setting the user gave for this one command, having been asked
    // (a `Caution`'s Waiver); empty for none.
    virtual QString Refusal(const chip& c, bool write, const QString& granted) const
    {
        (void)c;
        (void)write;
        (void)granted;
        return QString();
    }
    // What the transfer puts at stake that a flag setting allows beforehand
    // (a PC's own SMBus), for a front end that can ask instead; nothing where
    // the flag was given, nothing is at stake or something else refuses it.
    virtual WayCaution Caution(const chip& c, bool write) const
    {
        (void)c;
        (void)write;
        return {};
    }
    // What to say before the transfer, which then goes on (a driver beside
    // a read, an EE1004's write-protected blocks); empty for nothing.
    virtual QString Notice(const chip& c, bool write)
    {
        (void)c;
        (void)write;
        return QString();
    }
    // A write's question (found by reading); nothing where its flag was given.
    virtual WayCaution WriteCaution() { return {}; }
    // A setting marked Live, changed while open; its value already checked.
    virtual void Change(const QString& key, const QString& value)
    {
        (void)key;
        (void)value;
    }
};

// What opening a way is given: its port text (without settings), the
// settings (checked; missing ones take their defaults), the stop flag.
struct WayOpening {
    QString Port;
    WaySettings Settings;
    const volatile std::sig_atomic_t* Stop = nullptr;
};

struct WayRow {
    const char* Id;       // "gateway", "i2c", "ch341a": for code and tests
    const char* Name;     // the Hardware menu's and --help's: "Linux I2C adapter"
    const char* KeptName; // the kept choice's: "Linux I2C adapter", "CH341A"; nullptr where a setting's choice is kept (the gateway's model)
    const char* Noun;     // "an I2C adapter": what a port text of it is
    const char* Called;   // "the CH341A": the way, in an option's message
    const char* PortHint; // how its port texts look: "those are /dev/i2c-N"
    const char* PortHelp; // --port's help on its port texts, lines joined by \n
    const char* ListHelp; // `ports`'s help on what it lists of them
    const char* PortExample = nullptr; // "--port ch341a", where an option's message points to it
    int Order = 0;        // the place in menus and lists
    bool Fallback = false; // owns every port text no other row owns
    bool (*OwnsPort)(const QString& port) = nullptr;
    // The device node a port text opens; empty for none (a USB board).
    QString (*DeviceOf)(const QString& port) = nullptr;
    // `often`: asked again and again (the port box, each second), where what
    // is slow to find out may be a few seconds old.
    std::vector<WayPort> (*Ports)(bool often) = nullptr;
    const char* NoPorts = nullptr; // said when it finds none; nullptr: nothing
    std::vector<WaySetting> Settings;
    // Why another way's setting means nothing here, by key (the kernel sets
    // an adapter's clock); a setting not named gets the plain message.
    std::map<QString, const char*> Lacks;
    // Opens the way; on failure nullptr, and `out` says why.
    std::unique_ptr<OpenedWay> (*Open)(const WayOpening& opening, ConnectOutcome& out) = nullptr;

    const WaySetting* Setting(const QString& key) const;
    // The value of `key`: given, else its default.
    QString Value(const WaySettings& s, const QString& key) const;
    bool Flag(const WaySettings& s, const QString& key) const { return !Value(s, key).isEmpty(); }
};

namespace Ways {

void Register(const WayRow& row);
// Every way, by Order.
const std::vector<const WayRow*>& All();
const WayRow* ById(const QString& id);
// The way whose port text it is.
const WayRow& OfPort(const QString& port);
// The row that owns the setting `key` or the option `option`; nullptr for none.
const WayRow* OwnerOfKey(const QString& key, const WaySetting** setting = nullptr);
const WayRow* OwnerOfOption(const QString& option, const WaySetting** setting = nullptr);

// A port text with settings after it, flashrom's way ("ch341a:1-1.2,khz=400"):
// the port text, and the settings by key. False with `why` where a setting
// is not one of the way's or its value will not do.
bool SplitPort(const QString& text, QString& port, WaySettings& settings, QString& why);

}  // namespace Ways

struct WayRegistrar {
    explicit WayRegistrar(const WayRow& row) { Ways::Register(row); }
};
#define BURNWICK_REGISTER_WAY(row) static const WayRegistrar row##Registrar_(row)
