/*
 * Asks a device for its length and its track starts one by one, refuses a layout that breaks the
 * rules, and lays an accepted one out as a TrackTable.
 */
#include "device/ReadTable.h"

#include "device/CdDevice.h"

#include <algorithm>

namespace tw {

std::optional<DeviceTable> ReadDeviceTable(CdDevice& cd, TimeMs* lengthKnown)
{
    DeviceTable table;
    table.Length = cd.Length();
    const int tracks = std::clamp(cd.Tracks(), 0, TrackTable::MaxTracks);
    if (table.Length <= 0 || tracks == 0 || qint64(table.Length) > MaxDiscMs)
        return std::nullopt;
    if (lengthKnown)
        *lengthKnown = table.Length;
    table.Starts.reserve(tracks);
    for (int i = 1; i <= tracks; ++i) {
        // TrackPosition answers for the track set last, so the two calls must stay in this order.
        cd.SetTrack(i);
        const TimeMs start = cd.TrackPosition();
        if (start < 0 || start > table.Length || (!table.Starts.isEmpty() && start < table.Starts.last()))
            return std::nullopt;
        table.Starts.append(start);
    }
    return table;
}

TrackTable TrackTableOf(const DeviceTable& table)
{
    TrackTable toc;
    const int tracks = int(table.Starts.size());
    for (int i = 1; i <= tracks; ++i)
        toc.SetTrackStart(i, table.Starts[i - 1]);
    // Starts 0 and 5000 with length 9000 give entry 3 the value 9000.
    toc.SetTrackStart(tracks + 1, table.Length);
    toc.DiscLength = table.Length;
    toc.TrackCount = tracks;
    return toc;
}

} // namespace tw
