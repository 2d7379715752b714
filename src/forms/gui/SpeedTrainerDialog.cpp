/*
 * Asks for the four numbers of a speed ladder in a modal dialog and returns them, or nothing when
 * it is not accepted. Field makes each spin box with its limits, and the values are read back once
 * the dialog has closed.
 */
#include "forms/gui/SpeedTrainerDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "device/CdDevice.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The range is set before the value, because a new spin box ends at 99 and would cut a higher
// value. A suggestion outside the range moves to the nearest limit: a step of 60 becomes 50.
QSpinBox* Field(QWidget* parent, const QString& name, int low, int high, int value, const QString& suffix)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

std::optional<SpeedLadder> AskSpeedLadder(QWidget* parent, const SpeedLadder& suggested)
{
    QDialog dialog(parent);
    dialog.setObjectName(u"dlgSpeedTrainer"_s);
    dialog.setWindowTitle(u"Speed Trainer"_s);
    auto* form = new QFormLayout(&dialog);
    auto* intro = new QLabel(u"While a passage loops, the speed rises by a step after every few passes "
                             "until it reaches the target, then the loop goes on at the target."_s, &dialog);
    intro->setWordWrap(true);
    form->addRow(intro);
    QSpinBox* from = Field(&dialog, u"spnFrom"_s, CdDevice::SpeedMin, CdDevice::SpeedMax, suggested.From, u" %"_s);
    QSpinBox* to = Field(&dialog, u"spnTo"_s, CdDevice::SpeedMin, CdDevice::SpeedMax, suggested.To, u" %"_s);
    QSpinBox* step = Field(&dialog, u"spnStep"_s, 1, 50, suggested.Step, u" %"_s);
    QSpinBox* every = Field(&dialog, u"spnEvery"_s, 1, 50, suggested.Every, QString());
    form->addRow(u"&Start at:"_s, from);
    form->addRow(u"&Target:"_s, to);
    form->addRow(u"S&tep:"_s, step);
    form->addRow(u"&Repeats at each speed:"_s, every);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(u"Start"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancel, Escape and closing the window all end here without a ladder.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The order start, target, step, repeats must match the order of SpeedLadder's fields. The
    // boxes belong to the dialog, which lives until this returns.
    return SpeedLadder{from->value(), to->value(), step->value(), every->value()};
}

} // namespace tw
