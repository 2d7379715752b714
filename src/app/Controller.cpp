#include "app/Controller.h"

#include "device/CdDevice.h"
#include "editlist/EditList.h"
#include "player/Bindings.h"
#include "player/Disc.h"
#include "player/Keeping.h"
#include "player/Keys.h"
#include "player/Layout.h"
#include "player/Lifecycle.h"
#include "player/Passages.h"
#include "player/Player.h"
#include "player/Popup.h"
#include "player/Seeking.h"
#include "player/StatusPass.h"
#include "player/Transport.h"
#include "player/TypedMarks.h"
#include "player/WindowPort.h"
#include "settings/SettingsFile.h"
#include "types/RunStep.h"

#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace tw {

bool SameDisc(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

Controller::Controller(Player& player, QObject* parent) : QObject(parent), m_p(player)
{
    connect(&m_p.CD, &CdDevice::StatusUpdate, this, &Controller::StatusUpdate);
}

void Controller::SetDiscInDrive(const QString& source)
{
    m_discInDrive = source;
    m_p.S.DiscSource = source;
}

void Controller::Load()
{
    if (!Startup(m_p))
        return;
    WatchSettingsFile();
    // The first status event at once, for all who follow it (this controller's pass, the
    // media-player interface), so the caption shows where the disc stands as soon as the
    // window is up; the device's timer brings the next one an interval later.
    Q_EMIT m_p.CD.StatusUpdate();
    if (const std::optional<Failure> why = m_p.CD.NoDiscReason(); why && !m_namedDisc.isEmpty())
        m_p.Window.ShowError(u"CD Player"_s, why->Why());
}

void Controller::WatchSettingsFile()
{
    const QString path = m_p.Settings.Path();
    m_settingsSettle.setSingleShot(true);
    m_settingsSettle.setInterval(150);
    connect(&m_settingsSettle, &QTimer::timeout, this, &Controller::SettingsFileChanged);
    const auto settle = [this] { m_settingsSettle.start(); };
    connect(&m_settingsWatch, &QFileSystemWatcher::fileChanged, this, settle);
    connect(&m_settingsWatch, &QFileSystemWatcher::directoryChanged, this, settle);
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir())
        m_settingsWatch.addPath(folder);
    if (QFileInfo(path).isFile())
        m_settingsWatch.addPath(path);
}

void Controller::SettingsFileChanged()
{
    const QString path = m_p.Settings.Path();
    if (!m_settingsWatch.files().contains(path) && QFileInfo(path).isFile())
        m_settingsWatch.addPath(path);
    if (m_p.S.Closing || m_change.Pending)
        return;
    TakeEntriesStoredElsewhere(m_p);
}

void Controller::QueryUnload()
{
    if (m_p.S.Closing)
        return;
    // A close that comes with the end of the session, the list as that end kept it: it waits
    // in the recovery file, and a question now would hold up the logout.
    if (m_keptForSession && m_p.S.EDLChanged && m_p.S.EDLDiscId == m_keptDisc
        && m_p.EDL.Items() == m_keptList) {
        EndUnasked(m_p);
        return;
    }
    Shutdown(m_p);
}

void Controller::EndedFromOutside()
{
    EndUnasked(m_p);
}

void Controller::SessionEnding()
{
    m_keptForSession = KeepUnsavedList(m_p);
    m_keptDisc = m_keptForSession ? m_p.S.EDLDiscId : QString();
    m_keptList = m_keptForSession ? m_p.EDL.Items() : EntryTexts();
}

void Controller::StatusUpdate()
{
    // The save question of a departing disc is modal and runs the event loop, so status events
    // arrive while the pass that asked is still running; they wait for the next pass instead
    // of reading a new disc whose list the asking pass would then empty.
    if (m_p.S.Closing || m_inPass)
        return;
    m_inPass = true;
    const bool settled = StatusPass(m_p);
    m_inPass = false;
    FollowChange();
    // A disc change under way moves on by itself (and its held presses wait on the passes).
    if (settled && !m_change.Pending)
        m_p.CD.RestStatusUpdates();
}

void Controller::Act(const char* step, std::function<void()> intent)
{
    auto run = [step, intent = std::move(intent)] { RunStep(step, intent); };
    if (m_change.Pending)
        m_change.Held.push_back(std::move(run));
    else
        run();
}

void Controller::Run(Operation operation)
{
    if (WaitsForNewDisc(operation.Name))
        Act(StepName(operation.Name), [=, this] {
            tw::Run(m_p, operation);
            ChangeToAsked();
        });
    else
        RunStep(StepName(operation.Name), [&] { tw::Run(m_p, operation); });
}

void Controller::ChangeToAsked()
{
    const QString asked = std::exchange(m_p.S.DiscAsked, QString());
    if (!asked.isEmpty())
        ChangeTo(asked);
}

