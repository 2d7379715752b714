/*
 * Takes an exclusive flock() on a folder by polling: each try is non-blocking, with a 5 ms sleep
 * between tries, so the wait can end at waitMs. The destructor closes the descriptor, which
 * releases the lock.
 */
#include "files/FolderLock.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tw {

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<> FolderLock::Acquire(const QString& folder, int waitMs)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return {};
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return {};
        // Checked after a try, so a waitMs of 0 still makes one attempt.
        if (waited.elapsed() >= waitMs)
            return Failure(u"another process has been saving it for more than %1 ms (it holds the lock "
                           u"on the folder \"%2\"); try again"_s.arg(waitMs).arg(folder));
        ::usleep(5000);
    }
}

} // namespace tw
