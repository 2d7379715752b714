#include "device/discs/LoudnessMeter.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

#include "device/discs/DriveWorker.h"
#include "device/discs/LoudnessCache.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// Measuring is work nobody waits for: it gives way to everything else, the sound path first.
// Linux applies setpriority to the thread whose id it is given, so nice 19 lowers this thread
// alone; SCHED_IDLE, which any thread may take for itself, runs it only on a core with nothing
// else to do. Either may be refused (a container's policy); the thread then runs as it is.
void LowerThisThreadsPriority()
{
    setpriority(PRIO_PROCESS, id_t(gettid()), 19);
    sched_param param {};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

} // namespace

// A whole-disc read of a physical drive, as the worker's job and the meter share it: the meter
// may be gone before the job ends.
struct LoudnessMeter::WholeDiscRead {
    std::atomic<bool> Stop{false};
    std::atomic<bool> Done{false};
};

LoudnessMeter::LoudnessMeter() = default;

LoudnessMeter::~LoudnessMeter()
{
    Stop();
    StopWholeDisc();
}

void LoudnessMeter::SetDisc(const DiscSource* disc, const QString& path, bool drive)
{
    Stop();
    StopWholeDisc();
    m_sequential.clear();
    m_failed = false;
    m_cacheTried = false;
    m_cacheWritten = false;
    m_path = disc ? path : QString();
    m_drive = disc && drive;
    m_layout = disc ? disc->Layout() : DiscLayout{};
    m_files = disc ? disc->Files() : QStringList();
    m_discId = disc ? DiscIdOfLayout(m_layout) : QString();
    m_disc = m_peaks->Reset(disc ? SectorsOf(m_layout) : 0);
    m_tap = disc ? std::make_shared<LoudnessTap>(m_peaks, m_disc, m_layout.End) : nullptr;
    Start();
}

void LoudnessMeter::SetWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    if (wanted) {
        Start();
    } else {
        Stop();
        StopWholeDisc();
    }
}

void LoudnessMeter::SetOwnThread(bool on)
{
    m_ownThread = on;
    if (on)
        Start();
    else
        Stop();
}

DiscLoudness LoudnessMeter::Loudness() const
{
    DiscLoudness l = m_peaks->Snapshot();
    l.WholeDiscOnRequest = m_drive;
    return l;
}

void LoudnessMeter::Start()
{
    if (!m_wanted || !m_tap)
        return;
    if (m_drive) {
        TryDriveCache();
        return;
    }
    if (m_thread.joinable() && m_threadDone.load())
        Stop(); // ended by itself: joined, and what it found taken in
    if (!m_ownThread || m_path.isEmpty() || m_failed || m_thread.joinable() || !m_peaks->Complete().isEmpty())
        return;
    m_stop = false;
    m_threadDone = false;
    m_thread = std::thread([this] { Run(); });
}

void LoudnessMeter::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // An idle-class thread on a busy machine may not run for a long while, and whoever stops it
    // waits: it gets the ordinary class back (still at its low nice value) to see the stop.
    sched_param param {};
    pthread_setschedparam(m_thread.native_handle(), SCHED_OTHER, &param);
    m_thread.join();
}

void LoudnessMeter::Run()
{
    LowerThisThreadsPriority();
    const qint64 sectors = SectorsOf(m_layout);
    const Result<QByteArray> fingerprint = FingerprintOfFiles(m_files);
    if (fingerprint) {
        if (const Result<QByteArray> cached = LoadCachedPeaks(m_discId, *fingerprint, sectors)) {
            m_sequential = *cached;
            m_peaks->PutAll(m_disc, *cached);
            m_threadDone = true;
            return;
        }
    }
    // A source of its own: the drive's is read by the reader thread alone.
    OpenedDisc opened = OpenDisc(m_path);
    if (!opened || (*opened)->Layout().End != m_layout.End) {
        Warn(u"%1: the loudness cannot be measured: %2"_s.arg(
            m_path, opened ? u"the disc has changed since it was opened"_s : opened.Why()));
        m_failed = true;
        m_threadDone = true;
        return;
    }
    const Result<MeasuredRun> run = MeasureSequentially(**opened, *m_peaks, m_disc, m_stop, m_sequential);
    if (run)
        m_sectorsRead += run->SectorsRead;
    if (!run) {
        Warn(u"%1: the loudness is measured no further: %2"_s.arg(m_path, run.Why()));
        m_failed = true;
    } else if (!run->Stopped && fingerprint) {
        if (const Result<> stored = StoreCachedPeaks(m_discId, *fingerprint, m_sequential); !stored)
            Warn(u"the disc's loudness is not kept: %1"_s.arg(stored.Why()));
    }
    m_threadDone = true;
}

void LoudnessMeter::TryDriveCache()
{
    if (m_cacheTried)
        return;
    m_cacheTried = true;
    const Result<QByteArray> cached =
        LoadCachedPeaks(m_discId, FingerprintOfDiscId(m_discId), SectorsOf(m_layout));
    if (cached) {
        m_peaks->PutAll(m_disc, *cached);
        m_cacheWritten = true;
    }
}

bool LoudnessMeter::MeasureWholeDisc(DriveWorker& worker, const std::function<OpenedDisc(const QString&)>& read)
{
    if (!m_drive || !m_wanted || !m_tap)
        return false;
    if (!m_peaks->Complete().isEmpty())
        return false; // nothing left to measure
    if (m_wholeDisc && !m_wholeDisc->Done.load())
        return true; // under way
    m_wholeDisc = std::make_shared<WholeDiscRead>();
    worker.Post([state = m_wholeDisc, peaks = m_peaks, disc = m_disc, path = m_path, end = m_layout.End, read] {
        if (!state->Stop.load()) {
            OpenedDisc opened = read(path);
            if (opened && (*opened)->Layout().End == end) {
                QByteArray all;
                const Result<MeasuredRun> run = MeasureSequentially(**opened, *peaks, disc, state->Stop, all);
                if (!run)
                    Warn(u"%1: the loudness is measured no further: %2"_s.arg(path, run.Why()));
            }
        }
        state->Done = true;
    });
    return true;
}

void LoudnessMeter::StopWholeDisc()
{
    if (m_wholeDisc)
        m_wholeDisc->Stop = true;
    m_wholeDisc.reset();
}

void LoudnessMeter::Settle(DriveWorker* worker)
{
    // An image's thread keeps its own measurement; a drive's disc is kept once all of it has been
    // heard or read, whichever way.
    if (!m_drive || m_cacheWritten || !worker)
        return;
    const QByteArray complete = m_peaks->Complete();
    if (complete.isEmpty())
        return;
    m_cacheWritten = true;
    worker->Post([id = m_discId, complete] {
        if (const Result<> stored = StoreCachedPeaks(id, FingerprintOfDiscId(id), complete); !stored)
            Warn(u"the disc's loudness is not kept: %1"_s.arg(stored.Why()));
    });
}

} // namespace tw
