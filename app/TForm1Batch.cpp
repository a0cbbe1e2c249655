// Tools > Batch...: the Batch window, run on this window's way and port.
#include "app/TForm1.h"

#include "app/BatchWindow.h"

void TForm1::Batch1Click()
{
    if (!Batch) {
        BatchWindow::Host host;
        host.PortRequest = [this] { return PortRequest(); };
        host.Busy = [this] { return Busy(); };
        host.SetBusy = [this](bool busy) { SetBusy(busy); };
        host.PortOpen = [this] { return PortOpen(); };
        host.ClosePort = [this] { ClosePort(); };
        host.OpenPort = [this] { OpenPort(); };
        Batch = new BatchWindow(prompter_, std::move(host), this);
    }
    Batch->show();
    Batch->raise();
    Batch->activateWindow();
}
