/*
 * Translates D-Bus calls and property accesses into calls on MprisService and its MediaControl.
 * The root and player adaptors only forward, so the rules about discs, ranges and closing stay
 * behind them. The properties adaptor answers Get, GetAll and Set generically: it searches the
 * service's child adaptors by interface name and reaches their properties through Qt's
 * meta-objects. A write therefore passes from Set through the type check and QMetaProperty::write
 * to the adaptor that declares the property. Calls that cannot be answered are refused through the
 * service with a D-Bus error name.
 */
#include "app/desktop/MprisAdaptors.h"

#include "app/desktop/DesktopId.h"
#include "app/desktop/MprisService.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QMetaProperty>

using namespace Qt::StringLiterals;

namespace tw {

// Being a child of the service is what lets Interfaces find this adaptor later.
MprisRootAdaptor::MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), m_service(service) { }

QString MprisRootAdaptor::Identity() const
{
    return u"ToneWell"_s;
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return DesktopFileId();
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    // cdda: names a drive (cdda://sr0), as the desktop hands over an inserted audio CD.
    return {u"file"_s, u"cdda"_s};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    // What the desktop entry offers: audio CDs and the disc images a file can name.
    return {u"x-content/audio-cdda"_s, u"application/x-cue"_s, u"application/x-cdrdao-toc"_s};
}

void MprisRootAdaptor::Raise()
{
    m_service->Raise();
}

void MprisRootAdaptor::Quit()
{
    m_service->Quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
    // Changes are announced by MprisService itself, as PropertiesChanged; Qt's own relay
    // would announce every property at every change.
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return m_service->PlaybackStatus();
}

QString MprisPlayerAdaptor::LoopStatus() const
{
    return m_service->LoopStatus();
}

void MprisPlayerAdaptor::SetLoopStatus(const QString& status)
{
    m_service->SetLoopStatus(status);
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_service->Metadata();
}

double MprisPlayerAdaptor::Rate() const
{
    return m_service->Control().Rate();
}

void MprisPlayerAdaptor::SetRate(double rate)
{
    m_service->Control().SetRate(rate);
}

double MprisPlayerAdaptor::MinimumRate() const
{
    return MediaControl::MinimumRate;
}

double MprisPlayerAdaptor::MaximumRate() const
{
    return MediaControl::MaximumRate;
}

double MprisPlayerAdaptor::Volume() const
{
    return m_service->Control().Volume();
}

void MprisPlayerAdaptor::SetVolume(double volume)
{
    m_service->Control().SetVolume(volume);
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return m_service->PositionUs();
}

bool MprisPlayerAdaptor::CanControl() const
{
    return m_service->Control().CanControl();
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return m_service->Control().CanGoNext();
}

void MprisPlayerAdaptor::Play()
{
    m_service->Control().Play();
}

void MprisPlayerAdaptor::Pause()
{
    m_service->Control().Pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->Control().PlayPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service->Control().Stop();
}

