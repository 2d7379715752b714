#include "app/Controller.h"

#include "device/CdDevice.h"
#include "player/Clipboard.h"
#include "player/Disc.h"
#include "player/Editing.h"
#include "player/Keys.h"
#include "player/LabelFiles.h"
#include "player/Layout.h"
#include "player/Lifecycle.h"
#include "player/Looping.h"
#include "player/Player.h"
#include "player/Popup.h"
#include "player/Seeking.h"
#include "player/Speed.h"
#include "player/StatusPass.h"
#include "player/Volume.h"
#include "player/Transport.h"
#include "player/WindowPort.h"
#include "types/RunStep.h"

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace tw {

Controller::Controller(Player& player, QObject* parent) : QObject(parent), m_p(player)
{
    connect(&m_p.CD, &CdDevice::StatusUpdate, this, &Controller::StatusUpdate);
}

void Controller::Load()
{
    if (!Startup(m_p))
        return;
    // The first status event at once, for all who follow it (this controller's pass, the
    // media-player interface), so the caption shows where the disc stands as soon as the
    // window is up; the device's timer brings the next one an interval later.
    Q_EMIT m_p.CD.StatusUpdate();
    const QString why = m_p.CD.LastError();
    if (!m_namedDisc.isEmpty() && !why.isEmpty())
        m_p.Window.ShowError(u"CD Player"_s, why);
}

void Controller::QueryUnload()
{
    Shutdown(m_p);
}

void Controller::StatusUpdate()
{
    // The save question of a departing disc is modal and runs the event loop, so status events
    // arrive while the pass that asked is still running; they wait for the next pass instead
    // of reading a new disc whose list the asking pass would then empty.
    if (m_p.S.Closing || m_inPass)
        return;
    m_inPass = true;
    StatusPass(m_p);
    m_inPass = false;
}

// The user's events run between status passes. Those that send the device a command can fail
// (a device that cannot do what it was asked): the failure abandons that event only. The
// others change the window and the list, which cannot fail.
void Controller::ButtonsPressed(int button, int shift, double xTwips, double widthTwips)
{
    RunStep("a press on the transport buttons",
            [&] { ButtonsMouseDown(m_p, button, shift, xTwips, widthTwips); });
}

void Controller::MoreButtonsPressed(int button, int shift, double xTwips, double widthTwips)
{
    MoreButtonsMouseDown(m_p, button, shift, xTwips, widthTwips);
}

void Controller::RulerPressed(int button, int shift, double x)
{
    RunStep("a press on the ruler", [&] { RulerMouseDown(m_p, button, shift, x); });
}

void Controller::Resized()
{
    WindowResized(m_p);
}

void Controller::KeyDown(int keyCode, int shift)
{
    RunStep("a key", [&] { tw::KeyDown(m_p, keyCode, shift); });
}

void Controller::CaptionBoxFocusChanged(bool focused)
{
    if (focused)
        CaptionBoxGotFocus(m_p);
    else
        CaptionBoxLostFocus(m_p);
}

void Controller::StoreClicked()
{
    StoreEntry(m_p);
}

void Controller::PlayClicked()
{
    RunStep("playing the selected entry", [&] { PlaySelectedEntry(m_p); });
}

void Controller::DeleteClicked()
{
    DeleteEntry(m_p);
}

void Controller::ClearClicked()
{
    ClearEntries(m_p);
}

void Controller::FreeSurfaceMouseUp(int button, int shift, int xTwips, int yTwips)
{
    WindowMouseUp(m_p, button, shift, xTwips, yTwips);
}

void Controller::MenuTOC()
{
    CopyTOC(m_p);
}

void Controller::MenuEDL()
{
    CopyEDL(m_p);
}

void Controller::MenuOnTop()
{
    ToggleStayOnTop(m_p);
}

void Controller::MenuExportLabels()
{
    ExportEditList(m_p);
}

void Controller::MenuImportLabels()
{
    ImportEditList(m_p);
}

void Controller::MenuSpeed(int percent)
{
    ChangeSpeed(m_p, percent);
}

void Controller::VolumeWheel(int notches)
{
    StepVolume(m_p, notches);
}

void Controller::DiscDropped(const QString& path)
{
    // The departing disc's save question is modal: status events wait for the next pass
    // meanwhile, as they do for a question the pass asks itself.
    const bool inPass = std::exchange(m_inPass, true);
    bool changed = false;
    RunStep("changing the disc", [&] { changed = ChangeDisc(m_p, path); });
    m_inPass = inPass;
    if (changed)
        return;
    const QString why = m_p.CD.LastError();
    m_p.Window.ShowError(u"CD Player"_s,
                         why.isEmpty() ? u"Cannot open %1."_s.arg(path) : why);
}

} // namespace tw
