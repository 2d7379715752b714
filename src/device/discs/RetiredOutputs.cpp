#include "device/discs/RetiredOutputs.h"

#include <utility>

#include <QTimer>

namespace tw {

RetiredOutputs::RetiredOutputs(QObject* context, std::function<void()> done)
    : m_context(context), m_done(std::move(done))
{
}

void RetiredOutputs::Retire(std::unique_ptr<AudioOutput> output)
{
    if (!output)
        return;
    output->Detach();
    m_retired.push_back(std::move(output));
    if (!m_reapPending) {
        m_reapPending = true;
        QTimer::singleShot(0, m_context, [this] {
            m_reapPending = false;
            Reap();
        });
    }
}

void RetiredOutputs::Reap()
{
    if (m_closing)
        return;
    m_closing = true;
    while (!m_retired.empty()) {
        std::unique_ptr<AudioOutput> output = std::move(m_retired.back());
        m_retired.pop_back();
        output.reset();
    }
    m_closing = false;
    m_done();
}

void RetiredOutputs::CloseAll(std::unique_ptr<AudioOutput> last)
{
    // A pending Reap, or an open that fires while an output closes, leaves the outputs alone
    // (m_closing), and each output is taken off the list before it is closed, so none is closed
    // twice.
    m_closing = true;
    if (last)
        m_retired.push_back(std::move(last));
    while (!m_retired.empty()) {
        std::unique_ptr<AudioOutput> output = std::move(m_retired.back());
        m_retired.pop_back();
        output->Detach();
        output.reset();
    }
}

} // namespace tw
