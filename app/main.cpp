#include "app/QtPrompter.h"
#include "app/TForm1.h"
#include "base/Translation.h"
#include "app/dialogs/TAboutBox.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Burnwick"));
    InstallTranslation(QLocale::system());
    QtPrompter prompter;
    try {
        TForm1 form(prompter);
        // The About box, hidden until asked for.
        form.AboutBox = new TAboutBox(&form);
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        prompter.ReportException(QString::fromUtf8(e.what()));
    } catch (...) {
        prompter.ReportException(QString());
    }
    return 0;
}
