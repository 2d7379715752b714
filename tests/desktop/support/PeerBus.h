#pragma once
// A D-Bus connection of the test's own to the media-player service, peer to peer over a private
// socket (no bus daemon): the service's object is put on the far end as Register puts it on the
// session bus, and each call goes over the wire as a controller's would.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QVariantList>

#include <optional>

namespace tw {

class MprisService;

class PeerBus {
public:
    explicit PeerBus(MprisService& service);
    ~PeerBus();
    PeerBus(const PeerBus&) = delete;
    PeerBus& operator=(const PeerBus&) = delete;

    // Both ends are up and the object is on the service's end.
    bool Ready() const { return m_exported; }
    // The reply (or the error) to a call on the service's object.
    QDBusMessage Call(const QString& interface, const QString& method, const QVariantList& args = {});

private:
    QDBusServer m_server;
    std::optional<QDBusConnection> m_serviceEnd;
    std::optional<QDBusConnection> m_client;
    bool m_exported = false;
};

} // namespace tw
