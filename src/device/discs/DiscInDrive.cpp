#include "device/discs/DiscInDrive.h"

#include <utility>

namespace tw {

void DiscInDrive::Put(std::shared_ptr<DiscSource> disc)
{
    m_disc = std::move(disc);
    m_doorOpen = false;
    m_reason.clear();
}

DiscFrame DiscInDrive::FirstTrackStart() const
{
    return m_disc ? m_disc->Layout().TrackStarts.value(0, 0) : 0;
}

TimeMs DiscInDrive::Length() const
{
    return In() ? MsOfFrame(m_disc->Layout().End) : 0;
}

int DiscInDrive::Tracks() const
{
    return In() ? int(m_disc->Layout().TrackStarts.size()) : 0;
}

TimeMs DiscInDrive::TrackStart(int track) const
{
    return In() ? MsOfFrame(m_disc->Layout().TrackStarts.value(track - 1, 0)) : 0;
}

DiscMetadata DiscInDrive::Metadata() const
{
    return In() ? m_disc->Metadata() : DiscMetadata{};
}

std::optional<Failure> DiscInDrive::NoDiscReason() const
{
    // What the last reading of a disc left standing; a disc that is in has no such reason.
    if (In() || m_reason.isEmpty())
        return std::nullopt;
    return Failure(m_reason);
}

} // namespace tw
