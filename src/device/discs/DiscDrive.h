#pragma once
// The real CD device: one drive that holds one disc at a time (a physical disc, an image, a CUE
// sheet with its audio files, or the demo disc) and plays it through the audio engine. It keeps
// the mode numbers, commands and positions of a drive, whatever the disc is made of.

#include <functional>
#include <memory>

#include <QString>

#include "device/CdDevice.h"
#include "device/discs/AudioEngine.h"
#include "device/discs/DiscInDrive.h"
#include "device/discs/DiscSource.h"
#include "device/discs/DriveAccess.h"
#include "device/discs/DriveTray.h"
#include "device/discs/IncomingDisc.h"
#include "device/discs/LoudnessMeter.h"

namespace tw {

class DriveWorker;

class DiscDrive : public CdDevice {
    Q_OBJECT
public:
    static constexpr int ChangeGapMs = 250;     // an exchanged disc is away for at least this
    static constexpr int EmptyDriveRetryMs = IncomingDisc::RetryMs; // an empty drive is looked at this often

    explicit DiscDrive(AudioEngine::OutputChoice output = AudioEngine::OutputChoice::DefaultDevice,
                       QObject* parent = nullptr);
    DiscDrive(AudioEngine::OutputChoice output, DriveAccess access, QObject* parent = nullptr);
    // Waits for the worker's current job (a disc being read, a tray moving; a read of the whole
    // disc for its loudness is stopped first); jobs not yet begun are dropped.
    ~DiscDrive() override;

    // Puts the disc at path in at once (start-up). False with NoDiscReason (also written to
    // standard error) when it cannot be opened; the drive is then empty. A drive path is read
    // on the worker thread: the drive shows no disc until it has been read.
    bool LoadDisc(const QString& path);
    // Puts a disc in at once.
    void InsertDisc(std::unique_ptr<DiscSource> disc);

    // For tests and measurements: what the output takes from the decoded stream, and the
    // meter of the disc's loudness.
    AudioEngine& Engine() { return *m_engine; }
    LoudnessMeter& Meter() { return m_meter; }

    // CdDevice. What happens in the background (a disc read, the end of the disc) is taken in
    // on each status event and before each command; the getters report the drive as it was
    // then and change nothing.
    //
    // On a physical drive Eject moves the tray and returns once it has moved. A tray that
    // refuses throws DeviceError with the drive's reason and leaves the door and the disc as
    // they were; so does one that has not answered within TrayAnswerMs, whose answer a later
    // status event takes in.
    DeviceMode Mode() const override;
    TimeMs Position() const override;
    void SetTo(double ms) override { m_to = ms; }
    TimeMs Length() const override { return m_bay.Length(); }
    int Tracks() const override { return m_bay.Tracks(); }
    void SetTrack(int track) override { m_track = track; }
    TimeMs TrackPosition() const override { return m_bay.TrackStart(m_track); }
    Result<> ChangeDisc(const QString& source, const std::function<void()>& leaving = {}) override;
    std::optional<Failure> NoDiscReason() const override { return m_bay.NoDiscReason(); }
    DiscMetadata Metadata() const override { return m_bay.Metadata(); }
    QString DiscPath() const override { return DiscIn() ? m_discPath : QString(); }
    // Any speed and pitch in range, stretched on the reader thread (the disc's samples pass
    // untouched at 100 % and 0 semitones), and any volume 0 .. 1, the sound server's for the
    // stream (the silent clock keeps it). All hold across discs, jumps and a sound server that
    // comes back.
    bool SetSpeed(int percent) override;
    int Speed() const override { return m_engine->Speed(); }
    bool SetPitch(int semitones) override;
    int Pitch() const override { return m_engine->Pitch(); }
    bool SetVolume(double volume) override;
    double Volume() const override { return m_engine->Volume().value_or(1.0); }
    // An image is measured by the meter's own thread, a drive as it plays and, on request,
    // by a read of the whole disc while it stands (see LoudnessMeter).
    void SetLoudnessWanted(bool wanted) override;
    DiscLoudness Loudness() const override { return m_meter.Loudness(); }
    bool MeasureWholeDisc() override;

protected:
    void Execute(DeviceCommand command) override;
    void Settle() override;
    // A physical drive always can (its door and disc are the user's); an image or a rip only
    // while it plays, while a disc is on its way in, or while its loudness is being measured.
    bool ChangesByItself() const override;
    // Resting, a drive looks again when its next look for a disc is due, and otherwise every
    // IncomingDisc::RetryMs: until then nothing it reports can move.
    int RestingLookMs() const override;

private:
    // Play, a disc on its way in, the tray, a measurement: each moves what the drive reports.
    bool UnderWay() const;
    bool DiscIn() const { return m_bay.In(); }
    void NoteWhereTheDiscLeft();
    DiscFrame FirstTrackStart() const { return m_bay.FirstTrackStart(); }
    void TakeOut();
    void Install(std::shared_ptr<DiscSource> disc);
    void ReadInBackground(const QString& path, int gapMs, bool quiet);
    void Eject();
    void TrayMoved(bool opened);
    DriveWorker& Worker();
    // Tells the meter of the disc now in (or of none) and shows the reader what to feed.
    void MeterDisc();

    DriveAccess m_access;
    std::unique_ptr<AudioEngine> m_engine;
    DiscInDrive m_bay;
    QString m_discPath;      // the disc or drive last asked for
    bool m_drivePath = false;
    bool m_open = false;
    bool m_paused = false;
    double m_to = 0;
    int m_track = 1;
    IncomingDisc m_incoming;
    DriveTray m_tray;
    // The reader holds a tap into the meter's peaks (shared, not borrowed), and a whole-disc
    // read on the worker shares what it needs with the meter too.
    LoudnessMeter m_meter;
    // Last, so that it is joined first: its jobs share nothing with the drive but their results.
    std::unique_ptr<DriveWorker> m_worker;
};

// The device main.cpp uses. discArgument names a drive or an image file; empty means the
// system's default drive if libcdio finds one, else the demo disc. A disc that cannot be
// opened leaves the drive empty, with the reason in NoDiscReason and on standard error.
std::unique_ptr<CdDevice> CreateCdDevice(const QString& discArgument, QObject* parent = nullptr);

} // namespace tw
