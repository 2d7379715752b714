#include "device/DriveRules.h"

#include <algorithm>

namespace tw {

CommandNeed NeedOf(DeviceCommand command)
{
    switch (command) {
    case DeviceCommand::Open:
    case DeviceCommand::Close:
        return CommandNeed::Nothing;
    case DeviceCommand::Eject:
        return CommandNeed::OpenDevice;
    case DeviceCommand::Play:
    case DeviceCommand::Seek:
    case DeviceCommand::Pause:
    case DeviceCommand::Prev:
    case DeviceCommand::Next:
        break;
    }
    return CommandNeed::DiscIn;
}

template <typename Pos>
int DriveTrackAt(const QList<Pos>& starts, Pos at)
{
    int n = 1;
    while (n < starts.size() && starts[n] <= at)
        ++n;
    return n;
}

template <typename Pos>
Pos PrevTarget(const QList<Pos>& starts, Pos now, Pos grace)
{
    if (starts.isEmpty())
        return now;
    const int n = DriveTrackAt(starts, now);
    const Pos start = starts[n - 1];
    // 64-bit: a position far before a late first track must not overflow the difference.
    if (n > 1 && qint64(now) - qint64(start) < qint64(grace))
        return starts[n - 2];
    return start;
}

template <typename Pos>
std::optional<Pos> NextTarget(const QList<Pos>& starts, Pos now)
{
    const int n = DriveTrackAt(starts, now);
    if (n < starts.size())
        return starts[n];
    return std::nullopt;
}

template <typename Pos>
Pos SeekTarget(Pos target, Pos first, Pos end)
{
    return std::clamp(target, first, std::max(first, end));
}

template int DriveTrackAt<qint32>(const QList<qint32>&, qint32);
template int DriveTrackAt<qint64>(const QList<qint64>&, qint64);
template qint32 PrevTarget<qint32>(const QList<qint32>&, qint32, qint32);
template qint64 PrevTarget<qint64>(const QList<qint64>&, qint64, qint64);
template std::optional<qint32> NextTarget<qint32>(const QList<qint32>&, qint32);
template std::optional<qint64> NextTarget<qint64>(const QList<qint64>&, qint64);
template qint32 SeekTarget<qint32>(qint32, qint32, qint32);
template qint64 SeekTarget<qint64>(qint64, qint64, qint64);

} // namespace tw
