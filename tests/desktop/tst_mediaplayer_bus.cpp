// The media-player properties over a private peer connection, as a controller reads and writes
// them: every value and its type, the errors for what is not there or may not be written, and
// the introspection that describes them.

#include "DesktopFixture.h"
#include "PeerBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// The Properties table below holds references to RootInterface and PlayerInterface, so they stay
// defined ahead of it in this file; namespace-scope objects of one file are initialised in order
// of definition.
const QString RootInterface = u"org.mpris.MediaPlayer2"_s;
const QString PlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString PropertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// A value as it came over the bus: its D-Bus type, then the value ("d 0.75", "as [file, cdda]",
// "a{sv} {key: s text, ...}"), so that a value of another type never reads the same.
QString Shown(const QVariant& value)
{
    // Qt hands basic types and string lists over already decoded, but leaves a map such as
    // Metadata as a QDBusArgument still to be read.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto arg = value.value<QDBusArgument>();
        // Taken before anything is extracted, since currentSignature() describes the element at
        // the read position and that position moves with each >>.
        const QString signature = arg.currentSignature();
        // Another container is shown by its signature and a question mark, which matches no row of
        // the table, so the comparison fails and names the type instead of reading it as a map.
        if (signature != u"a{sv}"_s)
            return signature + u" ?"_s;
        // QVariantMap keeps its keys sorted, so the text doesn't depend on the order the entries
        // were sent in. The Metadata row is written in that order, mpris:length first and
        // xesam:trackNumber last.
        QVariantMap map;
        arg >> map;
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries << it.key() + u": "_s + Shown(it.value());
        return u"a{sv} {"_s + entries.join(u", "_s) + u'}';
    }
    // An invalid value, as left by a failed Get, has no signature and no text and so shows as a
    // lone space, which equals no expected string.
    const QString signature = QString::fromLatin1(QDBusMetaType::typeToSignature(value.metaType()));
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return signature + u' ' + value.value<QDBusObjectPath>().path();
    // QVariant::toString() gives text only for a list of exactly one string, so the items are
    // joined here.
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return signature + u" ["_s + value.toStringList().join(u", "_s) + u']';
    // The type letter keeps equal numbers apart: a double 2 reads "d 2", an int 2 reads "i 2".
    return signature + u' ' + value.toString();
}

// Every property of both interfaces, as the bus showed them for ThreeTrackDisc on track 2, 15.5 s
// in, stopped, at rate 0.75 and volume 0.5.
const struct {
    // Rows of one interface must stay sorted by property name: the GetAll and introspection tests
    // compare them, unsorted, with lists that are in sorted order.
    const QString& interface;
    const char* name;
    // In the form Shown() produces. The part before the first space is also the type that the
    // introspection test expects, so "a{sv} {...}" stands for a{sv}.
    const char* shown;
    // Spelled as the access attribute in the introspection XML; only that test reads it.
    const char* access;
} Properties[] = {
    {RootInterface, "CanQuit", "b true", "read"},
    {RootInterface, "CanRaise", "b true", "read"},
    {RootInterface, "DesktopEntry", "s io.github.tonewell.ToneWell", "read"},
    {RootInterface, "HasTrackList", "b false", "read"},
    {RootInterface, "Identity", "s ToneWell", "read"},
    {RootInterface, "SupportedMimeTypes", "as [x-content/audio-cdda, application/x-cue, application/x-cdrdao-toc]",
     "read"},
    {RootInterface, "SupportedUriSchemes", "as [file, cdda]", "read"},
    {PlayerInterface, "CanControl", "b true", "read"},
    {PlayerInterface, "CanGoNext", "b true", "read"},
    {PlayerInterface, "CanGoPrevious", "b true", "read"},
    {PlayerInterface, "CanPause", "b true", "read"},
    {PlayerInterface, "CanPlay", "b true", "read"},
    {PlayerInterface, "CanSeek", "b true", "read"},
    {PlayerInterface, "LoopStatus", "s None", "readwrite"},
    {PlayerInterface, "MaximumRate", "d 2", "read"},
    {PlayerInterface, "Metadata",
     "a{sv} {mpris:length: x 227500000, mpris:trackid: o /org/tonewell/track/2, xesam:title: s Track 2, "
     "xesam:trackNumber: i 2}",
     "read"},
    {PlayerInterface, "MinimumRate", "d 0.5", "read"},
    {PlayerInterface, "PlaybackStatus", "s Stopped", "read"},
    {PlayerInterface, "Position", "x 15500000", "read"},
    {PlayerInterface, "Rate", "d 0.75", "readwrite"},
    {PlayerInterface, "Volume", "d 0.5", "readwrite"},
};

