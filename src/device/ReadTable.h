#pragma once
// The table of contents a device reports, read and checked once for every reader of it (the
// window's ReadTOC, the label commands that open no window).

#include "types/TrackTable.h"

#include <QList>

#include <optional>

namespace tw {

class CdDevice;

struct DeviceTable {
    TimeMs Length = 0;
    QList<TimeMs> Starts; // track 1 .. n
};

// The length and track starts the device reports, or nothing for no disc, no audio track, a
// layout longer than MaxDiscMs, or starts out of order or outside the disc: every time text,
// ruler stretch and sum of two times relies on starts that rise within a bounded length.
// (A track of a file shorter than a millisecond starts where the disc ends; that is no fault
// of the table.) At most TrackTable::MaxTracks tracks are read. May throw what the device throws;
// lengthKnown, when given, receives a usable length as soon as it is read, before the tracks.
std::optional<DeviceTable> ReadDeviceTable(CdDevice& cd, TimeMs* lengthKnown = nullptr);

// The table as the rest of the program reads it: starts, then the length as entry n + 1.
TrackTable TrackTableOf(const DeviceTable& table);

} // namespace tw
