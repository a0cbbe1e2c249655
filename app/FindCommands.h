#pragma once

class PageHost;

// Finding one's way in the current page: Go to Address and Find, in small
// boxes beside the page. Neither changes a byte.
namespace FindCommands {

void GoTo(PageHost& host);
void Find(PageHost& host);
// The last search again, forward or backward; without one, the find box.
void FindAgain(PageHost& host, bool forward);

}  // namespace FindCommands
