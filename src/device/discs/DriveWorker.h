#pragma once
// The drive's one thread for what blocks on a physical drive: reading the disc in it and moving
// its tray, one job after another in the order given, so a tray has stopped moving before the
// disc behind it is read.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tw {

class DriveWorker {
public:
    DriveWorker();
    // The job under way is waited for; those not yet begun are dropped.
    ~DriveWorker();

    void Post(std::function<void()> job);

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    std::thread m_thread; // last: it starts once the rest is ready
};

} // namespace tw
