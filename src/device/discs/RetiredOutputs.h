#pragma once
// The engine's outputs on their way out. An output is never destroyed in the middle of an engine
// operation, whose caller may be one of its own callbacks or a handler that runs while another
// output closes: it is detached (it takes no more samples) and destroyed from the event loop,
// when the engine is whole again and any call into it is safe.

#include <functional>
#include <memory>
#include <vector>

#include "device/discs/AudioOutput.h"

class QObject;

namespace tw {

class RetiredOutputs {
public:
    // The destroying runs from context's event loop; afterwards done is called (the engine opens
    // a sound output it was waiting to open).
    RetiredOutputs(QObject* context, std::function<void()> done);

    void Retire(std::unique_ptr<AudioOutput> output);
    // Destroys every retired output now, then calls done. Not from inside itself: an output
    // retired by a call from inside a nested loop of this one is taken by this loop.
    void Reap();
    // For the engine's end: destroys last and every retired output, each detached first, and
    // calls done no more.
    void CloseAll(std::unique_ptr<AudioOutput> last);

    bool Empty() const { return m_retired.empty(); }
    // An output is being closed, or the engine is ending.
    bool Closing() const { return m_closing; }

private:
    QObject* m_context;
    std::function<void()> m_done;
    std::vector<std::unique_ptr<AudioOutput>> m_retired; // stopped, waiting to be destroyed
    bool m_reapPending = false;
    bool m_closing = false;
};

} // namespace tw
