#include "device/CdDevice.h"

#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tw {

DeviceError::DeviceError(Failure reason)
    : std::runtime_error(reason.Why().toStdString()), m_reason(std::move(reason))
{
}

CdDevice::CdDevice(QObject* parent) : QObject(parent) { }

CdDevice::~CdDevice() = default;

void CdDevice::Command(DeviceCommand command)
{
    WakeStatusUpdates();
    Execute(command);
    if (command == DeviceCommand::Seek || command == DeviceCommand::Prev || command == DeviceCommand::Next)
        Q_EMIT PositionJumped();
}

Result<> CdDevice::ChangeDisc(const QString& source, const std::function<void()>& leaving)
{
    Q_UNUSED(leaving);
    return Failure(u"Cannot open %1."_s.arg(source));
}

void CdDevice::SetUpdateInterval(int ms)
{
    m_updateInterval = ms < 0 ? 0 : ms;
    m_resting = false;
    m_ticking = m_updateInterval;
    ScheduleStatusUpdates(m_updateInterval);
}

void CdDevice::RestStatusUpdates()
{
    if (m_resting || m_updateInterval == 0)
        return;
    m_resting = true;
    // A drive's door and disc are the user's: it goes on looking, and a look that finds it as
    // it was raises no event.
    if (ChangesByItself()) {
        m_restedOn = Look();
        TimeTicks(RestingInterval());
    } else {
        TimeTicks(0);
    }
}

int CdDevice::RestingInterval() const
{
    return std::max(RestingLookMs(), m_updateInterval);
}

void CdDevice::TimeTicks(int intervalMs)
{
    if (intervalMs == m_ticking)
        return;
    m_ticking = intervalMs;
    ScheduleStatusUpdates(intervalMs);
}

CdDevice::Glance CdDevice::Look() const
{
    const std::optional<Failure> noDisc = NoDiscReason();
    return {Mode(), Position(), Length(), Tracks(), DiscPath(), noDisc ? noDisc->Why() : QString(),
            Loudness().Generation};
}

void CdDevice::Tick()
{
    Settle();
    if (m_resting) {
        if (Look() == m_restedOn) {
            TimeTicks(RestingInterval());
            return;
        }
        m_resting = false;
        TimeTicks(m_updateInterval);
    }
    Q_EMIT StatusUpdate();
}

void CdDevice::WakeStatusUpdates()
{
    if (!m_resting)
        return;
    m_resting = false;
    m_ticking = m_updateInterval;
    ScheduleStatusUpdates(m_updateInterval);
}

void CdDevice::ScheduleStatusUpdates(int intervalMs)
{
    if (intervalMs == 0) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &CdDevice::Tick);
    }
    m_timer->start(intervalMs);
}

} // namespace tw
