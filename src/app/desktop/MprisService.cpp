/*
 * Presents the player as a media player object on the session bus and tells bus listeners when its
 * state changes. Requests go down to MediaControl or, where the window is needed, to the hooks.
 * State comes back by comparison: a status update takes a snapshot, sets it against the last one
 * and sends only the properties that differ. Jumps in position take a path of their own, which
 * ends in Seeked. Property changes go out only after Register has succeeded; m_serviceName is
 * empty until then, and it also decides what the destructor has to undo.
 */
#include "app/desktop/MprisService.h"

#include "app/desktop/MprisAdaptors.h"
#include "app/desktop/SingleInstance.h"
#include "device/CdDevice.h"
#include "player/Player.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
const QString ObjectPath = u"/org/mpris/MediaPlayer2"_s;
const QString ServicePrefix = u"org.mpris.MediaPlayer2.tonewell"_s;
const QString PlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
// Written by TrackIdPath and read back by TrackFromIdPath: track 7 is /org/tonewell/track/7.
const QString TrackIdPrefix = u"/org/tonewell/track/"_s;
// What Metadata names while no disc is known, as the MPRIS interface reserves it.
const QString NoTrackPath = u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s;
} // namespace

MprisService::MprisService(Player& player, WindowHooks hooks, QObject* parent)
    : QObject(parent), m_p(player), m_control(player), m_hooks(std::move(hooks))
{
    // Qt finds an exported object's adaptors among its children and deletes them with it, so the
    // pointers need not be kept.
    new MprisRootAdaptor(this);
    new MprisPropertiesAdaptor(this);
    auto* playerAdaptor = new MprisPlayerAdaptor(this);
    // Only the adaptors are exported, so the service's own Seeked reaches the bus by way of the
    // adaptor's signal.
    connect(this, &MprisService::Seeked, playerAdaptor, &MprisPlayerAdaptor::Seeked);
    // The status event is the program's only clock: changes are noticed on it, after the status
    // pass (connected first, by the controller) has updated the state.
    connect(&m_p.CD, &CdDevice::StatusUpdate, this, &MprisService::Refresh);
    connect(&m_p.CD, &CdDevice::PositionJumped, this, &MprisService::PositionJumped);
    // The baseline for the first Refresh, which then announces only what has changed since
    // construction.
    m_last = Take();
}

MprisService::~MprisService()
{
    // An empty name means Register did not succeed, and it has then taken back its own object. An
    // object put on another connection through Export is not tracked here.
    if (m_serviceName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_serviceName);
    bus.unregisterObject(ObjectPath);
}

bool MprisService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // The object comes before the name, so that a client which sees the name appear finds
    // something answering at the path.
    if (!Export(bus))
        return false;
    const QString instance = ServicePrefix + u".instance"_s + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first, then the one with the process id: for process 4321 that ends
    // in ".instance4321". DontQueueService makes a name already held fail at once instead of
    // waiting for its owner to leave.
    for (const QString& name : {ServicePrefix, instance}) {
        const auto reply = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                             QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_serviceName = name;
            return true;
        }
    }
    bus.unregisterObject(ObjectPath);
    return false;
}

bool MprisService::Export(QDBusConnection& bus)
{
    return bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors);
}

void MprisService::RefuseCall(const QString& error, const QString& message)
{
    // For a call through an adaptor, Qt sets the call context on the adaptor's parent, which is
    // this object. The error then takes the place of the normal reply.
    if (calledFromDBus())
        sendErrorReply(error, message);
}

QString MprisService::PlaybackStatus() const
{
    switch (m_control.State()) {
    case PlaybackState::Playing: return u"Playing"_s;
    case PlaybackState::Paused: return u"Paused"_s;
    case PlaybackState::Stopped: break;
    }
    return u"Stopped"_s;
}

QString MprisService::LoopStatus() const
{
    // Two words only: "Playlist" can be set but is not what is read back.
    return m_control.Looping() ? u"Track"_s : u"None"_s;
}

void MprisService::SetLoopStatus(const QString& status)
{
    // The interface's three words, as it spells them.
    if (status == u"None"_s)
        m_control.SetLoop(LoopMode::None);
    else if (status == u"Track"_s)
        m_control.SetLoop(LoopMode::Track);
    else if (status == u"Playlist"_s)
        m_control.SetLoop(LoopMode::Disc);
    else
        RefuseCall(QDBusError::errorString(QDBusError::InvalidArgs),
                   u"LoopStatus is None, Track or Playlist, not '%1'"_s.arg(status));
}

QString MprisService::TrackIdPath(int track)
{
    return TrackIdPrefix + QString::number(track);
}

int MprisService::TrackFromIdPath(const QString& path)
{
    if (!path.startsWith(TrackIdPrefix))
        return 0;
    bool ok = false;
    // The whole rest of the path must be a number: ".../track/12" gives 12, while ".../track/12x",
    // ".../track/" and ".../track/0" give 0.
    const int track = QStringView(path).mid(TrackIdPrefix.size()).toInt(&ok);
    return ok && track > 0 ? track : 0;
}

