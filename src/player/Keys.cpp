#include "player/Keys.h"

#include "device/CdDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Bindings.h"
#include "player/Looping.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

void KeyDown(Player& p, int keyCode, int shift, FocusedControl focus)
{
    p.CD.WakeStatusUpdates(); // whatever the key does, the next pass shows it
    const bool typing = p.S.CaptionFocused || p.S.MarkTimesEditing;
    if (const std::optional<Operation> operation = KeyOperation(keyCode, shift, typing, focus))
        Run(p, *operation);
}

void HotKeyStore(Player& p, const QString& name)
{
    // Unlike Store, nothing is replaced and the selection and the caption box stay: storing the
    // same key twice makes two entries, and the later one wins on play.
    const QString text = MakeEntry(TimeTextTenths(p.S.Toc, p.S.StartMark),
                                   TimeTextTenths(p.S.Toc, p.S.EndMark), p.S.Looping, name);
    p.S.EDLChanged = true;
    p.EDL.Add(text);
}

void HotKeyPlay(Player& p, const QString& name)
{
    // The name is compared exactly, letter case included: "f3" typed as a caption is not F3.
    int found = -1;
    for (int i = 0; i < p.EDL.Count(); ++i) {
        if (EntryCaption(p.EDL.Text(i)) == name)
            found = i;
    }
    if (found < 0)
        return;
    p.EDL.Select(found);
    PlaySelectedEntry(p);
}

void CaptionBoxGotFocus(Player& p)
{
    p.Window.SetDefaultButton(DefaultButton::Store);
    p.S.CaptionFocused = true;
}

void CaptionBoxLostFocus(Player& p)
{
    p.Window.SetDefaultButton(DefaultButton::Play);
    p.S.CaptionFocused = false;
}

} // namespace tw
