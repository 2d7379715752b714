/*
 * Finds the first line holding a key by hashing the folded key and probing slot after slot,
 * comparing against the line's own bytes. Find builds the table when it is empty, and Added
 * extends it after an insertion. Slots hold line positions, so lines may be inserted only after
 * the last indexed entry.
 */
#include "settings/ProfileKeyIndex.h"

namespace tw::profile {

void KeyIndex::Build(const LineBytes& bytes, const QList<Line>& lines) const
{
    qsizetype entries = 0;
    for (const Line& line : lines)
        entries += line.kind == Kind::Entry;
    // A power of two lets the mask stand in for a modulo, and the spare room guarantees a free
    // slot to end each probe: 3 entries get 8 slots, 4 get 16.
    qsizetype capacity = 8;
    while (capacity < 2 * entries + 2)
        capacity *= 2;
    QList<qint32> slots(capacity, 0);
    qsizetype filled = 0;
    const size_t mask = size_t(capacity - 1);
    QString folded;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line& line = lines[i];
        if (line.kind != Kind::Entry)
            continue;
        bytes.FoldedKey(line, folded);
        for (size_t slot = HashOfFolded(folded) & mask;; slot = (slot + 1) & mask) {
            if (slots[slot] == 0) {
                slots[slot] = i + 1;
                ++filled;
                break;
            }
            if (bytes.KeyIs(lines[slots[slot] - 1], folded))
                break; // the first occurrence wins
        }
    }
    m_slots = std::move(slots);
    m_filled = filled;
}

int KeyIndex::Find(const LineBytes& bytes, const QList<Line>& lines, QStringView folded) const
{
    if (m_slots.isEmpty())
        Build(bytes, lines);
    const size_t mask = size_t(m_slots.size() - 1);
    for (size_t slot = HashOfFolded(folded) & mask;; slot = (slot + 1) & mask) {
        const qint32 at = m_slots[slot];
        // Keys are never taken out singly, so a free slot proves the key is absent.
        if (at == 0)
            return -1;
        if (bytes.KeyIs(lines[at - 1], folded))
            return at - 1;
    }
}

void KeyIndex::Added(const LineBytes& bytes, const QList<Line>& lines, int index, QStringView folded)
{
    if (m_slots.isEmpty())
        return; // built when first looked up
    // With 8 slots and 3 filled, 2 * 4 + 2 = 10 exceeds 8, so the table is rebuilt; lines already
    // holds the new entry, and Build picks it up.
    if (2 * (m_filled + 1) + 2 > m_slots.size()) {
        m_slots.clear();
        Build(bytes, lines);
        return;
    }
    const size_t mask = size_t(m_slots.size() - 1);
    for (size_t slot = HashOfFolded(folded) & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot] == 0) {
            m_slots[slot] = index + 1;
            ++m_filled;
            return;
        }
    }
}

} // namespace tw::profile
