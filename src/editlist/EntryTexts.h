#pragma once
// The texts of a list of entries, held compactly as UTF-8, each text a place in one of two
// buffers: the bytes the list was read from (the settings file as read, shared with whoever read
// it, so a stored list costs no second copy of its texts), and the list's own bytes, back to back,
// for texts added since. A list of 100,000 entries costs a few bytes an entry beyond its file.
//
// Copies share the buffers and the places. A change to a copy copies only the places, never the
// texts: the own buffer only grows, so whatever a copy refers to stays where it is. It is shared
// without a lock: a copy is for the thread that made it (hand another thread a QStringList from
// ToList).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>

namespace tw {

class EntryTexts {
public:
    EntryTexts() = default;
    static EntryTexts FromList(const QStringList& texts);

    qsizetype Size() const { return m_places.size(); }
    bool IsEmpty() const { return m_places.isEmpty(); }
    // The i-th text; empty out of range.
    QString At(qsizetype i) const;
    QByteArrayView Utf8(qsizetype i) const;

    void Append(const QString& text) { AppendUtf8(text.toUtf8()); }
    void AppendUtf8(QByteArrayView utf8);
    // Texts appended from now on that lie in source are kept as places in it, not copied.
    void ReadFrom(const QByteArray& source);
    // The i-th text of other, its bytes shared when other keeps them in the same buffer.
    void AppendFrom(const EntryTexts& other, qsizetype i);
    void Insert(qsizetype i, const QString& text);
    void RemoveAt(qsizetype i);
    void Clear();
    void Reserve(qsizetype count) { m_places.reserve(count); }
    // Gives back the room a growing list keeps in hand (a list read at once needs none).
    void Squeeze();

    QStringList ToList() const;
    bool operator==(const EntryTexts& other) const;

    // Reads each text as a QString, for range-for and the standard algorithms.
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        Iterator() = default;
        Iterator(const EntryTexts* texts, qsizetype i) : m_texts(texts), m_i(i) { }
        QString operator*() const { return m_texts->At(m_i); }
        QString operator[](difference_type n) const { return m_texts->At(m_i + n); }
        Iterator& operator++() { ++m_i; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++m_i; return old; }
        Iterator& operator--() { --m_i; return *this; }
        Iterator& operator+=(difference_type n) { m_i += n; return *this; }
        Iterator& operator-=(difference_type n) { m_i -= n; return *this; }
        Iterator operator+(difference_type n) const { return {m_texts, m_i + n}; }
        Iterator operator-(difference_type n) const { return {m_texts, m_i - n}; }
        difference_type operator-(const Iterator& o) const { return m_i - o.m_i; }
        bool operator==(const Iterator& o) const { return m_i == o.m_i; }
        auto operator<=>(const Iterator& o) const { return m_i <=> o.m_i; }
        qsizetype Index() const { return m_i; }

    private:
        const EntryTexts* m_texts = nullptr;
        qsizetype m_i = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, Size()}; }

private:
    struct Place {
        quint32 offset = 0; // in m_source, or with OwnBit in m_bytes
        quint32 length = 0;
    };
    static constexpr quint32 OwnBit = 0x8000'0000u;
    Place Put(QByteArrayView utf8);

    QByteArray m_source; // read only, shared
    std::shared_ptr<QByteArray> m_bytes;
    QList<Place> m_places;
};

} // namespace tw
