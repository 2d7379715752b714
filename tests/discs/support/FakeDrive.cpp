/*
 * Plays a disc drive whose delays, refusals and hangs are set by the test. Access gives out
 * callbacks that end in Read and MoveTray, and these share flags and counters with the setters and
 * getters under one mutex. The mutex is free during the sleeps and while the image is opened, so a
 * test can look on meanwhile.
 */
#include "FakeDrive.h"

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace tw::fixtures {

DriveAccess FakeDrive::Access(int answerMs, int trayMs)
{
    // The callbacks hold a bare pointer to this object, which must outlive every copy of the
    // access.
    DriveAccess access;
    access.IsDrive = [](const QString& path) { return path == Path; };
    access.ReadDisc = [this](const QString&) { return Read(); };
    access.OpenTray = [this, trayMs](const QString&) { return MoveTray(true, trayMs); };
    access.CloseTray = [this, trayMs](const QString&) { return MoveTray(false, trayMs); };
    access.TrayAnswerMs = answerMs;
    return access;
}

void FakeDrive::SetTrayRefuses(bool refuses)
{
    std::lock_guard lock(m_mutex);
    m_refuses = refuses;
}

void FakeDrive::HoldTray()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void FakeDrive::ReleaseTray()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

void FakeDrive::SetReadMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_readMs = ms;
}

bool FakeDrive::TrayOut()
{
    std::lock_guard lock(m_mutex);
    return m_out;
}

int FakeDrive::ReadsBegun()
{
    std::lock_guard lock(m_mutex);
    return m_readsBegun;
}

int FakeDrive::ReadsFinished()
{
    std::lock_guard lock(m_mutex);
    return m_readsFinished;
}

bool FakeDrive::ReadWithTrayNotIn()
{
    std::lock_guard lock(m_mutex);
    return m_readNotIn;
}

OpenedDisc FakeDrive::Read()
{
    int readMs = 0;
    bool out = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_readsBegun;
        m_readNotIn = m_readNotIn || m_moving || m_out;
        readMs = m_readMs;
        // The tray's state at the start decides the result, even if it moves during the sleep.
        // While opening it still counts as in, so such a read opens the image but sets
        // m_readNotIn.
        out = m_out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(readMs));
    OpenedDisc opened = out ? OpenedDisc(Failure(u"/dev/fake-cd: no disc in the drive"_s)) : OpenDisc(m_image);
    std::lock_guard lock(m_mutex);
    ++m_readsFinished;
    return opened;
}

Result<> FakeDrive::MoveTray(bool out, int trayMs)
{
    std::unique_lock lock(m_mutex);
    // Refusal is looked up only after the hold ends, so it can still be changed while a move
    // waits.
    m_released.wait(lock, [this] { return !m_held; });
    if (m_refuses)
        return Failure(out ? u"/dev/fake-cd: the tray did not open"_s : u"/dev/fake-cd: the tray did not close"_s);
    m_moving = true;
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(trayMs));
    lock.lock();
    m_moving = false;
    m_out = out;
    return {};
}

} // namespace tw::fixtures
