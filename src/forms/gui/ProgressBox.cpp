#include "forms/gui/ProgressBox.h"

#include <algorithm>
#include <utility>

#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace tw {

ProgressBox::~ProgressBox()
{
    Close();
}

void ProgressBox::Open(const QString& title, const QString& text, std::function<void()> cancelled)
{
    Close();
    m_box = new QProgressDialog(text, u"Cancel"_s, 0, 1000, m_owner);
    m_box->setObjectName(u"progressBox"_s);
    m_box->setWindowTitle(title);
    m_box->setWindowModality(Qt::NonModal);
    m_box->setMinimumDuration(ShowAfterMs);
    // Full is not done: the box stays until the work has ended and closes it. Cancel takes it
    // down at once; the work stops at its next chunk.
    m_box->setAutoReset(false);
    m_box->setAutoClose(false);
    m_box->setValue(0);
    QObject::connect(m_box.data(), &QProgressDialog::canceled, m_box.data(),
                     [cancelled = std::move(cancelled)]() mutable {
                         if (cancelled)
                             std::exchange(cancelled, nullptr)();
                     });
}

void ProgressBox::Set(int permille)
{
    if (m_box && !m_box->wasCanceled())
        m_box->setValue(std::clamp(permille, 0, 1000));
}

void ProgressBox::Close()
{
    if (m_box)
        m_box->deleteLater();
    m_box.clear();
}

} // namespace tw
