#pragma once
// The player on the session bus as an MPRIS media player, so that the desktop's media keys,
// sound menus and controllers can drive it. It owns the bus registration and tells listeners
// what changed; the two adaptors (MprisAdaptors.h) only translate calls into MediaControl's.
// Without a session bus it stays silent and the program runs as before.

#include "app/desktop/MediaControl.h"
#include "types/DiscMetadata.h"
#include "types/Result.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tw {

struct Player;

class MprisService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // What the service cannot do from the core: bring the window to the front, and close it
    // (closing runs the usual shutdown, save prompt and all). Set by main.
    struct WindowHooks {
        std::function<void()> Raise;
        std::function<void()> Quit;
        // Puts a disc in as a disc handed over by another start goes in (the save question of
        // the one leaving, the same disc left as it is); called from the event loop.
        std::function<void(const QString& disc)> OpenDisc;
    };

    MprisService(Player& player, WindowHooks hooks, QObject* parent = nullptr);
    ~MprisService() override;

    // Puts the player on the session bus: "org.mpris.MediaPlayer2.tonewell", or, when another
    // ToneWell holds that name, the same with ".instance<pid>". Returns false, quietly, when
    // there is no session bus.
    bool Register();
    // Puts the object, with its interfaces, on a connection of the caller's (Register does this on
    // the session bus); no name is taken and no change is announced there.
    bool Export(QDBusConnection& bus);
    // Answers the bus call being served with the error instead of its reply; nothing for a call
    // that did not come over the bus.
    void RefuseCall(const QString& error, const QString& message);

    MediaControl& Control() { return m_control; }
    // The properties as the Player interface shows them. Metadata names the track that is
    // playing, with what the disc says of it ("Track n" for a title it does not give).
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    // "Track" while a passage loops, "None" otherwise. Set takes "None", "Track" or "Playlist"
    // (the whole disc); any other word is refused with InvalidArgs and changes nothing.
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    qint64 PositionUs() const { return m_control.CurrentPlace().PositionUs; }
    // The object path that names track n in Metadata and SetPosition.
    static QString TrackIdPath(int track);
    // The track a path from TrackIdPath names; 0 for any other path.
    static int TrackFromIdPath(const QString& path);

    void Raise();
    // Closes the window once the caller has had its reply.
    void Quit();
    // Puts the disc image (file:) or the drive (cdda:, or a file: URL of its device) a URI names
    // in the drive, as a second start naming it does. The caller gets InvalidArgs at once for
    // anything that names no disc: another scheme, a file that is not there, a folder or a device
    // that is not a drive; the disc in the drive then stays. A file that is there but does not
    // open is reported by the window, as a dropped one is.
    void OpenUri(const QString& uri);
    // Whether a local path can be a disc: a regular file (an image, a sheet) or a block device.
    static Result<> CouldBeDisc(const QString& path);

Q_SIGNALS:
    // The position moved other than by playing; position in µs into the then current track.
    void Seeked(qint64 positionUs);

private:
    struct Snapshot {
        QString Status;
        int Track = 0;
        int TrackCount = 0;
        QString DiscId;
        bool CanControl = false;
        bool CanGoNext = false;
        DiscMetadata Meta;
        double Rate = 1.0;
        double Volume = 1.0;
        bool Looping = false;
        bool operator==(const Snapshot&) const = default;
    };

    Snapshot Take() const;
    // Compares what listeners last heard with the player now and announces the difference.
    void Refresh();
    void PositionJumped();
    void AnnounceJump();
    void SendPropertiesChanged(const QString& interface, const QVariantMap& changed);

    Player& m_p;
    MediaControl m_control;
    WindowHooks m_hooks;
    QString m_serviceName;
    Snapshot m_last;
    bool m_jumpPending = false;
};

} // namespace tw