// The state the table above shows.
void OnTrackTwo(DesktopFixture& f)
{
    // The rows of the Set test count on this state too: 0.75 and 0.5 are what must remain after a
    // refusal, and they differ from the 1.5 and 0.25 that are written.
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200500);
    f.Control().SetRate(0.75);
    f.Control().SetVolume(0.5);
}

// Returns the reply as it came, errors included. The value sits inside a variant, so callers
// unwrap a QDBusVariant before passing it to Shown(). An empty interface leaves the choice of
// interface to the service.
QDBusMessage GetOf(PeerBus& bus, const QString& interface, const QString& name)
{
    return bus.Call(PropertiesInterface, u"Get"_s, {interface, name});
}

// What a call came back with: the error's name, or empty for a reply.
QString ErrorOf(const QDBusMessage& reply)
{
    // Whatever isn't an error message gives an empty string, which is how the Set rows spell
    // success.
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table whose
// rows the slot of the same name is run with. Each run builds its own fixture and bus, so nothing
// set in one row reaches the next. The fixture comes first because the bus is made from its
// service, and so the bus is also destroyed first.
class TestMediaPlayerBus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void propertiesReadAsBefore();
    void getOfWhatIsNotThere_data();
    void getOfWhatIsNotThere();
    void setTakesOnlyTheDeclaredType_data();
    void setTakesOnlyTheDeclaredType();
    void introspectionListsEveryProperty();
};

// Reads each row through Get, with and without its interface, and collects the texts; GetAll must
// then give the same lists.
void TestMediaPlayerBus::propertiesReadAsBefore()
{
    DesktopFixture f;
    OnTrackTwo(f);
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    QMap<QString, QStringList> all; // interface -> "name: shown", in GetAll's order
    for (const auto& p : Properties) {
        const QString name = QString::fromLatin1(p.name);
        const QDBusMessage reply = GetOf(bus, p.interface, name);
        // QVERIFY2 leaves the test on an error reply, so at(0) below is reached only with an
        // argument to read. The read without an interface has no such check and uses value(0),
        // which yields an invalid value instead of going out of range.
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(name + u": "_s + reply.errorMessage()));
        QCOMPARE(reply.signature(), u"v"_s);
        QCOMPARE(Shown(reply.arguments().at(0).value<QDBusVariant>().variant()), QString::fromUtf8(p.shown));
        all[p.interface] << name + u": "_s + QString::fromUtf8(p.shown);
        // With no interface named, the property is found in whichever has it.
        QCOMPARE(Shown(GetOf(bus, {}, name).arguments().value(0).value<QDBusVariant>().variant()),
                 QString::fromUtf8(p.shown));
    }
    for (const QString& interface : {RootInterface, PlayerInterface}) {
        const QDBusMessage reply = bus.Call(PropertiesInterface, u"GetAll"_s, {interface});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(reply.signature(), u"a{sv}"_s);
        QVariantMap got;
        // GetAll returns its map directly, not wrapped in a variant as Get does, so the argument
        // is streamed out without unwrapping.
        reply.arguments().at(0).value<QDBusArgument>() >> got;
        QStringList shown;
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            shown << it.key() + u": "_s + Shown(it.value());
        // Whole lists are compared, so a property that GetAll offers but the table lacks fails
        // here as well as a missing one.
        QCOMPARE(shown, all[interface]);
    }
}

void TestMediaPlayerBus::getOfWhatIsNotThere_data()
{
    QTest::addColumn<QString>("method");
    // A list, since Get takes an interface and a name but GetAll only an interface.
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error");
    const QString unknownProperty = u"org.freedesktop.DBus.Error.UnknownProperty"_s;
    const QString unknownInterface = u"org.freedesktop.DBus.Error.UnknownInterface"_s;
    QTest::newRow("no such property") << u"Get"_s << QVariantList{PlayerInterface, u"Speed"_s} << unknownProperty;
    // Rate exists on the player, so this row shows that naming an interface confines the search to
    // it.
    QTest::newRow("another interface's") << u"Get"_s << QVariantList{RootInterface, u"Rate"_s} << unknownProperty;
    QTest::newRow("no such property anywhere") << u"Get"_s << QVariantList{QString(), u"Speed"_s} << unknownProperty;
    // Every QObject has an objectName property, which must not show through on the bus.
    QTest::newRow("Qt's own object name") << u"Get"_s << QVariantList{PlayerInterface, u"objectName"_s}
                                          << unknownProperty;
    // The interface is judged before the property: Rate exists elsewhere, yet the error is about
    // the interface.
    QTest::newRow("no such interface") << u"Get"_s << QVariantList{u"org.example.None"_s, u"Rate"_s}
                                       << unknownInterface;
    QTest::newRow("all of no such interface") << u"GetAll"_s << QVariantList{u"org.example.None"_s}
                                              << unknownInterface;
    QTest::newRow("all of the properties interface") << u"GetAll"_s << QVariantList{PropertiesInterface}
                                                     << unknownInterface;
}

