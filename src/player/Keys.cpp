#include "player/Keys.h"

#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Looping.h"
#include "player/Player.h"
#include "player/Speed.h"
#include "player/Volume.h"
#include "player/Transport.h"
#include "player/WindowPort.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
constexpr int KeyF1 = 112;
constexpr int KeyF12 = 123;
constexpr int KeyDigit0 = 48;
constexpr int KeyDigit9 = 57;
constexpr int KeyPad0 = 96;
constexpr int KeyPad9 = 105;
// Beyond the digits: speed and volume, on keys that type nothing into a list or a button.
constexpr int KeyPadPlus = 107;
constexpr int KeyPadMinus = 109;
constexpr int KeyEqualsPlus = 187;
constexpr int KeyMinus = 189;
constexpr int KeyBracketLeft = 219;
constexpr int KeyBackslash = 220;
constexpr int KeyBracketRight = 221;
} // namespace

void KeyDown(Player& p, int keyCode, int shift)
{
    if (keyCode >= KeyF1 && keyCode <= KeyF12) {
        // F-keys work wherever the focus is, the caption box included.
        const QString name = u"F"_s + QString::number(keyCode - (KeyF1 - 1));
        if (shift != 0)
            HotKeyStore(p, name);
        else
            HotKeyPlay(p, name);
        return;
    }
    // A digit typed into the caption box belongs to the caption.
    if (p.S.CaptionFocused)
        return;
    if (keyCode >= KeyDigit0 && keyCode <= KeyDigit9)
        EnterTrackDigit(p, keyCode - KeyDigit0);
    else if (keyCode >= KeyPad0 && keyCode <= KeyPad9)
        EnterTrackDigit(p, keyCode - KeyPad0);
    else if (keyCode == KeyBracketLeft)
        SlowerSpeed(p);
    else if (keyCode == KeyBracketRight)
        FasterSpeed(p);
    else if (keyCode == KeyBackslash)
        NormalSpeed(p);
    else if (keyCode == KeyMinus || keyCode == KeyPadMinus)
        StepVolume(p, -1);
    else if (keyCode == KeyEqualsPlus || keyCode == KeyPadPlus)
        StepVolume(p, +1);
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
