#pragma once
// The disc's edit list written to and read from a label-track file (see editlist/Labels.h).

#include "types/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tw {

class EditList;
struct LabelsRead;
struct Player;

// Writes the list in the window as a label file at path, replacing it whole and atomically
// (a crash leaves the old file or the new one).
Result<> ExportLabels(const Player& p, const QString& path);

struct LabelsImported {
    int Added = 0;         // entries stored
    int AlreadyListed = 0; // labels whose times an entry of the list (or an earlier label) has
    int Outside = 0;       // labels outside the disc
    int TooShort = 0;      // labels that round to an entry of no length
};

// Adds the entries read from a label file to list: an entry already there with the same times
// stays as it is (caption, loop flag and all) and the label is counted as already listed. The
// list is changed in one step.
LabelsImported AddLabelsToList(EditList& list, const LabelsRead& read);
// "3 entries added; labels skipped: 1 already in the list, 0 outside the disc, 2 too short"
QString ImportedCountsText(const LabelsImported& imported);

// Stores the labels of the file in the list in the window as AddLabelsToList does, so the list
// is changed and the save question follows as for any change. With no disc, or a malformed
// line, nothing is stored.
Result<LabelsImported> ImportLabels(Player& p, const QByteArray& file);

// Replaces the file at path with bytes whole and atomically: only a regular file (or a link to
// one) or a new name, never a device, a FIFO or a folder (files/FileKind.h says which).
Result<> WriteLabelFile(const QString& path, const QByteArray& bytes);
// Reads a label file: only a regular file (or a link to one) of at most MaxLabelFileSize bytes,
// so a device or a FIFO named by mistake can neither hang nor exhaust the program.
inline constexpr qint64 MaxLabelFileSize = 16 * 1024 * 1024;
Result<QByteArray> ReadLabelFile(const QString& path);

// The popup menu's "Export Edit List…": asks for a file (the desktop's dialog asks before an
// existing file is replaced; it starts at the disc's title beside the disc, player/ExportName.h)
// and writes the list there; a failure is reported. No disc, no file.
// Refused while the settings file cannot be read: the list in the window is then not the disc's.
void ExportEditList(Player& p);
// The popup menu's "Import Edit List…": asks for a label file, reads it and makes its entries on
// a thread of its own, and stores them in the list in one step once they are ready, so the
// window keeps answering meanwhile. A file that cannot be read or has a malformed line is
// reported, and nothing is stored; when labels were skipped (or none was added) every count is
// told to the user. One import runs at a time; refused while the settings file cannot be read.
void ImportEditList(Player& p);
// Whether an import started by ImportEditList has not been stored yet.
bool LabelImportRunning(const Player& p);
// Waits for a running import and stores its entries without a word to the user (the window is
// closing: the save question that follows offers them). Nothing when none runs.
void FinishLabelImport(Player& p);

} // namespace tw
