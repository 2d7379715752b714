#pragma once
// One window per user. The first start owns the program's own name on the session bus (its
// desktop id) and answers the freedesktop Application interface there; a later start finds the
// name taken, hands its disc to that window and ends, as desktop players do. What the window
// then does with the disc is the controller's business: it goes the way a dropped file goes.
// Without a session bus every start runs a window of its own, as it always did.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tw {

// What a later start sends for its DISC: the file: URL of the disc's absolute path (the drive
// or file DiscFromArgument finds in it), a relative one resolved against workingDir (the
// running window has a working directory of its own). Empty for an empty DISC, which names no
// disc.
QString DiscToHandOver(const QString& argument, const QString& workingDir);
// What the running window makes of a handed-over URI: the local file or drive a file: or cdda:
// URL names; empty for anything else (another scheme, a bare path, junk), which it refuses.
QString DiscFromHandOver(const QString& uri);

class SingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // What a request does to the window; set by main once the window exists.
    struct WindowHooks {
        std::function<void()> Raise;
        std::function<void(const QString& disc)> OpenDisc;
        // The window is asking the user something (a save question, an error, a menu): requests
        // wait for the answer, as the pass that asked goes on after it and expects the drive
        // as it left it.
        std::function<bool()> Busy;
    };

    enum class Outcome {
        First,      // this start owns the name: it runs the window
        HandedOver, // the running window has the request: this start ends
        OnItsOwn,   // no bus, or no answer from the running window: this start runs a window too
    };
    struct Claimed {
        Outcome Result = Outcome::OnItsOwn;
        // Why a start runs on its own although a window is running; empty otherwise.
        QString Note;
    };

    // The bus the name is claimed on: the session bus, or a private one in the tests.
    explicit SingleInstance(const QDBusConnection& bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString ServiceName(); // the desktop id
    static QString ObjectPath();  // the desktop id as a path, as the Application interface wants
    // How long a later start waits for the running window's answer.
    static constexpr int AnswerTimeoutMs = 5000;
    // How often a waiting request looks again whether the window has its answer.
    static constexpr int BusyRetryMs = 100;

    // Takes the name, or hands disc (a DiscToHandOver URL; empty: only raise the window) to its
    // owner. An owner that goes away or is closing frees the name: the claim is then tried again.
    Claimed Claim(const QString& disc);
    bool Owned() const { return m_owned; }

    void SetHooks(WindowHooks hooks) { m_hooks = std::move(hooks); }
    // Start-up has finished: requests that arrived while it ran are carried out now (the drive
    // is not open before, and the window is not yet where it belongs).
    void Started();
    // The window is closing: the name goes at once, so that a start during the save question
    // opens a window of its own instead of handing its disc to one on its way out.
    void Release();
    // A disc for the window from elsewhere on the desktop (a media controller): it goes in as a
    // handed-over one does, waiting as they wait, without raising the window.
    void OpenLater(const QString& disc);

    // The org.freedesktop.Application methods. Each answers at once; the work follows from the
    // event loop, so that a save question or an error box never keeps the caller waiting.
public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);

private:
    bool TakeName();
    void Request(bool withDisc, const QString& disc, bool raise = true);
    void CarryOut();
    void CarryOutNow();

    QDBusConnection m_bus;
    WindowHooks m_hooks;
    bool m_owned = false;
    bool m_objectRegistered = false;
    bool m_started = false;
    bool m_closing = false;
    // Requests not yet carried out; a later disc replaces an earlier one.
    bool m_raisePending = false;
    bool m_discPending = false;
    QString m_pendingDisc;
    bool m_carryOutQueued = false;
};

} // namespace tw
