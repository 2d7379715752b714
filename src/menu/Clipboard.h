#pragma once
// The two clipboard copies of the popup menu: the table of contents as a tab-separated table
// and the edit list line by line, CR LF after every line.

#include "types/TrackTable.h"

#include <QString>
#include <QStringList>

namespace tw {

struct Player;

QString TocText(const TrackTable& toc);
QString EditListText(const QStringList& entries);

// mnuTOC and mnuEDL: the hourglass, the text placed as the clipboard's only content.
void CopyTOC(Player& p);
void CopyEDL(Player& p);

} // namespace tw
