#pragma once
// The disc in the drive as the drive reports it: what it is made of and whether the door hides
// it; while there is none, why not, and where the last one was when it went (what a drive still
// reports until another disc is in, so the status pass that finds the door open shows it).

#include <memory>
#include <optional>

#include <QString>

#include "device/discs/DiscSource.h"

namespace tw {

class DiscInDrive {
public:
    // A disc is in and the door does not hide it.
    bool In() const { return m_disc && !m_doorOpen; }
    const std::shared_ptr<DiscSource>& Disc() const { return m_disc; }
    // Puts disc in, the door shut; no reason for no disc stands any more.
    void Put(std::shared_ptr<DiscSource> disc);
    void Remove() { m_disc.reset(); }

    bool DoorOpen() const { return m_doorOpen; }
    void SetDoorOpen(bool open) { m_doorOpen = open; }
    TimeMs LeftAt() const { return m_leftAt; }
    void SetLeftAt(TimeMs at) { m_leftAt = at; }
    // Why the last reading of a disc found none; empty: no reason stands.
    const QString& Reason() const { return m_reason; }
    void SetReason(QString why) { m_reason = std::move(why); }

    // What a drive reports of the disc: nothing while none is in.
    DiscFrame FirstTrackStart() const;
    TimeMs Length() const;
    int Tracks() const;
    TimeMs TrackStart(int track) const;
    DiscMetadata Metadata() const;
    std::optional<Failure> NoDiscReason() const;

private:
    std::shared_ptr<DiscSource> m_disc;
    bool m_doorOpen = false;
    TimeMs m_leftAt = 0;
    QString m_reason;
};

} // namespace tw
