#pragma once

class TForm1;

// Finding one's way in the current page: Go to Address and Find, in small
// boxes beside the page. Neither changes a byte.
namespace FindCommands {

void GoTo(TForm1& form);
void Find(TForm1& form);
// The last search again, forward or backward; without one, the find box.
void FindAgain(TForm1& form, bool forward);

}  // namespace FindCommands
