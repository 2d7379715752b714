#include "forms/gui/WindowControls.h"

#include <QLineEdit>
#include <QPushButton>

#include "forms/gui/ButtonStrip.h"
#include "forms/gui/CaptionValidator.h"
#include "forms/gui/DesignUnits.h"
#include "forms/gui/EditListView.h"
#include "forms/gui/MarkLabel.h"
#include "timeline/gui/RulerWidget.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(at);
    button->setEnabled(false);
    return button;
}

ButtonStrip* MakeStrip(QWidget* parent, ButtonStrip::Kind kind, const QString& name, int leftTwips)
{
    auto* strip = new ButtonStrip(kind, parent);
    strip->setObjectName(name);
    strip->move(Px(leftTwips), Px(435));
    return strip;
}

} // namespace

WindowControls BuildWindowControls(QWidget* window)
{
    WindowControls c;
    c.ruler = new RulerWidget(window);
    c.ruler->setObjectName(u"Ruler"_s);
    c.ruler->setGeometry(PxRect(60, 90, 7245, 270));

    c.moreButtons = MakeStrip(window, ButtonStrip::Kind::More, u"MoreButtons"_s, 60);
    c.buttons = MakeStrip(window, ButtonStrip::Kind::Transport, u"Buttons"_s, 3750);
    c.markLabel = new MarkLabel(window);

    c.captionBox = new QLineEdit(window);
    c.captionBox->setObjectName(u"EDLCaption"_s);
    c.captionBox->setGeometry(PxRect(2145, 1125, 2535, 285));
    c.captionBox->setFrame(false); // Shape3 and Shape4 draw its sunken frame
    // The box holds what Store will store: one line, no longer than an entry can keep.
    c.captionBox->setValidator(new CaptionValidator(c.captionBox));
    c.captionBox->setEnabled(false);

    c.list = new EditListView(window);
    c.list->setObjectName(u"EDL"_s);
    c.list->setGeometry(PxRect(60, 1500, 4620, 1590));
    c.list->setFrameShape(QFrame::NoFrame); // Shape5 and Shape6 draw its sunken frame
    c.list->setSelectionMode(QAbstractItemView::SingleSelection);
    c.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.list->setUniformItemSizes(true);
    c.list->setEnabled(false);

    c.butStore = MakeButton(window, u"butStore"_s, u"&Store"_s, PxRect(4755, 1110, 750, 315));
    c.butPlay = MakeButton(window, u"butPlay"_s, u"&Play"_s, PxRect(4755, 1500, 750, 855));
    c.butDelete = MakeButton(window, u"butDelete"_s, u"&Delete"_s, PxRect(4755, 2415, 750, 315));
    c.butClear = MakeButton(window, u"butClear"_s, u"&Clear"_s, PxRect(4755, 2790, 750, 315));
    c.butPlay->setDefault(true);

    // Every control takes the mouse itself, as controls do: a release over one, whichever
    // button, never reaches the free surface that opens the popup menu.
    for (QWidget* control : window->findChildren<QWidget*>())
        control->setAttribute(Qt::WA_NoMousePropagation);
    return c;
}

void WindowControls::SetEditControlsEnabled(bool enabled) const
{
    for (QWidget* control : std::initializer_list<QWidget*>{captionBox, list, butStore, butPlay,
                                                            butDelete, butClear})
        control->setEnabled(enabled);
}

} // namespace tw