void Controller::FollowChange()
{
    if (!m_change.Pending || m_change.Replaying)
        return;
    // The drive shows the old disc gone before it shows the new one: a table read after that
    // is the new disc's.
    if (m_p.S.Toc.TrackCount == 0) {
        m_change.SawNoDisc = true;
    } else if (m_change.SawNoDisc) {
        m_change.Replaying = true;
        m_p.Window.SetBusyCursor(false);
        // From the event loop, after everyone who follows the status event has seen the new disc.
        QTimer::singleShot(0, this, &Controller::ReplayHeld);
        return;
    }
    const std::optional<Failure> why = m_p.CD.NoDiscReason();
    const bool failed = m_change.SawNoDisc && why;
    if (!failed && m_change.Clock.elapsed() < m_holdLimitMs)
        return;
    const std::vector<std::function<void()>> held = std::move(m_change.Held);
    m_change = {};
    m_p.Window.SetBusyCursor(false);
    PendingPassageFailed(m_p, failed ? why->Why() : QString());
    if (held.empty())
        return;
    QString text = failed ? u"The disc could not be read"_s : u"The disc is still being read"_s;
    text += u", so what was pressed meanwhile has not been done."_s;
    if (failed)
        text += u"\n\n"_s + why->Why();
    m_p.Window.ShowError(u"CD Player"_s, text);
}

void Controller::ReplayHeld()
{
    if (!m_change.Replaying)
        return; // another disc was asked for meanwhile: they wait for that one
    const std::vector<std::function<void()>> held = std::move(m_change.Held);
    m_change = {};
    for (const auto& intent : held)
        intent();
}

// The user's events run between status passes; those that act on the disc or the list wait
// for a disc being read (Act).
void Controller::Handle(const UserEvent& event)
{
    std::visit(Each{
                   [this](const TransportPress& e) {
                       Act("a press on the transport buttons",
                           [=, this] { ButtonsMouseDown(m_p, e.Button, e.Shift, e.XTwips, e.WidthTwips); });
                   },
                   [this](const MorePress& e) {
                       Act("a press on the other buttons",
                           [=, this] { MoreButtonsMouseDown(m_p, e.Button, e.Shift, e.XTwips, e.WidthTwips); });
                   },
                   [this](const RulerPress& e) {
                       Act("a press on the ruler", [=, this] { RulerMouseDown(m_p, e.Button, e.Shift, e.X); });
                   },
                   [this](const SurfaceRelease& e) {
                       Act("a release on the window",
                           [=, this] { WindowMouseUp(m_p, e.Button, e.Shift, e.XTwips, e.YTwips); });
                   },
                   [this](const KeyPress& e) { Act("a key", [=, this] { KeyDown(m_p, e.Code, e.Shift, e.Focus); }); },
                   [this](const Chosen& e) { Run(e.What); },
                   [this](const WheelTurn& e) { Run(Operation{Op::VolumeSteps, e.Notches}); },
                   [this](const CaptionBoxFocus& e) {
                       if (e.Focused)
                           CaptionBoxGotFocus(m_p);
                       else
                           CaptionBoxLostFocus(m_p);
                   },
                   [this](const MarkTimesTyping& e) {
                       // Opening and leaving the edit only say where the keys go; the typed
                       // times wait for a new disc as the other marks do.
                       switch (e.What) {
                       case MarkTimesTyping::Step::Open: OpenMarkTimesEdit(m_p); break;
                       case MarkTimesTyping::Step::Leave: MarkTimesEditLeft(m_p); break;
                       case MarkTimesTyping::Step::Enter:
                           Act("setting the typed marks", [=, this] { EnterTypedMarks(m_p, e.Text); });
                           break;
                       }
                   },
                   [this](const Resize&) { WindowResized(m_p); },
                   [this](const CloseRequest&) { QueryUnload(); },
                   [this](const Drop& e) { ChangeTo(e.Path); },
               },
               event);
}

void Controller::DiscHandedOver(const QString& path)
{
    // A file manager's double click on the disc that plays, a second start naming it: the
    // window has been raised, and that is all.
    if (SameDisc(path, m_discInDrive) && (m_change.Pending || m_p.S.Toc.TrackCount > 0))
        return;
    ChangeTo(path);
}

void Controller::ChangeTo(const QString& path)
{
    // The departing disc's save question is modal: status events wait for the next pass
    // meanwhile, as they do for a question the pass asks itself.
    const bool inPass = std::exchange(m_inPass, true);
    std::optional<Result<>> changed;
    RunStep("changing the disc", [&] { changed = ChangeDisc(m_p, path); });
    m_inPass = inPass;
    if (changed && *changed) {
        m_discInDrive = path;
        if (!m_change.Pending)
            m_p.Window.SetBusyCursor(true);
        m_change.Pending = true;
        m_change.Replaying = false;
        // With no disc known the drive has nothing left to show going: the next table is the
        // new disc's.
        m_change.SawNoDisc = m_p.S.Toc.TrackCount == 0;
        m_change.Clock.start();
        return;
    }
    // A passage waiting for the disc that did not open waits no more: the error says why.
    m_p.S.PendingPassage.reset();
    // A device that threw instead of answering has said nothing about the disc.
    m_p.Window.ShowError(u"CD Player"_s, changed ? changed->Why() : u"Cannot open %1."_s.arg(path));
}

} // namespace tw
