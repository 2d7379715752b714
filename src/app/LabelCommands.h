#pragma once
// The label commands of the command line, which open no window: a disc's stored edit list
// written to a label file, and a label file added to a disc's stored list.

#include "device/ReadTable.h"
#include "types/Result.h"

#include <QString>

namespace tw {

class CdDevice;
class SettingsFile;
struct Arguments;

struct CommandOutcome {
    int Status = 0;
    QString Out; // for standard output
    QString Err; // for standard error
};

// Runs arguments' ExportLabels or ImportLabels on the disc in cd (opened here) and the stored
// lists in settings. An import is one save of the settings file, under its lock. A drive may take
// some seconds to spin up and read its table: the disc is waited for up to discWaitMs.
inline constexpr int DefaultDiscWaitMs = 15000;
// Opens the device and waits for its disc (shared with the other commands that open no window):
// its table, or why there is none, about disc.
Result<DeviceTable> WaitForDisc(CdDevice& cd, const QString& disc, int waitMs);
CommandOutcome RunLabelCommand(const Arguments& arguments, CdDevice& cd, SettingsFile& settings,
                               int discWaitMs = DefaultDiscWaitMs);

} // namespace tw
