#pragma once
// The command line's --export-audio, which opens no window: a passage of a disc, given as two
// times of the edit list's form, written as a WAV or FLAC file.

#include "app/LabelCommands.h"
#include "device/PassageOrder.h"

namespace tw {

class CdDevice;
struct Arguments;

// Runs arguments' ExportAudio on the disc in cd (opened here, waited for up to discWaitMs) with
// write. What will not do (OUT's ending or kind, a time the disc does not have, an end not
// after the start) is refused in one line before anything is written.
CommandOutcome RunAudioCommand(const Arguments& arguments, CdDevice& cd, const PassageWriterFn& write,
                               int discWaitMs = DefaultDiscWaitMs);

} // namespace tw
