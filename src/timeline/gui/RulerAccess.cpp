/*
 * Presents the ruler to assistive tools as a slider counted in seconds. Installing registers a
 * factory with Qt, which calls it when a tool asks about a widget. The object it builds holds no
 * state of its own: it reads the overlay last given to the widget and hands a new value back as a
 * request to play.
 */
#include "timeline/gui/RulerAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "timeline/gui/RulerWidget.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The step the ruler's Left and Right keys take, which a tool may offer as the slider's.
constexpr double KeyStepSeconds = 5.0;

class RulerAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit RulerAccessible(RulerWidget* ruler) : QAccessibleWidget(ruler, QAccessible::Slider) { }

    QString text(QAccessible::Text t) const override
    {
        // Null when there is nothing to tell, as without a disc; value and description are then
        // empty.
        const RulerOverlay* heard = Ruler()->Heard();
        switch (t) {
        case QAccessible::Name: return u"Ruler"_s;
        case QAccessible::Value: return heard ? heard->PositionText : QString();
        // Not every bridge passes the value's text on, so the description starts with it.
        case QAccessible::Description:
            return heard ? u"%1; start mark %2, end mark %3"_s.arg(heard->PositionText, heard->StartMarkText,
                                                                   heard->EndMarkText)
                         : QString();
        default: return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two bases the value interface may lie at another address than
        // this, and a void pointer cannot correct that later.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override
    {
        const RulerOverlay* heard = Ruler()->Heard();
        return heard ? heard->Position / 1000.0 : 0.0;
    }
    // Seconds become ms; the widget clamps them to the disc and emits a left press there, or does
    // nothing without a disc.
    void setCurrentValue(const QVariant& value) override { Ruler()->AskToPlayFrom(value.toDouble() * 1000.0); }
    QVariant maximumValue() const override { return Ruler()->HeardDiscLength() / 1000.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return KeyStepSeconds; }

private:
    RulerWidget* Ruler() const { return static_cast<RulerWidget*>(widget()); }
};

// Null for another class leaves it to Qt's other factories.
QAccessibleInterface* RulerAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(RulerWidget::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new RulerAccessible(static_cast<RulerWidget*>(object));
    return nullptr;
}

} // namespace

void InstallRulerAccessibility()
{
    // A local static is initialised once, so many rulers still register one factory.
    static const bool installed = [] {
        QAccessible::installFactory(RulerAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tw
