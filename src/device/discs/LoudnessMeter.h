#pragma once
// Measures the loudness of the disc in the drive for the ruler's waveform, and keeps it.
// An image is read by the meter itself: a thread of its own, at the lowest priority, opens a
// second source of the same files and measures the disc from its first sector to its end, unless
// the cache (LoudnessCache.h) already holds the disc's peaks. A physical drive cannot be read
// twice at once, so there the reader thread's tap fills in what is played, and the drive worker
// reads the whole disc when asked while the drive stands. The drive calls everything here on
// the UI thread; the peaks come from MeasuredPeaks, which the other threads fill.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <QString>
#include <QStringList>

#include "device/discs/DiscSource.h"
#include "device/discs/LoudnessTap.h"
#include "types/Loudness.h"

namespace tw {

class DriveWorker;

class LoudnessMeter {
public:
    LoudnessMeter();
    // Stops and joins the meter's thread; a whole-disc read on the worker is told to stop.
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // The disc now in the drive, or none (nullptr). path names it to open a second source of
    // (empty: the disc was handed in and cannot be, so only what is played is measured); drive:
    // path is a physical drive. Whatever was being measured stops first.
    void SetDisc(const DiscSource* disc, const QString& path, bool drive);
    void SetWanted(bool wanted);
    bool Wanted() const { return m_wanted; }
    // What is known so far: a lock and a shared copy.
    DiscLoudness Loudness() const;

    // A drive: reads the whole disc on worker through read (the drive's own access), unless the
    // disc is measured already. False when that is not possible (no drive, not wanted).
    bool MeasureWholeDisc(DriveWorker& worker, const std::function<OpenedDisc(const QString&)>& read);
    // Play is starting: a whole-disc read of the drive gives way to it.
    void StopWholeDisc();
    // On each status event: a drive's disc whose every sector has been played is kept in the
    // cache (written on worker).
    void Settle(DriveWorker* worker);

    // What the reader thread feeds with what it reads: none while the loudness is not wanted.
    std::shared_ptr<LoudnessTap> Tap() const { return m_wanted ? m_tap : nullptr; }

    // For tests and measurements: whether the meter reads an image on its own thread (on by
    // default; off, only what is played is measured), and how many sectors its own reads have
    // measured in all (a disc taken from the cache adds none).
    void SetOwnThread(bool on);
    qint64 SectorsRead() const { return m_sectorsRead.load(); }
    // The meter's own thread is at work.
    bool Measuring() const { return m_thread.joinable() && !m_threadDone.load(); }

private:
    struct WholeDiscRead;

    void Start();
    void Stop();
    void Run();
    void TryDriveCache();

    std::shared_ptr<MeasuredPeaks> m_peaks = std::make_shared<MeasuredPeaks>();
    std::shared_ptr<LoudnessTap> m_tap;
    quint64 m_disc = 0; // the number m_peaks gave the disc
    QString m_path;
    bool m_drive = false;
    DiscLayout m_layout;
    QStringList m_files;
    QString m_discId;
    bool m_wanted = false;
    bool m_ownThread = true;
    bool m_cacheTried = false; // a drive's disc was looked for in the cache
    bool m_cacheWritten = false;
    bool m_failed = false;     // the image could not be measured: not tried again for this disc

    // The meter's thread and what it alone touches while it runs.
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_threadDone{false};
    std::atomic<qint64> m_sectorsRead{0};
    QByteArray m_sequential; // measured from sector 0 on, kept across a stop
    std::shared_ptr<WholeDiscRead> m_wholeDisc;
};

} // namespace tw
