#pragma once
// The local socket an office listens on for a pipe name, and the checks that make sure it is the
// office of this machine: the office's runtime puts the socket into a folder every user can write
// to, so whatever answers there is taken only when it is a socket (not a link) owned by this user,
// and when the process listening on it runs as this user inside the office's own session.
#include "base/AnsiString.h"

#include <sys/types.h>

// Where the office's runtime puts the socket of the pipe `pipeName`.
AnsiString OfficeSocketPath(const AnsiString& pipeName);

struct OfficeSocketAnswer {
    int fd = -1;          // connected and checked; the caller owns it
    bool refused = false; // something answered that is not the office of this machine
    AnsiString why;       // why nothing was connected
};

// Connects to the socket of `pipeName` and checks it and its peer; `officeSession` is the session
// the office leads (its recorded process id).
OfficeSocketAnswer ConnectOfficeSocket(const AnsiString& pipeName, pid_t officeSession);

// Removes the socket of `pipeName` when it is a socket of this user's, left by an office that was ended.
void RemoveOfficeSocket(const AnsiString& pipeName);
