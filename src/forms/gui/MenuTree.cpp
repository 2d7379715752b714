#include "forms/gui/MenuTree.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace tw {

MenuTree::MenuTree(QWidget* owner, std::span<const int> speedSteps)
    : QObject(owner), m_menu(new QMenu(owner))
{
    m_menu->setObjectName(u"mnuMain"_s);
    m_toc = m_menu->addAction(u"Copy &TOC"_s);
    m_toc->setObjectName(u"mnuTOC"_s);
    m_edl = m_menu->addAction(u"Copy &EDL"_s);
    m_edl->setObjectName(u"mnuEDL"_s);
    m_null = m_menu->addSeparator();
    m_null->setObjectName(u"mnuNull"_s);
    m_onTop = m_menu->addAction(u"Stay On Top"_s);
    m_onTop->setObjectName(u"mnuOnTop"_s);
    m_onTop->setCheckable(true);
    m_onTop->setChecked(false);
    m_labels = m_menu->addSeparator();
    m_labels->setObjectName(u"mnuLabels"_s);
    m_export = m_menu->addAction(u"Export Edit List\u2026"_s);
    m_export->setObjectName(u"mnuExportLabels"_s);
    m_import = m_menu->addAction(u"Import Edit List\u2026"_s);
    m_import->setObjectName(u"mnuImportLabels"_s);
    SetLabelCommandsEnabled(false);
    connect(m_export, &QAction::triggered, this, &MenuTree::ExportLabelsChosen);
    connect(m_import, &QAction::triggered, this, &MenuTree::ImportLabelsChosen);

    m_menu->addSeparator()->setObjectName(u"mnuSpeedLine"_s);
    m_speed = m_menu->addMenu(u"Speed"_s);
    m_speed->setObjectName(u"mnuSpeed"_s);
    m_speedSteps = new QActionGroup(this);
    m_speedSteps->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int percent : speedSteps) {
        const QString text = percent == 100 ? u"100% (normal)"_s : QString::number(percent) + u'%';
        QAction* step = m_speed->addAction(text);
        step->setObjectName(u"mnuSpeed%1"_s.arg(percent));
        step->setCheckable(true);
        step->setData(percent);
        m_speedSteps->addAction(step);
        connect(step, &QAction::triggered, this, [this, percent] { Q_EMIT SpeedChosen(percent); });
    }

    connect(m_toc, &QAction::triggered, this, &MenuTree::TOCChosen);
    connect(m_edl, &QAction::triggered, this, &MenuTree::EDLChosen);
    connect(m_onTop, &QAction::triggered, this, [this](bool checkedNow) {
        // A checkable action flips its own mark before it reports the choice; the core reads
        // the mark as it was and sets it afterwards, so the flip is undone here first.
        const QSignalBlocker block(m_onTop);
        m_onTop->setChecked(!checkedNow);
        Q_EMIT OnTopChosen();
    });
}

void MenuTree::PopUp(QPoint screenPx)
{
    m_menu->exec(screenPx);
}

bool MenuTree::OnTopChecked() const
{
    return m_onTop->isChecked();
}

void MenuTree::SetLabelCommandsEnabled(bool enabled)
{
    m_export->setEnabled(enabled);
    m_import->setEnabled(enabled);
}

void MenuTree::SetSpeedChecked(int percent)
{
    for (QAction* step : m_speedSteps->actions())
        step->setChecked(step->data().toInt() == percent);
}

void MenuTree::SetOnTopChecked(bool checked)
{
    m_onTop->setChecked(checked);
}

} // namespace tw
