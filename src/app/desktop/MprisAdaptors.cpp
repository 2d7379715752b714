#include "app/desktop/MprisAdaptors.h"

#include "app/desktop/DesktopId.h"
#include "app/desktop/MprisService.h"

using namespace Qt::StringLiterals;

namespace tw {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), m_service(service) { }

QString MprisRootAdaptor::Identity() const
{
    return u"ToneWell"_s;
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return DesktopFileId();
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    // cdda: names a drive (cdda://sr0), as the desktop hands over an inserted audio CD.
    return {u"file"_s, u"cdda"_s};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    // What the desktop entry offers: audio CDs and the disc images a file can name.
    return {u"x-content/audio-cdda"_s, u"application/x-cue"_s, u"application/x-cdrdao-toc"_s};
}

void MprisRootAdaptor::Raise()
{
    m_service->Raise();
}

void MprisRootAdaptor::Quit()
{
    m_service->Quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
    // Changes are announced by MprisService itself, as PropertiesChanged; Qt's own relay
    // would announce every property at every change.
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return m_service->PlaybackStatus();
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_service->Metadata();
}

double MprisPlayerAdaptor::Rate() const
{
    return m_service->Control().Rate();
}

void MprisPlayerAdaptor::SetRate(double rate)
{
    m_service->Control().SetRate(rate);
}

double MprisPlayerAdaptor::MinimumRate() const
{
    return MediaControl::MinimumRate;
}

double MprisPlayerAdaptor::MaximumRate() const
{
    return MediaControl::MaximumRate;
}

double MprisPlayerAdaptor::Volume() const
{
    return m_service->Control().Volume();
}

void MprisPlayerAdaptor::SetVolume(double volume)
{
    m_service->Control().SetVolume(volume);
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return m_service->PositionUs();
}

bool MprisPlayerAdaptor::CanControl() const
{
    return m_service->Control().CanControl();
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return m_service->Control().CanGoNext();
}

void MprisPlayerAdaptor::Play()
{
    m_service->Control().Play();
}

void MprisPlayerAdaptor::Pause()
{
    m_service->Control().Pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->Control().PlayPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service->Control().Stop();
}

void MprisPlayerAdaptor::Next()
{
    m_service->Control().Next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service->Control().Previous();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    m_service->Control().Seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
{
    const int track = MprisService::TrackFromIdPath(TrackId.path());
    if (track > 0)
        m_service->Control().SetPosition(track, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri)
{
    m_service->OpenUri(Uri);
}

} // namespace tw
