#pragma once

#include <QString>

// The user's choices kept in the settings from one run to the next, each
// put back at the start where it still holds: the port, the way to the chip
// (a gateway model, or the Linux I2C adapter), the chip, the delay, and the
// folder the file dialogs used last.
namespace KeptChoices {

QString Port();
void KeepPort(const QString& port);
// The way by its name in the Hardware menu ("ZT-2295", "Linux I2C adapter").
QString Hardware();
void KeepHardware(const QString& name);
QString Chip();
void KeepChip(const QString& name);
// The delay after each gateway command in ms; -1 when none is kept.
int DelayMs();
void KeepDelayMs(int ms);
// The folder of the file last opened or saved; empty when none is kept or
// it is gone.
QString Folder();
// Keeps the folder `file` lies in.
void KeepFolderOf(const QString& file);

}  // namespace KeptChoices
