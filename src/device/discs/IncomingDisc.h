#pragma once
// The disc on its way into the drive: read on the worker (a physical drive can take seconds) or
// opened already, and shown only once a gap has passed, as an exchanged disc is away for a
// moment. An empty drive is looked at again on a clock of its own, so a disc put in is found.

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QString>

#include "device/discs/DiscSource.h"

namespace tw {

class DriveWorker;
struct PendingDisc;

class IncomingDisc {
public:
    static constexpr int RetryMs = 2000; // an empty drive is looked at this often

    // What came in: the disc, or why there is none. quiet: the drive looked by itself, and a
    // reason already given is not written to standard error again.
    struct Arrival {
        OpenedDisc Opened;
        bool Quiet = false;
    };

    IncomingDisc();
    ~IncomingDisc();

    // Reads the disc at path on worker, to be shown no sooner than gapMs from now.
    void Read(const QString& path, const std::function<OpenedDisc(const QString&)>& read,
              DriveWorker& worker, int gapMs, bool quiet);
    // A disc opened already, to be shown gapMs from now.
    void Hold(OpenedDisc opened, int gapMs);
    // The disc has been read and its gap has passed.
    bool Arrived() const;
    // Once it has arrived, the disc. A disc that could not be read starts the clock of the next
    // look.
    Arrival TakeArrival();
    // No disc is on its way any more (taken out, the tray opened); one being read is dropped.
    void Drop() { m_pending.reset(); }

    bool Waiting() const { return m_pending != nullptr; }
    // The last reading found no disc long enough ago to look again (or none was made yet).
    bool TimeToLookAgain() const { return MsToLookAgain() == 0; }
    // How long until then; 0 once it is time.
    int MsToLookAgain() const;

private:
    void Expect(std::shared_ptr<PendingDisc> pending, int gapMs, bool quiet);

    std::shared_ptr<PendingDisc> m_pending;
    QElapsedTimer m_clock; // since the disc was asked for
    int m_gapMs = 0;
    bool m_quiet = false;
    QElapsedTimer m_retryClock; // since the last reading found no disc
};

} // namespace tw
