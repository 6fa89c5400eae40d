#pragma once
// Internal: the lock of a hive's writers: an exclusive flock on the file beside the hive ("user.reg.lock"),
// held from construction to destruction, so that no failure inside a change can leave it held.
#include <string>

class HiveLock {
public:
    // Waits until the lock is held. A lock file that cannot be opened (or that is a link, which is
    // never followed) is reported on stderr and leaves the lock not held.
    explicit HiveLock(const std::string& hiveFile);
    ~HiveLock();
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};
