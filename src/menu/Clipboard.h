#pragma once
// The texts of the popup menu's two clipboard copies: the table of contents as a tab-separated
// table and the edit list line by line, CR LF after every line.

#include "types/TrackTable.h"

#include <QString>
#include <QStringList>

namespace tw {

QString TocText(const TrackTable& toc);
QString EditListText(const QStringList& entries);

} // namespace tw
