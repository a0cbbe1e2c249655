#include "app/dialogs/TAboutBox.h"

#include "app/BuildSettings.h"
#include "base/ProgramFiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

LinkLabel::LinkLabel(const QString& text, const QString& url, QWidget* parent) : QLabel(text, parent), Url(url)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    QFont f = font();
    f.setUnderline(true);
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

QString TAboutBox::ManualPages()
{
    if (!ProgramFiles::AboveProgram(QStringLiteral("share/man/man1/burnwick.1.gz")).isEmpty())
        return QStringLiteral("man burnwick, man burnwick-cli, man burnwick-gatewaysim");
    const QString built = ProgramFiles::AboveProgram(QStringLiteral("doc/burnwick.1"));
    if (!built.isEmpty())
        return QStringLiteral("man -l %1").arg(built);
    return QStringLiteral("man burnwick");
}

QString TAboutBox::Readme()
{
    const QString installed = ProgramFiles::AboveProgram(QStringLiteral("share/doc/burnwick/README.md"));
    return installed.isEmpty() ? ProgramFiles::AboveProgram(QStringLiteral("README.md")) : installed;
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Burnwick"));
    setModal(false);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    // Where that face is missing, a condensed fallback keeps the captions in their places.
    f.setStretch(QFont::SemiCondensed);
    setFont(f);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* lines = new QVBoxLayout(Panel1);
    lines->setContentsMargins(10, 8, 10, 10);
    lines->setSpacing(6);
    // The box's texts, in the installed translation if there is one; long
    // ones wrap inside the box.
    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(l);
        return l;
    };
    auto tr = [](const char* text) { return QCoreApplication::translate("TAboutBox", text); };

    Label1 = label("Label1", QStringLiteral("Burnwick"));
    QFont big = Label1->font();
    big.setPixelSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label8 = label("Label8", tr(QT_TRANSLATE_NOOP("TAboutBox", "Версия: %1")).arg(QStringLiteral(BURNWICK_VERSION)));
    Label3 = label("Label3", tr(QT_TRANSLATE_NOOP("TAboutBox", "Программа для чтения и записи микросхем EEPROM с интерфейсом I2C "
                                                               "через шлюзы UART–I2C ZT-2271 и ZT-2295, адаптер CH341A или адаптер I2C в Linux.")));
    // As the package's copyright file has it: no licence has been granted.
    Label4 = label("Label4", tr(QT_TRANSLATE_NOOP("TAboutBox", "Лицензия: не предоставлена. © 2026 Burnwick developers, все права защищены.")));
    Label2 = label("Label2", tr(QT_TRANSLATE_NOOP("TAboutBox", "Руководство: %1")).arg(ManualPages()));
    const QString readme = Readme();
    if (!readme.isEmpty()) {
        Label7 = new LinkLabel(readme, QUrl::fromLocalFile(readme).toString(), Panel1);
        Label7->setObjectName(QStringLiteral("Label7"));
        Label7->setWordWrap(true);
        lines->addWidget(Label7);
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(Panel1);
    box->addWidget(OKButton, 0, Qt::AlignHCenter);
    Panel1->setFixedWidth(320);
    setFixedSize(sizeHint());

    OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    if (Label7)
        connect(Label7, &LinkLabel::clicked, this, &TAboutBox::Label7Click);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TAboutBox::Label7Click() { OpenUrl(Label7->Url); }
void TAboutBox::OKButtonClick() { hide(); }

void TAboutBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
