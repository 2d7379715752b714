#include "device/CdDevice.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr struct {
    QStringView word;
    DeviceCommand command;
} CommandWords[] = {
    {u"Open", DeviceCommand::Open},   {u"Close", DeviceCommand::Close},
    {u"Play", DeviceCommand::Play},   {u"Seek", DeviceCommand::Seek},
    {u"Pause", DeviceCommand::Pause}, {u"Prev", DeviceCommand::Prev},
    {u"Next", DeviceCommand::Next},   {u"Eject", DeviceCommand::Eject},
};

} // namespace

bool ParseCommandWord(QStringView word, DeviceCommand& command)
{
    for (const auto& w : CommandWords) {
        if (w.word == word) {
            command = w.command;
            return true;
        }
    }
    return false;
}

QStringView CommandWord(DeviceCommand command)
{
    for (const auto& w : CommandWords) {
        if (w.command == command)
            return w.word;
    }
    return {};
}

CdDevice::CdDevice(QObject* parent) : QObject(parent) { }

CdDevice::~CdDevice() = default;

void CdDevice::Command(QStringView word)
{
    DeviceCommand command;
    if (!ParseCommandWord(word, command))
        return;
    Execute(command);
    if (command == DeviceCommand::Seek || command == DeviceCommand::Prev || command == DeviceCommand::Next)
        Q_EMIT PositionJumped();
}

void CdDevice::SetUpdateInterval(int ms)
{
    m_updateInterval = ms < 0 ? 0 : ms;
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
        connect(m_timer, &QTimer::timeout, this, [this] {
            Settle();
            Q_EMIT StatusUpdate();
        });
    }
    m_timer->start(intervalMs);
}

} // namespace tw