QVariantMap MprisService::Metadata() const
{
    const int track = m_control.CurrentPlace().Track;
    // Track 0 stands for no current track. The id is wrapped as an object path so that it does not
    // go out as a plain string.
    if (track == 0)
        return {{u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(NoTrackPath))}};
    const DiscMetadata& disc = m_p.S.Meta;
    const TrackText text = disc.Track(track);
    QVariantMap m = {
        {u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(TrackIdPath(track)))},
        {u"mpris:length"_s, QVariant::fromValue(qlonglong(m_control.TrackLengthUs(track)))},
        {u"xesam:title"_s, text.Title.isEmpty() ? u"Track %1"_s.arg(track) : text.Title},
        {u"xesam:trackNumber"_s, track},
    };
    // Lists of names, as the interface has them.
    const auto names = [&m](const QString& key, const QString& name) {
        // A name that is not known leaves its key out, rather than showing a blank artist or
        // genre.
        if (!name.isEmpty())
            m.insert(key, QStringList{name});
    };
    names(u"xesam:artist"_s, disc.PerformerOf(track));
    names(u"xesam:albumArtist"_s, disc.Performer);
    // The track's own songwriter goes before the disc's.
    names(u"xesam:composer"_s, text.Songwriter.isEmpty() ? disc.Songwriter : text.Songwriter);
    names(u"xesam:genre"_s, disc.Genre);
    if (!disc.Title.isEmpty())
        m.insert(u"xesam:album"_s, disc.Title);
    if (!disc.CoverPath.isEmpty())
        m.insert(u"mpris:artUrl"_s, QUrl::fromLocalFile(disc.CoverPath).toString(QUrl::FullyEncoded));
    return m;
}

void MprisService::Raise()
{
    // Calling an empty std::function throws, so a hook that was not set is skipped.
    if (m_hooks.Raise)
        m_hooks.Raise();
}

void MprisService::Quit()
{
    // Closing may ask whether to save the edit list; the caller must not wait on that answer.
    QMetaObject::invokeMethod(
        this, [this] {
            if (m_hooks.Quit)
                m_hooks.Quit();
        },
        Qt::QueuedConnection);
}

Result<> MprisService::CouldBeDisc(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    struct stat st {};
    // stat follows symbolic links, so a link to an image or a drive is judged by its target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Failure(u"no such file or drive"_s).About(shown);
    if (S_ISDIR(st.st_mode))
        return Failure(u"is a folder, not a disc"_s).About(shown);
    // Turns away character devices, pipes and sockets, /dev/null for one. The file's content is
    // not looked at.
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
        return Failure(u"is neither a disc image nor a drive"_s).About(shown);
    return {};
}

void MprisService::OpenUri(const QString& uri)
{
    const QString disc = DiscFromHandOver(uri);
    Result<> openable;
    if (disc.isEmpty())
        openable = Failure(u"Only a local file or an audio CD can be opened: %1"_s.arg(uri));
    else if (!m_p.S.Loaded || m_p.S.Closing)
        openable = Failure(u"The CD device is not open."_s);
    else
        openable = CouldBeDisc(disc);
    if (!openable) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, openable.Why());
        return;
    }
    // The leaving disc's save question is modal: the caller has its answer first.
    QMetaObject::invokeMethod(
        this, [this, disc] {
            // The disc is captured by value, since the call that named it has returned by now.
            if (m_hooks.OpenDisc)
                m_hooks.OpenDisc(disc);
        },
        Qt::QueuedConnection);
}

MprisService::Snapshot MprisService::Take() const
{
    // Filled by position, so the order must match the members of Snapshot; two swapped bools would
    // still compile. The playing position is left out, as it would make nearly every status update
    // a change.
    return {PlaybackStatus(), m_control.CurrentPlace().Track, m_control.TrackCount(), m_control.DiscId(),
            m_control.CanControl(), m_control.CanGoNext(), m_p.S.Meta, m_control.Rate(), m_control.Volume(), m_control.Looping()};
}

void MprisService::Refresh()
{
    const Snapshot now = Take();
    if (now == m_last)
        return;
    QVariantMap changed;
    if (now.Status != m_last.Status)
        changed.insert(u"PlaybackStatus"_s, now.Status);
    // The map is sent whole if any of these differs. Comparing the track alone would miss a new
    // disc that also stands at track 1.
    if (now.Track != m_last.Track || now.TrackCount != m_last.TrackCount || now.DiscId != m_last.DiscId
        || now.Meta != m_last.Meta)
        changed.insert(u"Metadata"_s, Metadata());
    if (now.CanControl != m_last.CanControl) {
        // These five share one getter in the player adaptor, so they change together.
        for (const QString& name : {u"CanGoPrevious"_s, u"CanPlay"_s, u"CanPause"_s, u"CanSeek"_s,
                                    u"CanControl"_s})
            changed.insert(name, now.CanControl);
    }
    if (now.CanGoNext != m_last.CanGoNext)
        changed.insert(u"CanGoNext"_s, now.CanGoNext);
    if (now.Rate != m_last.Rate)
        changed.insert(u"Rate"_s, now.Rate);
    if (now.Volume != m_last.Volume)
        changed.insert(u"Volume"_s, now.Volume);
    if (now.Looping != m_last.Looping)
        changed.insert(u"LoopStatus"_s, LoopStatus());
    // Moves on even when nothing can be sent, so changes from before registration are not
    // announced late.
    m_last = now;
    SendPropertiesChanged(PlayerInterface, changed);
}

void MprisService::PositionJumped()
{
    // Announced once the operation that moved the position has finished, so that listeners
    // see its outcome (the new track, the new state) rather than a step of it.
    if (m_jumpPending)
        return;
    // Several jumps within one operation thus give a single Seeked, with the final position.
    m_jumpPending = true;
    QMetaObject::invokeMethod(this, &MprisService::AnnounceJump, Qt::QueuedConnection);
}

void MprisService::AnnounceJump()
{
    // Cleared before anything is announced, so that a jump set off by a listener is queued anew.
    m_jumpPending = false;
    if (m_p.S.Closing)
        return;
    // Goes first so that listeners know the new track before they get a position within it.
    Refresh();
    Q_EMIT Seeked(PositionUs());
}

void MprisService::SendPropertiesChanged(const QString& interface, const QVariantMap& changed)
{
    if (m_serviceName.isEmpty() || changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The last list names properties changed without a value; it is empty because each one here
    // carries its value.
    signal << interface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace tw
