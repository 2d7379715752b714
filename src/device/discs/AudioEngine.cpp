#include "device/discs/AudioEngine.h"

#include <algorithm>

#include <QTimer>

#include "device/CdDevice.h"
#include "device/discs/ReadAhead.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

AudioEngine::AudioEngine(OutputChoice choice, QObject* parent)
    : QObject(parent),
      m_choice(choice),
      m_reader(std::make_unique<ReadAhead>()),
      m_feed(*m_reader),
      m_retired(this, [this] { OpenDevice(); })
{
}

AudioEngine::~AudioEngine()
{
    m_playing = false;
    m_retired.CloseAll(std::move(m_output));
    m_reader.reset();
}

void AudioEngine::SetDisc(std::shared_ptr<DiscSource> disc, DiscFrame at)
{
    StopOutput();
    m_disc = std::move(disc);
    m_position = m_disc ? at : 0;
    m_feed.SetDiscIn(m_disc != nullptr);
    if (!m_disc)
        ReleaseOutput();
    m_reader->Restart(m_disc, m_position, m_rate);
}

void AudioEngine::SetLoudnessTap(std::shared_ptr<LoudnessTap> tap)
{
    m_reader->SetTap(std::move(tap));
}

void AudioEngine::ReleaseOutput()
{
    StopOutput();
    m_retired.Retire(std::move(m_output));
}

void AudioEngine::MoveTo(DiscFrame at)
{
    StopOutput();
    if (!m_disc)
        return;
    m_position = std::clamp<DiscFrame>(at, 0, m_disc->Layout().End);
    m_reader->Restart(m_disc, m_position, m_rate);
}

void AudioEngine::JumpTo(DiscFrame at)
{
    const bool playing = m_playing;
    MoveTo(at);
    if (playing)
        Play();
}

bool AudioEngine::Play()
{
    if (!m_disc)
        return false;
    if (m_playing) {
        // Playing on the clock because the sound output went away: Play is how the user asks
        // for the sound again (after the sound server is back), from what is heard now.
        if (m_choice == OutputChoice::DefaultDevice && m_output && m_output->Silent()) {
            const DiscFrame now = Position();
            StopOutput();
            m_position = now;
        } else {
            return true;
        }
    }
    if (m_position >= m_disc->Layout().End)
        return false;
    if (!m_reader->StandsAt(m_position, m_rate))
        m_reader->Restart(m_disc, m_position, m_rate);
    m_playing = true;
    StartOutput();
    return true;
}

void AudioEngine::Halt()
{
    if (!m_playing)
        return;
    MoveTo(Position());
}

DiscFrame AudioEngine::Position() const
{
    if (!m_playing || !m_output || !m_disc)
        return m_position;
    // What the output has played is output time; at another speed than 100 % each of its
    // frames carries speed / 100 of a disc frame (the reader keeps the stretch to that line),
    // whatever the pitch.
    const qint64 heard = m_output->HeardFrames();
    const int speed = m_rate.Speed;
    const DiscFrame played = speed == 100 ? heard : heard * speed / 100;
    return std::min(m_position + played, m_disc->Layout().End);
}

bool AudioEngine::Poll()
{
    if (!m_playing || !m_disc)
        return false;
    const DiscFrame end = m_disc->Layout().End;
    const DiscFrame now = Position();
    if (!m_output)
        return false; // the sound output is about to be opened (see StartOutput)
    if (now >= end || (m_reader->Exhausted() && m_output->Idle())) {
        MoveTo(end);
        return true;
    }
    if (m_output->Lost()) {
        // The sound server went away, or never answered: play on silently from what was
        // heard; the next Play tries the sound output again.
        const QString why = m_output->WhyNeverPlayed();
        if (why.isEmpty())
            Warn(u"the sound output was lost; playing on silently"_s);
        else if (!m_toldSilent)
            Warn(why + u"; the disc plays silently"_s);
        m_toldSilent = !why.isEmpty();
        m_retired.Retire(std::move(m_output));
        m_position = now;
        m_reader->Restart(m_disc, now, m_rate);
        BeginClock();
    }
    return false;
}

bool AudioEngine::SetSpeed(int percent)
{
    if (percent < CdDevice::SpeedMin || percent > CdDevice::SpeedMax)
        return false;
    ChangeRate({percent, m_rate.Pitch});
    return true;
}

bool AudioEngine::SetPitch(int semitones)
{
    if (semitones < CdDevice::PitchMin || semitones > CdDevice::PitchMax)
        return false;
    ChangeRate({m_rate.Speed, semitones});
    return true;
}

void AudioEngine::ChangeRate(PlayRate rate)
{
    if (rate == m_rate)
        return;
    const bool playing = m_playing;
    StopOutput();
    m_rate = rate;
    if (!m_disc)
        return;
    m_reader->Restart(m_disc, m_position, m_rate);
    if (playing)
        Play();
}

bool AudioEngine::SetVolume(double volume)
{
    if (!(volume >= 0.0 && volume <= 1.0))
        return false;
    // Full volume before any other was asked for is the server's own choice, as it always was.
    if (volume == 1.0 && !m_volume)
        return true;
    m_volume = volume;
    if (m_output)
        m_output->SetVolume(volume);
    return true;
}

void AudioEngine::StartOutput()
{
    // The sound output stays open from one stretch of play to the next: a jump or a pause
    // halts it and the next Play begins it again, with no new stream. The silent clock is kept
    // only where it was asked for; standing in for a lost sound output, it gives way at Play.
    const bool wanted = m_output && !m_output->Lost()
        && m_output->Silent() == (m_choice == OutputChoice::SilentClock);
    if (wanted) {
        m_output->Begin(m_position);
        return;
    }
    m_retired.Retire(std::move(m_output));
    if (m_choice == OutputChoice::SilentClock) {
        BeginClock();
        return;
    }
    // A new sound output is made from the event loop, once for a burst of seeks (a run of
    // clicks or a held hot key while the server is away would otherwise start a connection per
    // seek), and never while an old one is closing; until then the engine plays with no
    // output, standing at m_position.
    if (!m_openPending) {
        m_openPending = true;
        QTimer::singleShot(0, this, [this] {
            m_openPending = false;
            OpenDevice();
        });
    }
}

void AudioEngine::OpenDevice()
{
    if (!m_playing || m_output || m_retired.Closing())
        return; // stopped since; already open; or the reaping opens it when it is done
    if (!m_retired.Empty()) {
        m_retired.Reap(); // ends by opening the device
        return;
    }
    Result<std::unique_ptr<AudioOutput>> made = MakePulseOutput(m_feed, m_volume);
    if (made) {
        // It connects in the background; Poll falls back to the clock if it never does.
        m_output = made.Take();
        m_output->Begin(m_position);
        return;
    }
    if (!m_toldSilent)
        Warn(made.Why() + u"; the disc plays silently"_s);
    m_toldSilent = true;
    BeginClock();
}

void AudioEngine::BeginClock()
{
    m_output = MakeClockOutput(m_feed);
    m_output->Begin(m_position);
}

void AudioEngine::StopOutput()
{
    if (m_playing && m_output)
        m_position = Position();
    m_playing = false;
    if (!m_output)
        return;
    const bool lost = m_output->Lost();
    if (!lost)
        m_output->Halt(); // what was heard has been taken from the ring
    if (m_output->Silent() || lost)
        m_retired.Retire(std::move(m_output)); // else kept for the next Play
}

} // namespace tw
