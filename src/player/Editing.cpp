#include "player/Editing.h"

#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "timeline/TimeText.h"

namespace tw {

void StoreEntry(Player& p)
{
    // The caption box holds one line of at most MaxCaptionLength characters; a caption that
    // reaches here anyway (set by a program, or a line break the box did not see) is made one
    // line and cut on a character boundary the same way, so that no entry is longer than a
    // settings read gives back and the entry saved is the entry loaded. Times of a long track
    // are wider and leave the caption that much less room.
    const QString text = MakeStoredEntry(TimeTextTenths(p.S.Toc, p.S.StartMark),
                                         TimeTextTenths(p.S.Toc, p.S.EndMark), p.S.Looping,
                                         p.Window.CaptionBoxText());

    // The same times replace an entry whatever its flag and caption.
    p.EDL.Store(text);
    p.Window.SetCaptionBoxText(QString());

    int selected = -1;
    for (int i = 0; i < p.EDL.Count(); ++i) {
        if (p.EDL.Text(i) == text)
            selected = i;
    }
    p.EDL.Select(selected);
    p.S.EDLChanged = true;
}

void DeleteEntry(Player& p)
{
    if (int i = p.EDL.SelectedIndex(); i >= 0) {
        p.EDL.RemoveAt(i);
        if (i == p.EDL.Count())
            --i;
        p.EDL.Select(i);
    }
    // Also when nothing was selected: the press counts as a change of the list.
    p.S.EDLChanged = true;
}

void ClearEntries(Player& p)
{
    p.S.EDLChanged = true;
    p.EDL.Clear();
}

} // namespace tw