void MprisPlayerAdaptor::Next()
{
    m_service->Control().Next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service->Control().Previous();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    // Microseconds, relative to the present position; a negative offset moves back.
    m_service->Control().Seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
{
    // The controller names a track by object path. One that yields no positive number is dropped
    // without an error, and MediaControl then ignores a track that is no longer the current one.
    const int track = MprisService::TrackFromIdPath(TrackId.path());
    if (track > 0)
        m_service->Control().SetPosition(track, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri)
{
    m_service->OpenUri(Uri);
}

namespace {

// Reads the name from the adaptor's class info, the entry by which Qt itself knows the interface
// to export.
const char* InterfaceOf(const QObject* adaptor)
{
    const QMetaObject* mo = adaptor->metaObject();
    return mo->classInfo(mo->indexOfClassInfo("D-Bus Interface")).value();
}

// The D-Bus properties an adaptor declares (not those QObject brings), by name.
QMetaProperty PropertyOf(const QObject* adaptor, const QString& name)
{
    const QMetaObject* mo = adaptor->metaObject();
    // Inherited properties have the lowest indexes, so the comparison below turns away both
    // objectName and the -1 of an unknown name. The caller gets an invalid QMetaProperty in either
    // case and must test isValid.
    const int index = mo->indexOfProperty(name.toUtf8().constData());
    return index >= QDBusAbstractAdaptor::staticMetaObject.propertyCount() ? mo->property(index) : QMetaProperty();
}

// The D-Bus type a value arrived as: a container Qt left marshalled says it itself.
QByteArray SignatureOf(const QVariant& value)
{
    // Such a value has no C++ type yet, so the type's registered signature would say nothing about
    // its contents.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature().toLatin1();
    return QDBusMetaType::typeToSignature(value.metaType());
}

QString Qualified(const QString& interface, const QString& property)
{
    // For the error texts: the interface and property joined by a dot, or the bare property when
    // the caller named no interface.
    return interface.isEmpty() ? property : interface + u'.' + property;
}

} // namespace

MprisPropertiesAdaptor::MprisPropertiesAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
    setAutoRelaySignals(false);
}

// An empty name selects every other adaptor of the service, since D-Bus lets a caller leave the
// interface out. This adaptor leaves itself out, so asking for the properties of the properties
// interface finds nothing.
QList<QDBusAbstractAdaptor*> MprisPropertiesAdaptor::Interfaces(const QString& name) const
{
    QList<QDBusAbstractAdaptor*> found;
    for (QObject* child : m_service->children()) {
        auto* adaptor = qobject_cast<QDBusAbstractAdaptor*>(child);
        if (adaptor && adaptor != this && (name.isEmpty() || name == QLatin1String(InterfaceOf(adaptor))))
            found.append(adaptor);
    }
    return found;
}

// Only reports the error; control comes back here, so each caller must still end its own work.
void MprisPropertiesAdaptor::Refuse(const QString& error, const QString& message) const
{
    m_service->RefuseCall(error, message);
}

QDBusVariant MprisPropertiesAdaptor::Get(const QString& interface_name, const QString& property_name)
{
    const QList<QDBusAbstractAdaptor*> adaptors = Interfaces(interface_name);
    // Without an interface name several adaptors may be searched; the first in child order that
    // has the property answers.
    for (QDBusAbstractAdaptor* adaptor : adaptors) {
        const QMetaProperty property = PropertyOf(adaptor, property_name);
        if (property.isValid())
            return QDBusVariant(property.read(adaptor));
    }
    // Tells the two failures apart: a named interface that matched nothing is unknown, while in
    // the other cases the property is what could not be found.
    if (adaptors.isEmpty() && !interface_name.isEmpty())
        Refuse(QDBusError::errorString(QDBusError::UnknownInterface),
               u"No interface %1 on this object"_s.arg(interface_name));
    else
        Refuse(QDBusError::errorString(QDBusError::UnknownProperty),
               u"No property %1 on this object"_s.arg(Qualified(interface_name, property_name)));
    return {};
}

QVariantMap MprisPropertiesAdaptor::GetAll(const QString& interface_name)
{
    const QList<QDBusAbstractAdaptor*> adaptors = Interfaces(interface_name);
    if (adaptors.isEmpty()) {
        Refuse(QDBusError::errorString(QDBusError::UnknownInterface),
               u"No interface %1 on this object"_s.arg(interface_name));
        return {};
    }
    // Keyed by the bare property name, also when an empty interface name gathers several adaptors
    // into one map.
    QVariantMap all;
    for (QDBusAbstractAdaptor* adaptor : adaptors) {
        const QMetaObject* mo = adaptor->metaObject();
        // Starts after the properties of the base class, so that objectName is not published.
        for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            const QMetaProperty property = mo->property(i);
            if (property.isReadable())
                all.insert(QString::fromLatin1(property.name()), property.read(adaptor));
        }
    }
    return all;
}

void MprisPropertiesAdaptor::Set(const QString& interface_name, const QString& property_name,
                                 const QDBusVariant& value)
{
    const QList<QDBusAbstractAdaptor*> adaptors = Interfaces(interface_name);
    const QString name = Qualified(interface_name, property_name);
    for (QDBusAbstractAdaptor* adaptor : adaptors) {
        // The first adaptor that has the property settles the call, whether the write succeeds or
        // is refused; the others are not tried.
        const QMetaProperty property = PropertyOf(adaptor, property_name);
        if (!property.isValid())
            continue;
        if (!property.isWritable()) {
            Refuse(QDBusError::errorString(QDBusError::PropertyReadOnly), u"Property %1 is read-only"_s.arg(name));
            return;
        }
        // Exactly the declared type: no conversion, not even of an int to a double.
        const QByteArray want = QDBusMetaType::typeToSignature(property.metaType());
        // QMetaProperty::write would convert silently, so the signatures are compared first. For a
        // property of type double the wanted signature is "d"; an integer 1 arrives as "i" and is
        // refused.
        const QByteArray given = SignatureOf(value.variant());
        QVariant written = value.variant();
        // A container of the right signature may still be marshalled and has to be unpacked into
        // the property's own type before it can be written. If unpacking fails, the value is made
        // invalid and the check below refuses it.
        if (given == want && written.metaType() == QMetaType::fromType<QDBusArgument>()) {
            QVariant demarshalled(property.metaType());
            if (QDBusMetaType::demarshall(written.value<QDBusArgument>(), property.metaType(), demarshalled.data()))
                written = demarshalled;
            else
                written = QVariant();
        }
        // The write stands last, so the setter is not reached with a value of the wrong type or
        // one that could not be unpacked.
        if (given != want || !written.isValid() || !property.write(adaptor, written)) {
            Refuse(QDBusError::errorString(QDBusError::InvalidArgs),
                   u"Property %1 takes a value of type '%2', not '%3'"_s.arg(
                       name, QString::fromLatin1(want), QString::fromLatin1(given)));
        }
        return;
    }
    // Reached only when no adaptor had the property, as every other path returns inside the loop.
    if (adaptors.isEmpty() && !interface_name.isEmpty())
        Refuse(QDBusError::errorString(QDBusError::UnknownInterface),
               u"No interface %1 on this object"_s.arg(interface_name));
    else
        Refuse(QDBusError::errorString(QDBusError::UnknownProperty), u"No property %1 on this object"_s.arg(name));
}

} // namespace tw
