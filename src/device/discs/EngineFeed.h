#pragma once
// The read-ahead ring as the engine's outputs take from it: every stretch they take passes the
// played tap, and a clock that has run far ahead of the reader starts it again where the clock
// is. The engine keeps one and tells it whether a disc is in.

#include <functional>

#include "device/discs/AudioOutput.h"

namespace tw {

class ReadAhead;

class EngineFeed final : public SampleFeed {
public:
    // See AudioEngine::PlayedTap.
    using PlayedTap = std::function<void(DiscFrame first, const qint16* samples, qint64 frames)>;

    explicit EngineFeed(ReadAhead& reader) : m_reader(reader) { }

    void SetPlayedTap(PlayedTap tap) { m_tap = std::move(tap); }
    // On the UI thread, where the silent clock calls PullUpTo.
    void SetDiscIn(bool in) { m_discIn = in; }

    qint64 Pull(qint16* out, qint64 frames) override;
    qint64 OutputFrame() const override;
    // When the reader has fallen far behind, it starts again where frame is.
    void PullUpTo(qint64 frame) override;
    bool Drained() const override;
    void WakeOutputWith(int fd) override;
    void StopWaking(int fd) override;

private:
    ReadAhead& m_reader;
    PlayedTap m_tap;
    bool m_discIn = false;
};

} // namespace tw
