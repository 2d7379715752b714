// The settings-file format under arbitrary bytes: a file read and written back unchanged is the
// same bytes; after a run of changes (set a key, remove a section) every value reads as the
// changes left it, in memory and after writing the file and reading it again.

#include "settings/ProfileFormat.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

using namespace tw;

namespace {

QString Fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

// TONEWELL_FUZZ_TRACE=1 prints each change, to read a finding.
const bool g_trace = qEnvironmentVariableIsSet("TONEWELL_FUZZ_TRACE");

void Trace(const char* what, const QString& s, const QString& k = {}, const QString& v = {})
{
    if (g_trace)
        std::fprintf(stderr, "%s [%s] \"%s\" = \"%s\"\n", what, qUtf8Printable(s), qUtf8Printable(k),
                     qUtf8Printable(v));
}

[[noreturn]] void Fail(const char* what, const QString& s = {}, const QString& k = {})
{
    std::fprintf(stderr, "profile fuzz: %s [%s] %s\n", what, s.toUtf8().constData(),
                 k.toUtf8().constData());
    std::abort();
}

QString TakeName(FuzzedDataProvider& in)
{
    return QString::fromUtf8(in.ConsumeRandomLengthString(24));
}

// Names the file itself uses, so that the checks also cover what the changes must not touch.
void NamesInFile(const QByteArray& bytes, std::vector<QString>& sections, std::vector<QString>& keys)
{
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            if (sections.size() < 16)
                sections.push_back(QString::fromUtf8(line.mid(1, close < 0 ? -1 : close - 1)));
        } else if (const qsizetype eq = line.indexOf('='); eq > 0 && keys.size() < 16) {
            keys.push_back(QString::fromUtf8(line.left(eq)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string fileText = in.ConsumeRandomLengthString(4096);
    const QByteArray bytes(fileText.data(), qsizetype(fileText.size()));

    ProfileDocument doc = ProfileDocument::Parse(bytes);
    if (doc.Serialise() != bytes)
        Fail("an unchanged file is not written back byte for byte");

    std::vector<QString> sections, keys;
    NamesInFile(bytes, sections, keys);

    // What every (section, key) must read: the file's own values, then each change's.
    using Name = std::pair<QString, QString>;
    std::map<Name, std::optional<QString>> expected;
    const auto track = [&](const QString& s, const QString& k) {
        const Name n{Fold(s), Fold(k)};
        if (!expected.count(n))
            expected[n] = doc.Value(s, k);
    };
    for (const QString& s : sections)
        for (const QString& k : keys)
            track(s, k);

    int changes = in.ConsumeIntegralInRange(0, 8);
    while (changes-- > 0 && in.remaining_bytes() > 0) {
        const bool remove = in.ConsumeIntegralInRange(0, 3) == 0;
        QString s = in.ConsumeBool() && !sections.empty()
            ? sections[in.ConsumeIntegralInRange<size_t>(0, sections.size() - 1)]
            : TakeName(in);
        if (remove) {
            Trace("remove", s);
            doc.RemoveSection(s);
            if (doc.HasSection(s))
                Fail("a removed section is still there", s);
            for (auto& [n, v] : expected)
                if (n.first == Fold(s))
                    v.reset();
            continue;
        }
        QString k = in.ConsumeBool() && !keys.empty()
            ? keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)]
            : TakeName(in);
        const QString v = QString::fromUtf8(in.ConsumeRandomLengthString(64));
        track(s, k);
        Trace("set", s, k, v);
        const bool storable = ProfileDocument::IsStorableSection(s) && ProfileDocument::IsStorableKey(k);
        doc.SetValue(s, k, v);
        if (storable)
            expected[{Fold(s), Fold(k)}] = ProfileDocument::StorableValue(v);
    }

    const QByteArray written = doc.Serialise();
    if (g_trace)
        std::fprintf(stderr, "written:\n%s\n", written.toPercentEncoding(" []=;\"").constData());
    const ProfileDocument reread = ProfileDocument::Parse(written);
    if (reread.Serialise() != written)
        Fail("a written file does not read back to the same bytes");
    for (const auto& [n, v] : expected) {
        if (doc.Value(n.first, n.second) != v)
            Fail("a value in memory differs from what was stored", n.first, n.second);
        if (reread.Value(n.first, n.second) != v) {
            if (g_trace)
                std::fprintf(stderr, "expected \"%s\", read back \"%s\"\n",
                             v ? v->toUtf8().toPercentEncoding().constData() : "(none)",
                             reread.Value(n.first, n.second)
                                 ? reread.Value(n.first, n.second)->toUtf8().toPercentEncoding().constData()
                                 : "(none)");
            Fail("a value read back from the written file differs", n.first, n.second);
        }
        if (doc.HasSection(n.first) != reread.HasSection(n.first))
            Fail("a section appears or vanishes on reading back", n.first);
    }
    return 0;
}
