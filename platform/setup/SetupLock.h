#pragma once
// The lock of a machine: an exclusive flock on $ROOT/.setup.lock, held while tonwick-setup works on
// the root, so that runs on one root at once take their turns.
#include "base/AnsiString.h"

class SetupLock {
public:
    // Waits until the lock is held. Raises Exception naming the lock file when it cannot be opened
    // (a link there is never followed) or locked.
    explicit SetupLock(const AnsiString& root);
    ~SetupLock();
    SetupLock(const SetupLock&) = delete;
    SetupLock& operator=(const SetupLock&) = delete;

private:
    int fd_ = -1;
};
