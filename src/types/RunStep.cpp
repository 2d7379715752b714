#include "types/RunStep.h"

#include "types/Warn.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tw::detail {

namespace {
// The steps failing now, by name. Steps run on the UI thread; the lock is for the tests and
// for whoever runs a step elsewhere one day.
QMutex failingLock;
QSet<QByteArray> failing;
// Most of the time nothing fails: a step that succeeds then costs one load.
std::atomic<bool> anyFailing = false;
} // namespace

void StepFailed(const char* step, const char* why)
{
    {
        const QMutexLocker lock(&failingLock);
        const QByteArray name(step);
        if (failing.contains(name))
            return;
        failing.insert(name);
        anyFailing = true;
    }
    Warn(u"%1 failed: %2"_s.arg(QString::fromUtf8(step), QString::fromUtf8(why)));
}

void StepSucceeded(const char* step)
{
    if (!anyFailing.load(std::memory_order_relaxed))
        return;
    const QMutexLocker lock(&failingLock);
    failing.remove(QByteArray(step));
    anyFailing = !failing.isEmpty();
}

} // namespace tw::detail
