/*
 * Runs posted jobs one by one on a single thread: Post queues a job under the mutex and wakes Run,
 * which takes the oldest and runs it unlocked, so posting need not wait for a slow job.
 */
#include "device/discs/DriveWorker.h"

#include <utility>

namespace tw {

DriveWorker::DriveWorker() : m_thread([this] { Run(); }) { }

DriveWorker::~DriveWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void DriveWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void DriveWorker::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        // Tested before the queue, so quitting wins over jobs still waiting.
        if (m_quit)
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what it holds goes before the lock is taken again
        lock.lock();
    }
}

} // namespace tw
