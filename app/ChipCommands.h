#pragma once

#include <QString>

struct CatalogueRow;
class PageHost;
class ChipAccess;
class Prompter;

// The window's chip commands on the open port, each run as ChipRun runs
// them: refused before a byte is sent where they cannot be done; a progress
// window; done is a box; a failure is its box over the progress window, the
// port closed, and the status line naming the address reached and the
// cause; Escape (or Ctrl-C) stops a transfer after the page, byte or replies
// under way and says how far it got.
namespace ChipCommands {

// The whole chip into the current page.
void Read(PageHost& host, ChipAccess& access, Prompter& prompter);
// The current page into the chip, then read back: done only when the chip
// holds it. Asked first (unless `ask` is false), naming the page not whole
// and `mapDisagrees` (the loaded map's disagreement with the page) where
// there are those, which are asked about also without `ask`.
void Write(PageHost& host, ChipAccess& access, Prompter& prompter, bool ask = true, const QString& mapDisagrees = QString());
// The chip compared with the current page, which is not changed.
void Verify(PageHost& host, ChipAccess& access, Prompter& prompter);
// The chip read twice into the current page; the bytes that read
// differently are marked, and counted in the status line.
void ReadTwice(PageHost& host, ChipAccess& access, Prompter& prompter);
// Only what differs between the chip and the current page is written, after
// asking, once the chip's contents are kept in a backup file; then read back.
void WriteChanges(PageHost& host, ChipAccess& access, Prompter& prompter);
// Finds out by reading only what chip is on the bus and shows it; where the
// answer is certain, offers to choose the chip found. Returns the chip
// chosen (with `device`, its block 0's address), or null.
const CatalogueRow* Identify(PageHost& host, ChipAccess& access, Prompter& prompter, int& device);

}  // namespace ChipCommands
