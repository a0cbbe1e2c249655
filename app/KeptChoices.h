#pragma once

#include <QString>

// The user's choices kept in the settings from one run to the next, each
// put back at the start where it still holds: the port, the way to the chip
// (a gateway model, or another way), the chip, the delay, and the
// folder the file dialogs used last.
namespace KeptChoices {

QString Port();
void KeepPort(const QString& port);
// The way by the name it is kept under: a gateway model ("ZT-2295"), or
// another way's kept name ("Linux I2C adapter", "CH341A").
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
