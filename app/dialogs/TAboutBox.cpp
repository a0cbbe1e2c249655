#include "app/dialogs/TAboutBox.h"

#include "app/BuildSettings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

LinkLabel::LinkLabel(const QString& text, const QString& url, bool underline, QWidget* parent)
    : QLabel(text, parent), Url(url)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
    setMouseTracking(true);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* e)
{
    // The hand from the first move on; Qt shows a widget's cursor only over it.
    if (cursor().shape() != Qt::PointingHandCursor)
        setCursor(Qt::PointingHandCursor);
    QLabel::mouseMoveEvent(e);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Burnwick"));
    setModal(false);
    setFixedSize(258, 251);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    // Where that face is missing, a condensed fallback keeps the captions in their places.
    f.setStretch(QFont::SemiCondensed);
    setFont(f);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 241, 201);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    auto place = [this](QLabel* l, const char* name, int x, int y) {
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->adjustSize();
    };
    // The box's texts, in the installed translation if there is one.
    auto label = [&](const char* name, int x, int y, const char* text) {
        auto* l = new QLabel(QCoreApplication::translate("TAboutBox", text), Panel1);
        place(l, name, x, y);
        return l;
    };
    auto link = [&](const char* name, int x, int y, const QString& text, const char* url, bool underline) {
        auto* l = new LinkLabel(text, QString::fromUtf8(url), underline, Panel1);
        place(l, name, x, y);
        return l;
    };
    Label1 = label("Label1", 8, 8, QT_TRANSLATE_NOOP("TAboutBox", "Бесплатная программа для чтения/записи"));
    Label3 = label("Label3", 16, 24, QT_TRANSLATE_NOOP("TAboutBox", "микросхем EPROM с интерфейсом I2C"));
    Label4 = label("Label4", 12, 40, QT_TRANSLATE_NOOP("TAboutBox", "при помощи шлюзов UART to I2C/SPI/1W"));
    Label5 = link("Label5", 56, 56, QStringLiteral("ZT-2271"), BURNWICK_URL_ZT2271, true);
    Label12 = label("Label12", 108, 56, QT_TRANSLATE_NOOP("TAboutBox", "и"));
    Label11 = link("Label11", 128, 56, QStringLiteral("ZT-2295"), BURNWICK_URL_ZT2295, true);
    Label7 = link("Label7", 72, 96, QStringLiteral(BURNWICK_SITE_TEXT), BURNWICK_URL_SITE, true);
    Label2 = label("Label2", 8, 120, QT_TRANSLATE_NOOP("TAboutBox", "Получайте онлайн-консультации по работе"));
    Label9 = label("Label9", 16, 136, QT_TRANSLATE_NOOP("TAboutBox", "программы через нашего telegrram-бота:"));
    Label10 = link("Label10", 72, 152, QStringLiteral(BURNWICK_BOT_TEXT), BURNWICK_URL_BOT, false);
    Label8 = label("Label8", 8, 176, QT_TRANSLATE_NOOP("TAboutBox", "Версия: %1"));
    Label8->setText(Label8->text().arg(QStringLiteral(BURNWICK_VERSION)));
    Label8->adjustSize();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(91, 220, 75, 25);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);

    OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    connect(Label5, &LinkLabel::clicked, this, &TAboutBox::Label5Click);
    connect(Label11, &LinkLabel::clicked, this, &TAboutBox::Label11Click);
    connect(Label7, &LinkLabel::clicked, this, &TAboutBox::Label7Click);
    connect(Label10, &LinkLabel::clicked, this, &TAboutBox::Label10Click);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TAboutBox::Label5Click() { OpenUrl(Label5->Url); }
void TAboutBox::Label11Click() { OpenUrl(Label11->Url); }
void TAboutBox::Label7Click() { OpenUrl(Label7->Url); }
void TAboutBox::Label10Click() { OpenUrl(Label10->Url); }
void TAboutBox::OKButtonClick() { hide(); }

void TAboutBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
