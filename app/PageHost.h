#pragma once

#include "app/PageBook.h"

#include <QString>

class HexPageView;
struct Incompleteness;

// What a command on the current page needs of the window: the pages, the
// one in front and its view, the status line and the current file; and,
// for a long command, the window held busy.
class PageHost : public PageBook {
public:
    virtual HexPage& CurrentPage() = 0;
    virtual HexPageView* CurrentView() = 0;
    // What the status line says instead of the file name until the next
    // command that changes the page, the file or the chip.
    virtual void SetStatusNote(const QString& note) = 0;
    // More for the note the status line has (a chip command's retries after its hint).
    virtual void AddStatusNote(const QString& more) { SetStatusNote(more); }
    // What went wrong, over any note, comparison or file name, until the
    // next command or key; empty: none.
    virtual void SetStatusError(const QString& error) = 0;
    // The pages are hidden while a file is read or written.
    virtual void SetPagesVisible(bool visible) = 0;
    // After an error box: the keyboard goes back to the page.
    virtual void FocusPageAfterError() = 0;
    // The file the page was loaded from or saved to; empty for none.
    virtual QString CurrentFile() const = 0;
    virtual void SetCurrentFile(const QString& name) = 0;
    // The page in front holds what the chip or a file holds now: it is no
    // longer edited.
    virtual void MarkUnedited() = 0;
    // What the page in front's last read or file did not give it (see
    // IncompletePages.h); a whole one takes the mark away.
    virtual const Incompleteness& Incomplete() const = 0;
    virtual void SetIncomplete(const Incompleteness& mark) = 0;

protected:
    ~PageHost() = default;
};
