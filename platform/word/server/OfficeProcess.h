#pragma once
// The machine's office: one headless LibreOffice per root, with its profile under
// $TONWICK_ROOT/office/profile, listening on a pipe named after the root. It is started detached
// (a session of its own, its standard streams on /dev/null), so it outlives the process that
// started it; its process id is kept in $TONWICK_ROOT/office/soffice.pid.
#include "base/AnsiString.h"

struct OfficePlace {
    AnsiString folder;     // $TONWICK_ROOT/office
    AnsiString pipeName;   // "tonwick-<hash of the root>"
    AnsiString profileUrl; // file URL of folder + "/profile"
    AnsiString pidFile;    // folder + "/soffice.pid"

    // The place of the machine $TONWICK_ROOT.
    static OfficePlace OfMachine();
};

// The office's program ("soffice" on the search path, links resolved), or "" when none is installed.
AnsiString OfficeProgram();

// Starts the office of `place` with `program`, detached, and records its process id. Raises
// Exception naming what failed.
void StartOffice(const OfficePlace& place, const AnsiString& program);

// An exclusive lock on place.folder + "/start.lock": held while one process checks for the office
// and starts it, so that readers at once start one office. Raises Exception when it cannot be had.
class OfficeStartLock {
public:
    explicit OfficeStartLock(const OfficePlace& place);
    ~OfficeStartLock();
    OfficeStartLock(const OfficeStartLock&) = delete;
    OfficeStartLock& operator=(const OfficeStartLock&) = delete;

private:
    int fd = -1;
};
