#pragma once
// Internal: one hive file, shared by every process. Writers lock the file beside it (".lock"), remove what
// killed writers left, re-read the hive, apply their change and replace the file atomically;
// readers reload it whenever it changed.
// A file that cannot be parsed is reported on stderr, reads as empty and is never written.
#include "registry/HiveData.h"

#include <functional>
#include <memory>
#include <mutex>

class HiveStore {
public:
    // The process-wide store of a hive file.
    static HiveStore& For(const std::string& file);

    explicit HiveStore(std::string file);
    ~HiveStore();
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    // Runs read with the current content; null when the file cannot be parsed.
    void Read(const std::function<void(const HiveData*)>& read);

    // Runs change on the current content under the lock and stores the result when change returns
    // ERROR_SUCCESS and set changed. Returns change's result, ERROR_BADDB for an unparseable file
    // or ERROR_ACCESS_DENIED when the file cannot be written.
    LONG Modify(const std::function<LONG(HiveData&, bool& changed)>& change);

    // Creates the file when it is missing.
    LONG EnsureExists();

    // Why the file cannot be parsed or read; "" when it reads (or is missing).
    std::string Fault();

private:
    void Refresh(bool force);
    LONG Store(HiveData&& hive);

    std::string file_;
    std::mutex mutex_;
    int fd_ = -1; // the file last read, held open so its identity stays unique
    bool missing_ = true;
    std::unique_ptr<HiveData> data_; // null when the file cannot be parsed
    std::string fault_;              // why data is null
};
