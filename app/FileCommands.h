#pragma once

#include <QString>

class Prompter;
class QMimeData;
class TForm1;

// The File menu of the window, and a file dropped onto it.
namespace FileCommands {

// Open...: the dialog, then OpenFile.
void Open(TForm1& form, Prompter& prompter);
// Loads a file into the current page; a name ending in HEX is Intel HEX.
// A load that stopped early leaves no current file (a Save must not
// replace the file that failed to load) and says where in the status line.
void OpenFile(TForm1& form, Prompter& prompter, const QString& name);
// Save as...: the dialog, the ending its filter gives, the file written.
void SaveAs(TForm1& form, Prompter& prompter);
// Save: the current file rewritten after asking; with none, Save as...
void Save(TForm1& form, Prompter& prompter);
// The one local file a drag carries (it opens as with Open...), or an empty name.
QString DraggedFile(const QMimeData* mime);

}  // namespace FileCommands
