#include "device/discs/IncomingDisc.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "device/discs/DriveWorker.h"

namespace tw {

// A disc being read on the worker. The worker only ever touches this, and only while the drive
// still waits for it.
struct PendingDisc {
    std::mutex Mutex;
    bool Done = false;
    std::optional<OpenedDisc> Opened;
};

IncomingDisc::IncomingDisc() = default;
IncomingDisc::~IncomingDisc() = default;

void IncomingDisc::Read(const QString& path, const std::function<OpenedDisc(const QString&)>& read,
                        DriveWorker& worker, int gapMs, bool quiet)
{
    auto pending = std::make_shared<PendingDisc>();
    Expect(pending, gapMs, quiet);
    worker.Post([wanted = std::weak_ptr<PendingDisc>(pending), path, read] {
        // A disc the drive no longer waits for (taken out, the tray opened) is not read.
        if (wanted.expired())
            return;
        OpenedDisc opened = read(path);
        if (const auto waiting = wanted.lock()) {
            std::lock_guard lock(waiting->Mutex);
            waiting->Opened = std::move(opened);
            waiting->Done = true;
        }
    });
}

void IncomingDisc::Hold(OpenedDisc opened, int gapMs)
{
    auto pending = std::make_shared<PendingDisc>();
    pending->Done = true;
    pending->Opened = std::move(opened);
    Expect(std::move(pending), gapMs, false);
}

void IncomingDisc::Expect(std::shared_ptr<PendingDisc> pending, int gapMs, bool quiet)
{
    m_pending = std::move(pending);
    m_clock.start();
    m_gapMs = gapMs;
    m_quiet = quiet;
}

bool IncomingDisc::Arrived() const
{
    if (!m_pending || m_clock.elapsed() < m_gapMs)
        return false;
    std::lock_guard lock(m_pending->Mutex);
    return m_pending->Done;
}

int IncomingDisc::MsToLookAgain() const
{
    if (!m_retryClock.isValid())
        return 0;
    return int(std::max<qint64>(0, RetryMs - m_retryClock.elapsed()));
}

IncomingDisc::Arrival IncomingDisc::TakeArrival()
{
    std::unique_lock lock(m_pending->Mutex);
    Arrival arrival{*std::move(m_pending->Opened), m_quiet};
    lock.unlock();
    m_pending.reset();
    if (!arrival.Opened)
        m_retryClock.start();
    return arrival;
}

} // namespace tw