void TestMediaPlayerBus::getOfWhatIsNotThere()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, error);
    DesktopFixture f;
    OnTrackTwo(f);
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    QCOMPARE(ErrorOf(bus.Call(PropertiesInterface, method, args)), error);
}

void TestMediaPlayerBus::setTakesOnlyTheDeclaredType_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error"); // empty: set
    QTest::addColumn<double>("rate"); // what Rate and Volume read afterwards
    QTest::addColumn<double>("volume");
    const QString invalid = u"org.freedesktop.DBus.Error.InvalidArgs"_s;
    const QString readOnly = u"org.freedesktop.DBus.Error.PropertyReadOnly"_s;
    const QString unknown = u"org.freedesktop.DBus.Error.UnknownProperty"_s;
    // Holds a good double under the right key, but travels as a{sv} and must be refused for that.
    const QVariant map = QVariantMap{{u"Rate"_s, 1.5}};
    // The test wraps each value in a variant once more, so this one arrives as a variant within a
    // variant. Its inner 1.5 is a value Rate accepts in the first row, so only the extra layer can
    // be at fault.
    const QVariant nested = QVariant::fromValue(QDBusVariant(1.5));
    const QString& player = PlayerInterface;
    // Rate and Volume, the two that may be written: a double goes in.
    QTest::newRow("Rate, a double") << player << u"Rate"_s << QVariant(1.5) << QString() << 1.5 << 0.5;
    QTest::newRow("Volume, a double") << player << u"Volume"_s << QVariant(0.25) << QString() << 0.75 << 0.25;
    QTest::newRow("Volume, no interface named") << QString() << u"Volume"_s << QVariant(0.25) << QString() << 0.75
                                                << 0.25;
    // Anything else is refused and changes nothing, even what Qt could have converted.
    for (const char* property : {"Rate", "Volume"}) {
        const QString name = QString::fromLatin1(property);
        // Both properties share these rows, named for example "Rate, an int"; the last two columns
        // are the values OnTrackTwo() set.
        const auto row = [&](const char* what, const QVariant& value) {
            QTest::addRow("%s, %s", property, what) << player << name << value << invalid << 0.75 << 0.5;
        };
        row("a word", u"fast"_s);
        // QVariant would turn this into 1.5, so the row fails if the service converts instead of
        // comparing types.
        row("a number in words", u"1.5"_s);
        // 1 lies between MinimumRate 0.5 and MaximumRate 2, so for Rate the refusal can't come
        // from the range.
        row("an int", 1);
        row("an int64", qlonglong(1));
        // Wrapped with fromValue() to stay a byte; a plain uchar would be promoted to int and
        // repeat the row above.
        row("a byte", QVariant::fromValue(uchar(1)));
        row("a bool", true);
        row("a list", QStringList{u"1.5"_s});
        row("a map", map);
        row("a variant", nested);
    }
    QTest::newRow("Rate, a word, no interface named") << QString() << u"Rate"_s << QVariant(u"fast"_s) << invalid
                                                      << 0.75 << 0.5;
    // Those that are only read, and those that are not there.
    QTest::newRow("Position") << player << u"Position"_s << QVariant(qlonglong(0)) << readOnly << 0.75 << 0.5;
    QTest::newRow("PlaybackStatus") << player << u"PlaybackStatus"_s << QVariant(u"Playing"_s) << readOnly << 0.75
                                    << 0.5;
    // A double is the declared type here, so the error is about access and not about type.
    QTest::newRow("MaximumRate") << player << u"MaximumRate"_s << QVariant(4.0) << readOnly << 0.75 << 0.5;
    QTest::newRow("Identity") << RootInterface << u"Identity"_s << QVariant(u"Other"_s) << readOnly << 0.75 << 0.5;
    QTest::newRow("Fullscreen, not offered") << RootInterface << u"Fullscreen"_s << QVariant(true) << unknown << 0.75
                                             << 0.5;
    QTest::newRow("Rate on the root") << RootInterface << u"Rate"_s << QVariant(1.5) << unknown << 0.75 << 0.5;
    QTest::newRow("no such interface") << u"org.example.None"_s << u"Rate"_s << QVariant(1.5)
                                       << u"org.freedesktop.DBus.Error.UnknownInterface"_s << 0.75 << 0.5;
}

