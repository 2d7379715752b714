#include "PeerBus.h"

#include "app/desktop/MprisService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

namespace tw {

PeerBus::PeerBus(MprisService& service) : m_server(QStringLiteral("unix:tmpdir=") + QDir::tempPath())
{
    QObject::connect(&m_server, &QDBusServer::newConnection, &m_server, [this, &service](const QDBusConnection& c) {
        m_serviceEnd = c;
        m_exported = service.Export(*m_serviceEnd);
    });
    if (!m_server.isConnected())
        return;
    m_client = QDBusConnection::connectToPeer(m_server.address(), QStringLiteral("tonewell-test-client"));
    if (!m_client->isConnected())
        return;
    // The service's end arrives from the bus thread; a guard against a hang, not a timing.
    const QDeadlineTimer guard(30'000);
    while (!m_serviceEnd && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

PeerBus::~PeerBus()
{
    if (m_serviceEnd)
        m_serviceEnd->unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
    if (m_client)
        QDBusConnection::disconnectFromPeer(m_client->name());
}

QDBusMessage PeerBus::Call(const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall({}, QStringLiteral("/org/mpris/MediaPlayer2"), interface, method);
    call.setArguments(args);
    // The service answers from this thread's event loop, which the call keeps running.
    return m_client->call(call, QDBus::BlockWithGui);
}

} // namespace tw
