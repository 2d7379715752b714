#include "player/Clipboard.h"

#include "editlist/EditList.h"
#include "menu/Clipboard.h"
#include "player/Player.h"
#include "player/WindowPort.h"

#include <functional>

namespace tw {

namespace {
// The copy frame: the busy pointer while the text is built and placed. Nothing in it reaches
// the device; the pointer is put back on the way out all the same, whatever happens.
void CopyText(Player& p, const std::function<QString()>& build)
{
    struct BusyPointer {
        WindowPort& window;
        explicit BusyPointer(WindowPort& w) : window(w) { window.SetBusyCursor(true); }
        ~BusyPointer() { window.SetBusyCursor(false); }
    } busy(p.Window);
    p.Window.SetClipboardText(build());
}
} // namespace

void CopyTOC(Player& p)
{
    CopyText(p, [&p] { return TocText(p.S.Toc); });
}

void CopyEDL(Player& p)
{
    CopyText(p, [&p] { return EditListText(p.EDL.Items().ToList()); });
}

} // namespace tw
