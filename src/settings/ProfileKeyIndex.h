#pragma once
// A section's keys, folded, to the first of its lines holding each: open addressing over line
// numbers, so the index holds four bytes a slot and no key text. Built on the first look-up;
// a section that is only walked in order never builds one.

#include "settings/ProfileLines.h"

#include <QList>

namespace tw::profile {

class KeyIndex {
public:
    // The index in lines of the first entry holding folded; -1 when none does.
    int Find(const LineBytes& bytes, const QList<Line>& lines, QStringView folded) const;
    // lines[index] was added holding folded, a key no line before held.
    void Added(const LineBytes& bytes, const QList<Line>& lines, int index, QStringView folded);

private:
    void Build(const LineBytes& bytes, const QList<Line>& lines) const;

    mutable QList<qint32> m_slots; // 1 + index in lines; 0 for a free slot
    mutable qsizetype m_filled = 0;
};

} // namespace tw::profile
