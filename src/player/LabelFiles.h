#pragma once
// The disc's edit list written to and read from a label-track file (see editlist/Labels.h).

#include <QByteArray>
#include <QString>

namespace tw {

struct Player;

// Writes the list in the window as a label file at path, replacing it whole and atomically
// (a crash leaves the old file or the new one). Returns why it could not, or an empty string.
QString ExportLabels(const Player& p, const QString& path);

struct LabelsImported {
    int Added = 0;   // entries stored (one of the same times as an earlier one replaces it)
    int Skipped = 0; // labels outside the disc
    QString Error;   // the file was not read: nothing was stored
};

// Stores each label of the file in the list in the window as Store does, so the list is
// changed and the save question follows as for any change. With no disc nothing is stored.
LabelsImported ImportLabels(Player& p, const QByteArray& file);

// Replaces the file at path with bytes whole and atomically. Returns why it could not, or an
// empty string.
QString WriteLabelFile(const QString& path, const QByteArray& bytes);
// Reads a label file: only a regular file (or a link to one) of at most MaxLabelFileSize bytes,
// so a device or a FIFO named by mistake can neither hang nor exhaust the program. Returns why
// it could not, or an empty string.
inline constexpr qint64 MaxLabelFileSize = 16 * 1024 * 1024;
QString ReadLabelFile(const QString& path, QByteArray& bytes);

// The popup menu's "Export Edit List…": asks for a file (the desktop's dialog asks before an
// existing file is replaced) and writes the list there; a failure is reported. No disc, no file.
void ExportEditList(Player& p);
// The popup menu's "Import Edit List…": asks for a label file and stores its labels. A file
// that cannot be read or has a malformed line is reported, and nothing is stored; labels
// outside the disc are skipped, and the user is told how many.
void ImportEditList(Player& p);

// "line 3: the label ends before it starts" for the first malformed line of a file.
QString LabelsErrorText(int line, const QString& error);

} // namespace tw
