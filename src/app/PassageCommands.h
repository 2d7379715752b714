#pragma once
// The command line's list of every disc's stored passages, which opens no window and needs no
// display.

#include "app/LabelCommands.h"

#include <QString>

namespace tw {

class SettingsFile;

// Every passage of the settings file, the disc names from the file of where the discs were
// found (placesFile): lines of tab-separated fields, or a JSON array with json. A settings file
// that cannot be read is said on standard error, with status 1.
CommandOutcome ListPassages(SettingsFile& settings, const QString& placesFile, bool json);

} // namespace tw
