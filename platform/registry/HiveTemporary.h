#pragma once
// Internal: the temporaries of a hive's writers ("<hive>.tmp.<pid>.<n>", see base/AtomicFile.h).
#include <string>

// Removes the temporaries of the hive's writers that were stopped in the middle of a write. Only
// call it with the hive's lock held: then no writer of the hive is at work.
void RemoveStaleTemporaries(const std::string& hiveFile);
