#include "forms/gui/MarkLabel.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>

#include "forms/gui/DesignUnits.h"
#include "forms/gui/MarkTimesEdit.h"

using namespace Qt::StringLiterals;

namespace tw {

MarkLabel::MarkLabel(QWidget* window)
    : m_label(new QLabel(u"[00] 00:00.0 - [00] 00:00.0"_s, window)), m_edit(new MarkTimesEdit(window))
{
    setParent(m_label);
    m_label->setObjectName(u"EDLTimes"_s);
    m_label->setGeometry(PxRect(105, 1170, 2040, 285));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setAutoFillBackground(true);
    m_label->installEventFilter(this);
    Fit();

    connect(m_edit, &MarkTimesEdit::Entered, this, [this](const QString& text) {
        Q_EMIT Raised(MarkTimesTyping{MarkTimesTyping::Step::Enter, text});
    });
    connect(m_edit, &MarkTimesEdit::Left, this,
            [this] { Q_EMIT Raised(MarkTimesTyping{MarkTimesTyping::Step::Leave, {}}); });
}

QLineEdit* MarkLabel::Edit() const
{
    return m_edit;
}

QString MarkLabel::Text() const
{
    return m_textPending ? m_nextText : m_label->text();
}

bool MarkLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT Raised(MarkTimesTyping{MarkTimesTyping::Step::Open, {}});
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MarkLabel::OpenEdit()
{
    // At the label's place and in its fitted font: the times stay where the user saw them.
    m_edit->Open(m_label->geometry(), m_label->font(), Text());
}

void MarkLabel::CloseEdit()
{
    m_edit->Close();
}

void MarkLabel::SetTextSoon(const QString& text)
{
    // Reading the table of contents sets the label up to three times (both marks, then the
    // table's own text), and without a disc every status pass reads it: the label takes the
    // last text once the event loop is back, and a text it already shows changes nothing, so
    // such a pass neither repaints nor refits it.
    m_nextText = text;
    if (m_textPending)
        return;
    // The text it shows already, with none other on its way: nothing to come back for.
    if (text == m_label->text())
        return;
    m_textPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_textPending = false;
        if (m_nextText == m_label->text())
            return;
        m_label->setText(m_nextText);
        Fit();
        // An open edit the user has not typed in follows the marks (a nudge while it is open).
        if (m_edit->IsOpen() && !m_edit->isModified()) {
            m_edit->setText(m_nextText);
            m_edit->selectAll();
        }
    }, Qt::QueuedConnection);
}

void MarkLabel::Fit()
{
    // The label was laid out for a narrow bitmap font; a wider desktop font is narrowed just
    // enough that both marks stay readable in the design width.
    // Font matching may switch to a condensed face on the way, so the width is measured at each
    // step rather than worked out from one measurement. That takes up to fifty font matches, so
    // the fit is kept per text for the window's font and the label's width.
    const QFont windowFont = m_label->parentWidget()->font();
    const QString shown = m_label->text();
    const double room = m_label->width() - 1;
    if (m_fitFont != windowFont || m_fitRoom != room) {
        m_fittedFonts.clear();
        m_fitFont = windowFont;
        m_fitRoom = room;
    }
    auto fitted = m_fittedFonts.constFind(shown);
    if (fitted == m_fittedFonts.cend()) {
        QFont narrow = windowFont;
        for (int stretch = 100; stretch > 50; --stretch) {
            narrow.setStretch(stretch);
            if (QFontMetricsF(narrow).horizontalAdvance(shown) <= room)
                break;
        }
        // Mark texts are few on one disc; a long session is not let to grow the table far.
        if (m_fittedFonts.size() >= 256)
            m_fittedFonts.clear();
        fitted = m_fittedFonts.insert(shown, narrow);
    }
    m_label->setFont(*fitted);
}

} // namespace tw
