/*
 * Turns each text into an offset and a length, with the offset's top bit telling which of two byte
 * buffers it counts in. Put makes that choice for new text, and Utf8 undoes it for reading. Order
 * lives in the places alone, so inserting and removing shift places and leave the bytes already
 * stored where they are.
 */
#include "editlist/EntryTexts.h"

#include <cstring>

namespace tw {

EntryTexts EntryTexts::FromList(const QStringList& texts)
{
    EntryTexts list;
    list.Reserve(texts.size());
    for (const QString& t : texts)
        list.Append(t);
    return list;
}

QString EntryTexts::At(qsizetype i) const
{
    if (i < 0 || i >= Size())
        return {};
    return QString::fromUtf8(Utf8(i));
}

// i must be in range, unlike for At. The view points into a buffer, so text added later can leave
// it dangling.
QByteArrayView EntryTexts::Utf8(qsizetype i) const
{
    const Place& p = m_places.at(i);
    if (p.offset & OwnBit)
        return QByteArrayView(*m_bytes).sliced(p.offset & ~OwnBit, p.length);
    return QByteArrayView(m_source).sliced(p.offset, p.length);
}

EntryTexts::Place EntryTexts::Put(QByteArrayView utf8)
{
    const auto at = reinterpret_cast<quintptr>(utf8.data());
    const auto from = reinterpret_cast<quintptr>(m_source.constData());
    // Both ends must lie inside the source: with 100 bytes, 10 at offset 90 fit, 11 do not.
    if (!m_source.isEmpty() && at >= from && at + quintptr(utf8.size()) <= from + quintptr(m_source.size()))
        return {quint32(at - from), quint32(utf8.size())};
    if (!m_bytes)
        m_bytes = std::make_shared<QByteArray>();
    Place p{quint32(m_bytes->size()) | OwnBit, quint32(utf8.size())};
    m_bytes->append(utf8);
    return p;
}

void EntryTexts::AppendUtf8(QByteArrayView utf8)
{
    m_places.append(Put(utf8));
}

void EntryTexts::ReadFrom(const QByteArray& source)
{
    // Places are offsets into m_source, so it is not swapped while any might refer to it.
    if (m_places.isEmpty() || m_source.isEmpty())
        m_source = source;
}

void EntryTexts::AppendFrom(const EntryTexts& other, qsizetype i)
{
    const Place& p = other.m_places.at(i);
    // A fresh list adopts both buffers, so that texts taken over from other need only their
    // places.
    if (m_places.isEmpty() && !m_bytes && m_source.isEmpty()) {
        m_source = other.m_source;
        m_bytes = other.m_bytes;
    }
    const bool same = (p.offset & OwnBit) ? m_bytes == other.m_bytes
                                          : m_source.constData() == other.m_source.constData();
    if (same)
        m_places.append(p);
    else
        AppendUtf8(other.Utf8(i));
}

void EntryTexts::Insert(qsizetype i, const QString& text)
{
    m_places.insert(i, Put(text.toUtf8()));
}

void EntryTexts::Squeeze()
{
    m_places.squeeze();
    if (m_bytes && m_bytes.use_count() == 1)
        m_bytes->squeeze();
}

void EntryTexts::RemoveAt(qsizetype i)
{
    m_places.removeAt(i);
}

void EntryTexts::Clear()
{
    m_places.clear();
    m_bytes.reset();
    m_source.clear();
}

QStringList EntryTexts::ToList() const
{
    QStringList texts;
    texts.reserve(Size());
    for (qsizetype i = 0; i < Size(); ++i)
        texts.append(At(i));
    return texts;
}

bool EntryTexts::operator==(const EntryTexts& other) const
{
    // Texts are compared, not places: equal lists may keep them in different buffers.
    if (Size() != other.Size())
        return false;
    for (qsizetype i = 0; i < Size(); ++i)
        if (Utf8(i) != other.Utf8(i))
            return false;
    return true;
}

} // namespace tw
