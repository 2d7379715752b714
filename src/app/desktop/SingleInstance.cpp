#include "app/desktop/SingleInstance.h"

#include "app/CommandLine.h"
#include "app/desktop/DesktopId.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
const QString Interface = u"org.freedesktop.Application"_s;
// How often a later start tries again when the name's owner went away or was closing, and the
// pause between: the name is free again as soon as that window has begun to close.
constexpr int ClaimAttempts = 10;
constexpr int ClaimRetryMs = 100;

QString ClosingError()
{
    return SingleInstance::ServiceName() + u".Error.Closing"_s;
}

bool IsNoAnswer(const QString& errorName)
{
    return errorName == QDBusError::errorString(QDBusError::NoReply)
        || errorName == QDBusError::errorString(QDBusError::Timeout)
        || errorName == QDBusError::errorString(QDBusError::TimedOut);
}
} // namespace

QString DiscToHandOver(const QString& argument, const QString& workingDir)
{
    const QString disc = DiscFromArgument(argument);
    if (disc.isEmpty())
        return {};
    // Not QDir::absoluteFilePath: it takes a name starting with ':' ("::a.cue", ":b.cue") for
    // one of Qt's resources and leaves it relative, which the running window then refuses.
    const QString absolute = QDir::cleanPath(disc.startsWith(u'/') ? disc : workingDir + u'/' + disc);
    // Encoded by hand: QUrl writes a noncharacter beyond the first plane (U+FFFFF) as the
    // UTF-8 of its first surrogate alone, which names another file.
    return u"file://"_s + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"));
}

QString DiscFromHandOver(const QString& uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    // A file on another host is not a disc this window can open.
    const bool localFile = url.scheme() == u"file"_s && url.host().isEmpty();
    if (!localFile && url.scheme() != u"cdda"_s)
        return {};
    const QString disc = DiscFromArgument(uri);
    // "file://" and the like name nothing; a relative path has no meaning across processes.
    return disc.startsWith(u'/') && disc != u"/dev/"_s ? disc : QString();
}

SingleInstance::SingleInstance(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) { }

SingleInstance::~SingleInstance()
{
    Release();
}

QString SingleInstance::ServiceName()
{
    return DesktopFileId();
}

QString SingleInstance::ObjectPath()
{
    return u"/"_s + DesktopFileId().replace(u'.', u'/');
}

bool SingleInstance::TakeName()
{
    // The object is in place before the name is, so that a start racing this one never finds
    // the name owned and nobody answering at it.
    if (!m_objectRegistered)
        m_objectRegistered = m_bus.registerObject(ObjectPath(), this, QDBusConnection::ExportScriptableSlots);
    if (!m_objectRegistered)
        return false;
    const auto reply = m_bus.interface()->registerService(ServiceName(), QDBusConnectionInterface::DontQueueService,
                                                           QDBusConnectionInterface::DontAllowReplacement);
    m_owned = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!m_owned) {
        m_bus.unregisterObject(ObjectPath());
        m_objectRegistered = false;
    }
    return m_owned;
}

SingleInstance::Claimed SingleInstance::Claim(const QString& disc)
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return {};
    for (int attempt = 0; attempt < ClaimAttempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(ClaimRetryMs);
        if (TakeName())
            return {Outcome::First, {}};
        QDBusMessage call = QDBusMessage::createMethodCall(ServiceName(), ObjectPath(), Interface,
                                                           disc.isEmpty() ? u"Activate"_s : u"Open"_s);
        if (!disc.isEmpty())
            call << QStringList{disc};
        call << QVariantMap();
        // Events keep running while this start waits, so that a window in this same process
        // could answer (the tests do that); a start that hands over has no window of its own.
        const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, AnswerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return {Outcome::HandedOver, {}};
        if (IsNoAnswer(reply.errorName()))
            return {Outcome::OnItsOwn, u"the running window does not answer; opening another"_s};
        // Gone, or closing: the name is about to be free.
    }
    return {Outcome::OnItsOwn, u"the running window cannot take the disc; opening another"_s};
}

void SingleInstance::Started()
{
    m_started = true;
    if (m_raisePending || m_discPending)
        CarryOut();
}

void SingleInstance::Release()
{
    m_closing = true;
    m_raisePending = m_discPending = false;
    if (m_owned)
        m_bus.unregisterService(ServiceName());
    if (m_objectRegistered)
        m_bus.unregisterObject(ObjectPath());
    m_owned = m_objectRegistered = false;
}

void SingleInstance::Activate(const QVariantMap& platformData)
{
    Q_UNUSED(platformData);
    Request(false, {});
}

void SingleInstance::Open(const QStringList& uris, const QVariantMap& platformData)
{
    Q_UNUSED(platformData);
    if (uris.isEmpty()) {
        Request(false, {});
        return;
    }
    // One drive holds one disc: the first URI is taken, as a drop takes its first file.
    const QString disc = DiscFromHandOver(uris.first());
    if (disc.isEmpty()) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, u"Only a local file or an audio CD can be opened: %1"_s.arg(uris.first()));
        return;
    }
    Request(true, disc);
}

void SingleInstance::OpenLater(const QString& disc)
{
    Request(true, disc, false);
}

void SingleInstance::Request(bool withDisc, const QString& disc, bool raise)
{
    if (m_closing) {
        if (calledFromDBus())
            sendErrorReply(ClosingError(), u"The window is closing."_s);
        return;
    }
    m_raisePending = m_raisePending || raise;
    if (withDisc) {
        m_discPending = true;
        m_pendingDisc = disc;
    }
    if (m_started)
        CarryOut();
}

void SingleInstance::CarryOut()
{
    if (m_carryOutQueued)
        return;
    m_carryOutQueued = true;
    QTimer::singleShot(0, this, &SingleInstance::CarryOutNow);
}

void SingleInstance::CarryOutNow()
{
    m_carryOutQueued = false;
    if (m_closing || (!m_raisePending && !m_discPending))
        return;
    if (m_hooks.Busy && m_hooks.Busy()) {
        m_carryOutQueued = true;
        QTimer::singleShot(BusyRetryMs, this, &SingleInstance::CarryOutNow);
        return;
    }
    const bool raise = std::exchange(m_raisePending, false);
    const bool withDisc = std::exchange(m_discPending, false);
    const QString disc = std::exchange(m_pendingDisc, QString());
    if (raise && m_hooks.Raise)
        m_hooks.Raise();
    if (withDisc && m_hooks.OpenDisc)
        m_hooks.OpenDisc(disc);
}

} // namespace tw
