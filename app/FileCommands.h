#pragma once

#include <QString>

class Prompter;
class QMimeData;
class PageHost;

// The File menu of the window, and a file dropped onto it.
namespace FileCommands {

// Open...: the dialog, then OpenFile.
void Open(PageHost& host, Prompter& prompter);
// Loads a file into the current page; a name ending in HEX is Intel HEX.
// A load that stopped early leaves no current file (a Save must not
// replace the file that failed to load) and says where in the status line.
void OpenFile(PageHost& host, Prompter& prompter, const QString& name);
// Save as...: the dialog, the ending its filter gives, the file written.
void SaveAs(PageHost& host, Prompter& prompter);
// Save: the current file rewritten after asking (unless `ask` is false:
// the user has said Save already); with none, Save as...
void Save(PageHost& host, Prompter& prompter, bool ask = true);
// The one local file a drag carries (it opens as with Open...), or an empty name.
QString DraggedFile(const QMimeData* mime);

}  // namespace FileCommands
