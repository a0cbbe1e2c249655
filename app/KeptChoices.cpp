#include "app/KeptChoices.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QString Text(const char* key) { return QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QLatin1String(key)).toString(); }

void Keep(const char* key, const QVariant& value)
{
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QLatin1String(key), value);
}

}  // namespace

namespace KeptChoices {

QString Port() { return Text("Choices/Port"); }
void KeepPort(const QString& port) { Keep("Choices/Port", port); }
QString Hardware() { return Text("Choices/Hardware"); }
void KeepHardware(const QString& name) { Keep("Choices/Hardware", name); }
QString Chip() { return Text("Choices/Chip"); }
void KeepChip(const QString& name) { Keep("Choices/Chip", name); }

int DelayMs()
{
    bool ok = false;
    const int ms = Text("Choices/DelayMs").toInt(&ok);
    return ok ? ms : -1;
}

void KeepDelayMs(int ms) { Keep("Choices/DelayMs", ms); }

QString Folder()
{
    const QString folder = Text("Choices/Folder");
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void KeepFolderOf(const QString& file)
{
    if (!file.isEmpty())
        Keep("Choices/Folder", QFileInfo(file).absolutePath());
}

}  // namespace KeptChoices
