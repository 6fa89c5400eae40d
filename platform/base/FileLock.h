#pragma once
// FileLock: an exclusive flock on a lock file, held until the object goes (closing the file
// releases it). The file is made (0600) when it is missing and never opened through a link at its
// name. A file that cannot be opened or locked raises Exception "cannot open the lock FILE: cause"
// or "cannot lock FILE: cause".
#include "base/AnsiString.h"
#include "base/Export.h"

#include <chrono>
#include <functional>

class TW_API FileLock {
public:
    // Waits until the lock is held. When another holds it, waiting() (if given) is called first.
    explicit FileLock(const AnsiString& path, const std::function<void()>& waiting = {});
    // Tries until the lock is held or `bound` has gone by, calling pause() between the tries (it
    // waits a little: sleeps, or serves the caller's events); Held() tells which came first.
    FileLock(const AnsiString& path, std::chrono::milliseconds bound, const std::function<void()>& pause);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return held_; }

private:
    struct OpenOnly {};
    FileLock(OpenOnly, const AnsiString& path);
    [[noreturn]] void Fail(int error) const;

    AnsiString path_;
    int fd_ = -1;
    bool held_ = false;
};
