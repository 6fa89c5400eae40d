#pragma once
// A file written through a temporary file in its folder, renamed over the file once complete:
// a reader sees the old file or the whole new one. The temporary file is made exclusively and never
// through a link; a link at the file's place is replaced, its target left alone.
#include <string>
#include <string_view>

class AtomicFile {
public:
    // Creates the temporary file. Raises std::runtime_error naming what failed.
    explicit AtomicFile(const std::string& path);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view data);
    // Flushes the temporary file to disk and renames it to the file's name.
    void Commit();

private:
    std::string path_, folder_, temp_;
    int fd_ = -1;
};
