// The main window's fields for the settings of the ways (the CH341A's
// clock), built from the table of ways: each at the right of the Hardware
// group, shown while its way is the one chosen, its value kept.
#include "app/TForm1.h"

#include "app/HardwareItems.h"
#include "transfer/ChipLimits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QSettings Settings() { return QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")); }

// A setting's unit, as its value is named in the command line's help.
QString UnitOf(const WaySetting& s)
{
    const QString name = QString::fromUtf8(s.ValueName ? s.ValueName : "");
    if (name == QLatin1String("KHZ"))
        return QStringLiteral("kHz");
    if (name == QLatin1String("MS"))
        return QStringLiteral("ms");
    return QString();
}

bool IsClock(const WaySetting& s) { return UnitOf(s) == QLatin1String("kHz"); }

QString Shown(const WaySetting& s, const QString& value)
{
    const QString unit = UnitOf(s);
    return unit.isEmpty() ? value : QStringLiteral("%1 %2").arg(value, unit);
}

// Where a field's value is kept: under its option's name ("--i2c-khz":
// Hardware/I2cKhz).
QString KeptKey(const WaySetting& s)
{
    QString key = QStringLiteral("Hardware/");
    bool upper = true;
    for (const QChar c : QString::fromUtf8(s.Option)) {
        if (c == QLatin1Char('-')) {
            upper = true;
            continue;
        }
        key += upper ? c.toUpper() : c;
        upper = false;
    }
    return key;
}

// The window offers, as a field, a setting with choices that neither stands
// in the menu nor is the slider's; a flag is given after the port text.
bool IsField(const WaySetting& s)
{
    return !s.MenuChoices && !s.Live && s.What != WaySetting::Kind::Flag && !s.Choices.isEmpty();
}

// The choices of `s` a field offers for chip `c`: a clock no higher than
// the chip takes (the lowest always).
QStringList Offered(const WaySetting& s, const chip& c)
{
    if (!IsClock(s))
        return s.Choices;
    const int highest = ChipLimits::HighestKhz(c);
    QStringList offered;
    for (const QString& khz : s.Choices)
        if (khz.toInt() <= highest || offered.isEmpty())
            offered << khz;
    return offered;
}

void Fill(QComboBox& box, const WaySetting& s, const QStringList& values)
{
    box.clear();
    for (const QString& v : values)
        box.addItem(Shown(s, v), v);
}

}  // namespace

void TForm1::BuildSettingFields()
{
    for (const WayRow* way : Ways::All())
        for (const WaySetting& s : way->Settings) {
            if (s.Live && s.What == WaySetting::Kind::Number && !sliderSetting_) {
                // The slider, "Select the delays sizes:", is the first such setting's.
                sliderWay_ = way;
                sliderSetting_ = &s;
                TrackBar1->setRange(s.Min, s.Max);
            }
            if (!IsField(s))
                continue;
            auto* box = new QComboBox(RadioGroup1->parentWidget());
            box->setObjectName(QStringLiteral("Setting_%1").arg(QLatin1String(s.Key)));
            Fill(*box, s, s.Choices);
            QString help = QString::fromUtf8(s.Help).replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!help.isEmpty())
                help[0] = help[0].toUpper();
            box->setToolTip(help);
            const QString saved = Settings().value(KeptKey(s), QString::fromUtf8(s.Default)).toString();
            const int index = box->findData(saved);
            box->setCurrentIndex(index >= 0 ? index : box->findData(QString::fromUtf8(s.Default)));
            fields_.push_back({way, &s, box});
            connect(box, &QComboBox::currentIndexChanged, this, [this, box] { Guard([this, box] { SettingFieldChange(box); }); });
        }
    PlaceSettingFields();
}

// The room the group leaves at the right of the radio buttons, shared by
// the fields of one way; each face is set narrower, then smaller, until its
// longest choice fits.
void TForm1::PlaceSettingFields()
{
    const QRect group = RadioGroup1->geometry();
    const int left = RadioButton2->geometry().right() + 4;
    for (const WayRow* way : Ways::All()) {
        std::vector<QComboBox*> boxes;
        for (const WayField& f : fields_)
            if (f.Way == way)
                boxes.push_back(f.Box);
        if (boxes.empty())
            continue;
        const int room = (group.right() - 1 - left) / int(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            QComboBox* box = boxes[i];
            QFont face = box->font();
            auto fits = [&] {
                box->setFont(face);
                return box->sizeHint().width() <= room;
            };
            while (!fits() && face.stretch() > QFont::ExtraCondensed)
                face.setStretch(face.stretch() - 5);
            while (!fits() && face.pixelSize() > 8)
                face.setPixelSize(face.pixelSize() - 1);
            box->setGeometry(left + int(i) * room, RadioButton2->y() - 3, room, RadioButton2->height() + 6);
        }
    }
}