void TestMediaPlayerBus::setTakesOnlyTheDeclaredType()
{
    QFETCH(QString, interface);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    QFETCH(double, rate);
    QFETCH(double, volume);
    DesktopFixture f;
    OnTrackTwo(f);
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    // Set takes its value as a variant, hence the QDBusVariant around whatever the row holds.
    const QDBusMessage reply =
        bus.Call(PropertiesInterface, u"Set"_s, {interface, property, QVariant::fromValue(QDBusVariant(value))});
    QCOMPARE(ErrorOf(reply), error);
    // Checked on the control itself first, for refused calls too, so that a call which reports an
    // error but still changes something is caught.
    QCOMPARE(f.Control().Rate(), rate);
    QCOMPARE(f.Control().Volume(), volume);
    // What a controller reads back says the same.
    QCOMPARE(Shown(GetOf(bus, PlayerInterface, u"Rate"_s).arguments().value(0).value<QDBusVariant>().variant()),
             u"d "_s + QString::number(rate));
    // QString::number() writes these short values as Shown() does, 0.25 giving "d 0.25"; a value
    // with more than six significant digits would be rounded here and not match.
    QCOMPARE(Shown(GetOf(bus, PlayerInterface, u"Volume"_s).arguments().value(0).value<QDBusVariant>().variant()),
             u"d "_s + QString::number(volume));
}

// Needs no disc or position, since only names, types and access are compared, not values.
void TestMediaPlayerBus::introspectionListsEveryProperty()
{
    DesktopFixture f;
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    const QDBusMessage reply = bus.Call(u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // interface -> "name type access" for each property; and each interface's methods and signals.
    QMap<QString, QStringList> properties;
    QMap<QString, QStringList> members;
    QStringList interfaces;
    QXmlStreamReader xml(reply.arguments().at(0).toString());
    // The interface element opened last. Properties, methods and signals are nested in it, so each
    // start element met is filed under this name.
    QString interface;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"interface"_s) {
            interface = a.value(u"name"_s).toString();
            interfaces << interface;
        } else if (xml.name() == u"property"_s) {
            properties[interface] << a.value(u"name"_s) + u' ' + a.value(u"type"_s) + u' ' + a.value(u"access"_s);
        } else if (xml.name() == u"method"_s || xml.name() == u"signal"_s) {
            members[interface] << a.value(u"name"_s).toString();
        }
    }
    // atEnd() is also true after a parse error, so without this check a broken document would look
    // like a short one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QMap<QString, QStringList> expected;
    // The Rate row becomes "Rate d readwrite", the Metadata row "Metadata a{sv} read".
    for (const auto& p : Properties)
        expected[p.interface] << u"%1 %2 %3"_s.arg(QString::fromLatin1(p.name),
                                                   QString::fromUtf8(p.shown).section(u' ', 0, 0),
                                                   QString::fromLatin1(p.access));
    for (const QString& name : {RootInterface, PlayerInterface}) {
        // Sorted because the order of elements in the XML doesn't matter; the expected list is
        // already in order from the table.
        QStringList got = properties.value(name);
        got.sort();
        QCOMPARE(got, expected.value(name));
    }
    // The properties interface is described once, as Qt describes it, its signal included.
    QCOMPARE(interfaces.count(PropertiesInterface), 1);
    // Duplicates are kept, so a method described twice would fail the comparison below.
    QStringList propertyMembers = members.value(PropertiesInterface);
    propertyMembers.sort();
    QCOMPARE(propertyMembers, (QStringList{u"Get"_s, u"GetAll"_s, u"PropertiesChanged"_s, u"Set"_s}));
    QVERIFY(members.value(PlayerInterface).contains(u"Seeked"_s));
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestMediaPlayerBus)
#include "tst_mediaplayer_bus.moc"
