#include "player/Clipboard.h"

#include "editlist/EditList.h"
#include "menu/Clipboard.h"
#include "player/Player.h"
#include "player/WindowPort.h"

#include <functional>

namespace tw {

namespace {
// The copy frame: each step that fails is skipped and the next one runs, so the pointer is
// restored whatever happened to the clipboard.
void CopyText(Player& p, const std::function<QString()>& build)
{
    RunStep([&p] { p.Window.SetBusyCursor(true); });
    QString text;
    RunStep([&] { text = build(); });
    RunStep([&] { p.Window.SetClipboardText(text); });
    RunStep([&p] { p.Window.SetBusyCursor(false); });
}
} // namespace

void CopyTOC(Player& p)
{
    CopyText(p, [&p] { return TocText(p.S.Toc); });
}

void CopyEDL(Player& p)
{
    CopyText(p, [&p] { return EditListText(p.EDL.Items()); });
}

} // namespace tw
