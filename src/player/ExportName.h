#pragma once
// The name an export's save dialog suggests: the disc's title, or the image's own name, in the
// folder the disc came from, so that what is written lands beside the disc it belongs to.

#include <QString>

namespace tw {

struct Player;

// The file the dialog starts at, ending in ending (".txt", ".flac"). The disc's title (CD-Text,
// the sheet, the tags) made fit for a file name, or without one the image's file name without
// its ending; in the image's folder (the CUE sheet's, the audio file's), or for a drive or the
// demo disc in the user's music folder (home when there is none). With neither a title nor an
// image, the bare disc id as the dialog has always had it. A fresh suggestion names no file that
// is there already ("Title 2.flac" beside "Title.flac"), so an audio export never starts at the
// disc's own audio file.
QString SuggestedExportPath(const Player& p, const QString& ending, bool fresh);

// The folder an export from a drive or the demo disc starts in: the user's music folder if it
// exists, else home.
QString DriveExportFolder();

} // namespace tw
