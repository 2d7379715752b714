#pragma once
// The manual page's source, docs/tonewell.1, read as the tests compare it with the program: the
// tagged items (.TP) of a section as man renders their text, and the page's header line.

#include <QList>
#include <QString>

namespace tw::testing {

struct ManualItem {
    QString Subsection; // the .SS heading it stands under; empty before the section's first
    QString Tag;        // "--export-labels FILE DISC"
    QString Body;       // the item's text, its lines joined by spaces
};

// The roff source; empty when it cannot be read.
QString ManualPageSource();
// One line of roff as text: a font macro's words (.B, .BR, .IR ...) joined as it joins them, the
// escapes \- \e \& \c \(dq and the font changes resolved.
QString RoffLineText(const QString& line);
// The items of the section headed section (".SH KEYS"), in their order.
QList<ManualItem> ManualItems(const QString& section);

} // namespace tw::testing
