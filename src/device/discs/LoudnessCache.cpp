/*
 * Keeps a disc's measured peaks on disk, in one file per disc id, so they can be loaded instead of
 * measured again. Storing encodes the peaks behind a header that carries a fingerprint of their
 * source; loading decodes the file and hands the peaks back only if fingerprint and sector count
 * both match what the caller expects. The fingerprint comes from the audio files' names, sizes and
 * times, or from the disc id for a drive, and must be made the same way for storing and loading.
 */
#include "device/discs/LoudnessCache.h"

#include <sys/stat.h>

#include <cstring>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include "files/ReadFile.h"
#include "files/ReplaceFile.h"
#include "types/DiscId.h"
#include "types/Loudness.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The layout of a file, all numbers little-endian:
//   "TWPK"  magic
//   u16     version (1)
//   u16     flags (none yet: 0)
//   u32     sectors
//   20      fingerprint (SHA-1)
//   u32     length of what follows
//   ...     the peaks, one byte per sector
// The peaks are kept as they are: a 74-minute disc's are 333 kB, and an unpacker would be one
// more way for a damaged file to ask for memory.
constexpr char Magic[4] = {'T', 'W', 'P', 'K'};
constexpr quint16 Version = 1;
constexpr qsizetype FingerprintBytes = 20;
// Comes to 36 bytes, with the fingerprint at offset 12 and the length of the peaks at 32;
// DecodeCachedPeaks reads at these offsets.
constexpr qsizetype HeaderBytes = 4 + 2 + 2 + 4 + FingerprintBytes + 4;
// The largest file that is read: the longest disc's peaks as they are, and its header.
constexpr qint64 MaxFileBytes = MaxCachedSectors + HeaderBytes;

template <typename T>
void Put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

template <typename T>
T Get(const char* at)
{
    return qFromLittleEndian<T>(at);
}

} // namespace

// Expects 1 to MaxCachedSectors peaks, none above PeakFull, since DecodeCachedPeaks refuses the
// rest.
QByteArray EncodeCachedPeaks(const QByteArray& fingerprint, const QByteArray& peaks)
{
    QByteArray out;
    out.reserve(HeaderBytes + peaks.size());
    out.append(Magic, 4);
    Put<quint16>(out, Version);
    Put<quint16>(out, 0);
    Put<quint32>(out, quint32(peaks.size()));
    // Cut or zero-padded to exactly 20 bytes, so the fields after it stay at their fixed offsets.
    out.append(fingerprint.left(FingerprintBytes).leftJustified(FingerprintBytes, '\0'));
    Put<quint32>(out, quint32(peaks.size()));
    out.append(peaks);
    return out;
}

Result<CachedPeaks> DecodeCachedPeaks(const QByteArray& bytes)
{
    // Must come first: the reads below go straight to offsets within the header.
    if (bytes.size() < HeaderBytes)
        return Failure(u"too short for its header"_s);
    const char* p = bytes.constData();
    if (memcmp(p, Magic, 4) != 0)
        return Failure(u"not a peaks file"_s);
    const quint16 version = Get<quint16>(p + 4);
    if (version != Version)
        return Failure(u"version %1, not %2"_s.arg(version).arg(Version));
    const quint16 flags = Get<quint16>(p + 6);
    if (flags != 0)
        return Failure(u"unknown flags"_s);
    const qint64 sectors = Get<quint32>(p + 8);
    if (sectors == 0 || sectors > MaxCachedSectors)
        return Failure(u"%1 sectors"_s.arg(sectors));
    CachedPeaks cached;
    cached.Fingerprint = bytes.mid(12, FingerprintBytes);
    const qint64 length = Get<quint32>(p + 12 + FingerprintBytes);
    // Both counts must agree with the bytes really there, so a file cut short or with something
    // appended is refused. For 1000 sectors the file is exactly 1036 bytes.
    if (length != sectors || length != bytes.size() - HeaderBytes)
        return Failure(u"%1 bytes of peaks for %2 sectors"_s.arg(bytes.size() - HeaderBytes).arg(sectors));
    cached.Peaks = bytes.mid(HeaderBytes);
    // The cast matters where char is signed: a byte of 200 would otherwise compare as -56.
    for (const char c : std::as_const(cached.Peaks))
        if (quint8(c) > PeakFull)
            return Failure(u"a peak out of range"_s);
    return cached;
}

// Does not read the audio itself, so it is quick, but a file that is touched, moved or listed in
// another order gives a new fingerprint. One file that cannot be seen fails the whole.
Result<QByteArray> FingerprintOfFiles(const QStringList& files)
{
    if (files.isEmpty())
        return Failure(u"the disc names no files"_s);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& file : files) {
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
            return Failure(u"%1: cannot be seen"_s.arg(QDir::toNativeSeparators(file)));
        const QByteArray line = QFile::encodeName(file) + '\n' + QByteArray::number(qint64(st.st_size)) + ' '
            + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec))
            + '\n';
        hash.addData(line);
    }
    return hash.result();
}

QByteArray FingerprintOfDiscId(const QString& discId)
{
    // The prefix is part of the hash, so changing it would make peaks already stored for drives no
    // longer match.
    const QByteArray text = QByteArray("drive\n") + discId.toUtf8();
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1);
}

QString DiscIdOfLayout(const DiscLayout& layout)
{
    // Each start is converted to milliseconds before the sum is taken; converting in another way
    // could change the id, and with it the name of the cache file.
    QList<TimeMs> starts;
    for (const DiscFrame start : layout.TrackStarts)
        starts.append(MsOfFrame(start));
    return DiscIdOf(MsOfFrame(layout.End), TrackSum(starts));
}

QString PeaksCachePath(const QString& discId)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/tonewell/"_s + discId
        + u".peaks"_s;
}

Result<QByteArray> LoadCachedPeaks(const QString& discId, const QByteArray& fingerprint, qint64 sectors)
{
    // The size limit keeps an oversized file from being loaded before its header can be checked.
    const Result<QByteArray> read = ReadRegularFile(PeaksCachePath(discId), MaxFileBytes);
    if (!read)
        return read.Fault();
    Result<CachedPeaks> cached = DecodeCachedPeaks(*read);
    if (!cached)
        return cached.Fault();
    if (cached->Fingerprint != fingerprint)
        return Failure(u"measured from other files"_s);
    if (cached->Peaks.size() != sectors)
        return Failure(u"measured for another length"_s);
    return cached->Peaks;
}

Result<> StoreCachedPeaks(const QString& discId, const QByteArray& fingerprint, const QByteArray& peaks)
{
    const QString path = PeaksCachePath(discId);
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return Failure(u"%1: cannot be made"_s.arg(QDir::toNativeSeparators(folder)));
    return ReplaceFile(path, EncodeCachedPeaks(fingerprint, peaks));
}

} // namespace tw
