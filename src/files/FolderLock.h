#pragma once
// An advisory lock on a folder, held by every process that writes a file in it for as long as it
// re-reads, changes and replaces the file. The folder, not a lock file beside the file: the
// folder is there whenever the file is, and a lock file would be one more file left in the
// user's folder (and one more place a read-only folder makes writes fail). flock() locks belong
// to the open descriptor, so two windows in one process exclude each other as two processes do;
// the lock goes when the descriptor is closed, also when a process dies.

#include "types/Result.h"

#include <QString>

namespace tw {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on folder, waiting up to waitMs for another holder to let go. Fails only
    // when another process held it all that time. A folder that does not exist yet (nothing to
    // lock) or a file system that does not lock lets the write go on without the lock.
    Result<> Acquire(const QString& folder, int waitMs);
    // Whether Acquire took the lock.
    bool Held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace tw
