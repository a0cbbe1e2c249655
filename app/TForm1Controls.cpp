// The main window's controls: those of TForm1.ui given their roles, the
// three hex pages, the map and the inspector beside them, and the wiring of
// buttons, boxes and the slider to their handlers.
#include "app/TForm1.h"
#include "ui_TForm1.h"

#include "app/Anchors.h"
#include "app/CompareWithPage.h"
#include "app/ElidedLabel.h"
#include "app/CaretValuesWindow.h"
#include "app/MapCommands.h"
#include "app/MapWindow.h"
#include "app/PortBox.h"
#include "view/HexPageView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

namespace {

using Handler = void (TForm1::*)();

}  // namespace

void TForm1::BuildControls()
{
    // The controls and their places come from TForm1.ui.
    ui_->setupUi(this);
    Panel1 = ui_->Panel1;
    Panel2 = ui_->Panel2;
    RadioGroup1 = ui_->RadioGroup1;
    RadioButton1 = ui_->RadioButton1;
    RadioButton2 = ui_->RadioButton2;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;
    Button3 = ui_->Button3;
    Button4 = ui_->Button4;
    ComboBox1 = ui_->ComboBox1;
    Edit1 = ui_->Edit1;
    Image1 = ui_->Image1;
    CheckBox2 = ui_->CheckBox2;
    Label1 = ui_->Label1;
    TrackBar1 = ui_->TrackBar1;
    DelayText1 = ui_->DelayText1;
    PageControl1 = ui_->PageControl1;
    StaticText1 = ui_->StaticText1;
    ChecksumText1 = ui_->ChecksumText1;
    CaretText1 = ui_->CaretText1;
    {
        // The checksums take what their text needs at the right, with its
        // widest digits (in most faces F is narrower than 0 or D) and the
        // label's own frame and indent; the status line keeps the rest.
        const QFontMetrics fm = ChecksumText1->fontMetrics();
        QChar widest = QLatin1Char('0');
        for (const QChar c : QStringLiteral("0123456789ABCDEF"))
            if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest))
                widest = c;
        ChecksumText1->setText(QStringLiteral("CRC %1 \u03a3 %2").arg(QString(8, widest), QString(4, widest)));
        const int width = ChecksumText1->sizeHint().width() + 2;
        ChecksumText1->clear();
        const QRect line = StaticText1->geometry();
        const int right = ChecksumText1->geometry().right();
        ChecksumText1->setGeometry(right + 1 - width, line.top(), width, line.height());
        // The caret's address and byte beside it, measured the same way, for
        // the five digits of a chip above 64 KiB.
        CaretText1->setText(QStringLiteral("%1: %2").arg(QString(5, widest), QString(2, widest)));
        const int caretWidth = CaretText1->sizeHint().width() + 2;
        CaretText1->clear();
        CaretText1->setGeometry(ChecksumText1->x() - 2 - caretWidth, line.top(), caretWidth, line.height());
        StaticText1->setGeometry(line.left(), line.top(), CaretText1->x() - 2 - line.left(), line.height());
    }

    QFont f13 = font();
    f13.setPixelSize(13);
    ComboBox1->setFont(f13);
    Edit1->setFont(f13);
    {
        // The chip's name is shown, not typed: the box has the window's
        // colour, as a field that takes nothing.
        QPalette p = Edit1->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
        Edit1->setPalette(p);
        Edit1->setFocusPolicy(Qt::NoFocus);
    }
    portBox_ = new PortBox(*ComboBox1, *ports_, [this] { return busy_; });
    PortTimer = portBox_->Timer();
    // Wide enough to read a device path when the list drops down.
    ComboBox1->view()->setMinimumWidth(200);

    {
        // The caption ends where the slider begins: with a wider face than
        // the original, it is set narrower until it fits.
        const int room = TrackBar1->x() - Label1->x() - 1;
        QFont lf = Label1->font();
        auto fits = [&] { return QFontMetrics(lf).horizontalAdvance(Label1->text()) <= room; };
        while (!fits() && lf.stretch() > QFont::ExtraCondensed)
            lf.setStretch(lf.stretch() - 5);
        while (!fits() && lf.pixelSize() > 8)
            lf.setPixelSize(lf.pixelSize() - 1);
        Label1->setFont(lf);
    }
    Label1->adjustSize();

    // The hex pages, one on each tab sheet.
    QWidget* sheets[3] = {ui_->TabSheet1, ui_->TabSheet2, ui_->TabSheet3};
    HexPageView** views[3] = {&RichEdit1, &RichEdit2, &RichEdit3};
    for (int i = 0; i < 3; ++i) {
        auto* view = new HexPageView(Pages[size_t(i)], sheets[i]);
        view->setObjectName(QStringLiteral("RichEdit%1").arg(i + 1));
        view->setGeometry(0, 0, 393, 233);
        view->OnKey = [this](int vk, bool shift, int ch) { Guard([&] { PageKey(vk, shift, ch); }); };
        view->OnPageChanged = [this] {
            UpdateCaretField();
            comparison_->PageChanged();
            ChecksumsChanged();
            Map1->PageChanged();
            inspector_->PageChanged();
        };
        *views[i] = view;
    }
    // Larger than laid out, the pages take the room; the controls above
    // them keep their places, the status line stays at the bottom.
    auto* anchors = new Anchors(*centralWidget(), centralWidget()->minimumSize());
    anchors->Add(Panel1, Anchors::GrowsWide | Anchors::GrowsTall);
    anchors->Add(PageControl1, Anchors::GrowsWide | Anchors::GrowsTall);
    for (HexPageView* v : {RichEdit1, RichEdit2, RichEdit3})
        anchors->Add(v, Anchors::GrowsWide | Anchors::GrowsTall);
    anchors->Add(Panel2, Anchors::GrowsWide | Anchors::MovesDown);
    anchors->Add(StaticText1, Anchors::GrowsWide);
    anchors->Add(ChecksumText1, Anchors::MovesRight);
    anchors->Add(CaretText1, Anchors::MovesRight);

    Map1 = new MapWindow(*this, this);
    Map1->MayFix = [this] { return MapCommands::FixAllowed(*Map1, prompter_); };
    Map1->Refreshed = [this] {
        CloseMap1->setEnabled(Map1->Loaded());
        UpdateStatusLine();
    };
    comparison_ = new CompareWithPage(Pages, {RichEdit1, RichEdit2, RichEdit3});
    comparison_->setParent(this);
    comparison_->Recounted = [this] { UpdateStatusLine(); };
    inspector_ = new CaretValuesWindow(*this);
    PageControl1->setCurrentIndex(0);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        FrontPageChanged();
        UpdateCaretField();
        UpdateCompareActions();
        ChecksumsChanged();
        Map1->FrontChanged();
        Map1->PageChanged();
        inspector_->PageChanged();
    });

    auto click = [this](QPushButton* b, Handler h) {
        connect(b, &QPushButton::clicked, this, [this, h] { Guard([this, h] { (this->*h)(); }); });
    };
    click(Button1, &TForm1::Button1Click);
    click(Button2, &TForm1::Button2Click);
    click(Button3, &TForm1::Button3Click);
    click(Button4, &TForm1::Button4Click);
    // A radio button runs its handler when it becomes checked, by the user
    // or from code; clicking the checked one changes nothing.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard([this] { ZT22711Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard([this] { ZT22951Click(); });
    });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { Guard([this] { ComboBox1Change(); }); });
    setAcceptDrops(true);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { Guard([this] { TrackBar1Change(); }); });
}
