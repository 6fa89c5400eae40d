#pragma once
// The new content of a hive on its way to replace the file: "<hive>.tmp.<pid>.<n>" beside the hive,
// a file this writer made itself (never an existing file or a link). Written and synced, then
// renamed over the hive; a temporary that is not renamed is removed when the object goes.
#include <string>

class HiveTemporary {
public:
    // Creates the file; Ready() tells whether that worked (a failure is reported on stderr).
    explicit HiveTemporary(const std::string& hiveFile);
    ~HiveTemporary();
    HiveTemporary(const HiveTemporary&) = delete;
    HiveTemporary& operator=(const HiveTemporary&) = delete;

    bool Ready() const { return fd >= 0; }
    // Writes the whole text and syncs it to the disk.
    bool Write(const std::string& text);
    // Renames the file over the hive and syncs the folder.
    bool ReplaceHive();
    // The descriptor of the file, now the hive, for the caller to keep; -1 before ReplaceHive.
    int TakeDescriptor();

private:
    std::string hive, name;
    int fd = -1;
    bool created = false, renamed = false;
};

// Removes the temporaries of the hive's writers that were stopped in the middle of a write. Only
// call it with the hive's lock held: then no writer of the hive is at work.
void RemoveStaleTemporaries(const std::string& hiveFile);
