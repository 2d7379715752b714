#pragma once
// Turns what the window and the device report into the player's operations. The window
// raises intent ("cell 3 pressed with button 1", "key 114 with Shift"); the rules live in the
// player's operations (player/); this class only routes, in one place.

#include "editlist/EntryTexts.h"
#include "player/UserEvent.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tw {

struct Player;

// Whether two names of a disc name the same one: the same file or the same drive, whatever the
// path that leads there (relative parts, links). A name that leads nowhere is no disc's.
bool SameDisc(const QString& a, const QString& b);

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(Player& player, QObject* parent = nullptr);

    // The disc the user named on the command line: if it cannot be opened, start-up says so.
    void SetNamedDisc(const QString& disc) { m_namedDisc = disc; }
    // The file or drive the device was given at start-up (empty for the demo disc).
    void SetDiscInDrive(const QString& source);

    // How long what the user presses during a disc change waits for the new disc, at most;
    // after that it is refused, and the window says so.
    static constexpr int DefaultHoldLimitMs = 5000;
    void SetHoldLimitMs(int ms) { m_holdLimitMs = ms; }
    // A disc change is under way: the new disc has not been read yet.
    bool ChangingDisc() const { return m_change.Pending; }

public Q_SLOTS:
    void Load();
    void QueryUnload();
    // The program is ended from outside (a signal): nothing asked, the settings file untouched,
    // a changed list kept in the recovery file. The caller then ends the process.
    void EndedFromOutside();
    // The desktop session is ending: a changed list is kept in the recovery file, with no box
    // and nothing cancelled. A close that follows with the list as it was kept asks nothing.
    void SessionEnding();
    void StatusUpdate();

    // Everything the user does to the window, in one place.
    void Handle(const UserEvent& event);
    // A disc another start (or a desktop controller) hands to this window. The disc already in
    // the drive, or already on its way in, is left as it is: nothing is asked, read or stopped.
    void DiscHandedOver(const QString& path);

private:
    // Changes of the settings file made elsewhere show in the list at once: the file and its
    // folder are watched (a replacement by rename ends a watch on the file itself), and a burst
    // of changes is looked at once it has settled.
    void WatchSettingsFile();
    void SettingsFileChanged();
    QFileSystemWatcher m_settingsWatch;
    QTimer m_settingsSettle;

    // While a disc change is under way the list belongs to no disc and the marks to the one that
    // left: what the user presses then waits, in order, and acts on the new disc once it is read.
    // Runs intent now, or holds it for the new disc while one is being read. Those that send
    // the device a command can fail (a device that cannot do what it was asked): the failure,
    // reported under step, abandons that intent only.
    void Act(const char* step, std::function<void()> intent);
    void Run(Operation operation);
    void ChangeTo(const QString& path);
    // The disc an operation asked for (a passage of another disc): changed to once it returns.
    void ChangeToAsked();
    void FollowChange();
    void ReplayHeld();

    struct DiscChange {
        bool Pending = false;
        bool SawNoDisc = false; // a pass found the drive without the old disc
        bool Replaying = false; // the new disc is in; the held intents are queued to run
        QElapsedTimer Clock;
        std::vector<std::function<void()>> Held;
    };

    Player& m_p;
    QString m_namedDisc;
    QString m_discInDrive;
    DiscChange m_change;
    int m_holdLimitMs = DefaultHoldLimitMs;
    // What the end of the session kept, to tell a close that follows it from a later one.
    bool m_keptForSession = false;
    QString m_keptDisc;
    EntryTexts m_keptList;
    bool m_inPass = false; // a status pass, or a disc change, is running (and may be asking)
};

} // namespace tw