QComboBox* TForm1::SettingField(const QString& key) const
{
    for (const WayField& f : fields_)
        if (key == QLatin1String(f.Setting->Key))
            return f.Box;
    return nullptr;
}

// The fields, the slider and the radio buttons are for the way chosen.
void TForm1::ShowSettingsOf(const WayRow& way)
{
    TrackBar1->setEnabled(&way == sliderWay_);
    for (const WayField& f : fields_) {
        f.Box->setEnabled(f.Way == &way);
        f.Box->setVisible(f.Way == &way);
    }
}

// A field offers only the clocks the chip takes; a clock above them is
// lowered to the highest it takes, said in the status line when its way is
// the one in use (to the others the clock means nothing).
void TForm1::FitSettingsToChip()
{
    const HardwareItem* chosen = HardwareItems::Number(Hardware);
    for (const WayField& f : fields_) {
        const QString before = f.Box->currentData().toString();
        const QStringList offered = Offered(*f.Setting, Chip);
        {
            const QSignalBlocker quiet(f.Box);
            Fill(*f.Box, *f.Setting, offered);
            const int index = f.Box->findData(before);
            f.Box->setCurrentIndex(index >= 0 ? index : f.Box->count() - 1);
        }
        if (f.Box->currentData().toString() == before)
            continue;
        SettingFieldChange(f.Box);
        if (chosen && chosen->Way == f.Way)
            AddStatusNote(tr("the %1 takes at most %2 kHz: the clock is now %3 kHz")
                              .arg(QString::fromStdString(Chip.Name))
                              .arg(ChipLimits::HighestKhz(Chip))
                              .arg(f.Box->currentData().toString()));
    }
}

void TForm1::SettingFieldChange(QComboBox* box)
{
    for (const WayField& f : fields_)
        if (f.Box == box) {
            Settings().setValue(KeptKey(*f.Setting), box->currentData().toString());
            // The way takes its settings when connected: a new one needs a new connect.
            if (PortOpen() && &Connected.Way() == f.Way)
                ClosePort();
        }
}

// The settings of the way of `item` as the window holds them: its choice in
// the menu, the slider's and the fields' values.
WaySettings TForm1::ChosenSettings(const HardwareItem& item) const
{
    WaySettings s;
    if (item.Setting)
        s[QLatin1String(item.Setting->Key)] = item.Choice;
    if (item.Way == sliderWay_)
        s[QLatin1String(sliderSetting_->Key)] = QString::number(DelayMs);
    for (const WayField& f : fields_)
        if (f.Way == item.Way)
            s[QLatin1String(f.Setting->Key)] = f.Box->currentData().toString();
    return s;
}

// Settings typed after the port ("ch341a:1-1.2,khz=400", all of them the
// chosen way's) become the window's where it has a control for them; `why`
// says where one will not do. Those without one (a flag) hold for this
// connect only.
bool TForm1::TakePortSettings(const WaySettings& given, WaySettings& settings, QString& why)
{
    const HardwareItem* chosen = HardwareItems::Number(Hardware);
    WaySettings rest;
    for (const auto& [key, typed] : given) {
        const WaySetting* s = chosen->Way->Setting(key);
        why = s->Check(typed, key);
        if (!why.isEmpty())
            return false;
        const QString value = s->Normal(typed);
        QComboBox* box = SettingField(key);
        if (s == chosen->Setting) {
            HardwareClick(HardwareItems::Of(*chosen->Way, value));
            chosen = HardwareItems::Number(Hardware);
        } else if (s == sliderSetting_) {
            TrackBar1->setValue(value.toInt());
        } else if (box && box->findData(value) >= 0) {
            box->setCurrentIndex(box->findData(value));
        } else if (box) {
            QStringList offered;
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemData(i).toString();
            why = QStringLiteral("the %1 takes %2=%3 here, not %4")
                      .arg(QString::fromStdString(Chip.Name), key, offered.join(QStringLiteral(", ")), value);
            return false;
        } else {
            rest[key] = value;
        }
    }
    settings = ChosenSettings(*chosen);
    for (const auto& [key, value] : rest)
        settings[key] = value;
    return true;
}
