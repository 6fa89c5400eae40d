#pragma once
// The machine's office: one headless LibreOffice per root, with its profile under
// $TONWICK_ROOT/office/profile. It listens on a pipe whose name has a random part, made anew at
// each start and kept in $TONWICK_ROOT/office/pipe (mode 0600), so nobody else can know it before
// the office holds it. It is started detached (a session of its own, its standard streams on
// /dev/null), so it outlives the process that started it; its process id is kept in
// $TONWICK_ROOT/office/soffice.pid. Its address space is limited, so a document that makes it
// grow without end ends it instead of the machine's memory.
#include "base/AnsiString.h"
#include "base/FileLock.h"

#include <sys/types.h>

struct OfficePlace {
    AnsiString folder;     // $TONWICK_ROOT/office
    AnsiString pipeFile;   // folder + "/pipe": the pipe name of the office last started
    AnsiString profileUrl; // file URL of folder + "/profile"
    AnsiString pidFile;    // folder + "/soffice.pid"

    // The place of the machine $TONWICK_ROOT.
    static OfficePlace OfMachine();
};

// The pipe name of the office last started ("tonwick-<32 hex digits>"), "" when none is recorded
// or the record is not a plain file of this user's.
AnsiString RecordedPipeName(const OfficePlace& place);

// The process id of the office last started (the leader of its session), 0 when none is recorded.
pid_t RecordedOfficePid(const OfficePlace& place);

// The office's address space limit in bytes.
constexpr unsigned long long OfficeAddressSpace = 4ULL << 30;

// The office's program ("soffice" on the search path, links resolved), or "" when none is installed.
AnsiString OfficeProgram();

// Starts the office of `place` with `program`, detached, on a new pipe name, and records the name
// and its process id; returns the name. Raises Exception naming what failed.
AnsiString StartOffice(const OfficePlace& place, const AnsiString& program);

// Whether the process `office` (not a child of this one) still runs.
bool OfficeLives(pid_t office);

// Ends the recorded office with its whole process group, without asking it, and waits a little
// for it to go; removes its socket and its records. For an office that does not answer.
void EndOffice(const OfficePlace& place);

// Waits for the exclusive lock on place.folder + "/start.lock": held while one process checks for
// the office and starts it, so that readers at once start one office. Raises Exception when it
// cannot be had.
FileLock LockOfficeStart(const OfficePlace& place);
