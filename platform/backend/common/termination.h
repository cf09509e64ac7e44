/*
 * termination.h: SIGTERM for the display backends.  xscreensaver stops its
 * hacks with SIGTERM, and a hack must end promptly whatever the display does.  The
 * handler writes to a pipe that every wait on the server watches, so a wait
 * ends at once and the process ends there; should the process be stuck
 * inside Xlib instead (a round trip to a server that does not answer), a
 * short grace later the signal ends it as SIGTERM's default action would.
 */
#pragma once

namespace platform {

void InstallTerminationHandler();  // idempotent
bool TerminationRequested();       // SIGTERM has arrived
int TerminationFd();               // readable once SIGTERM has arrived; -1 before installing
// Ends the process as SIGTERM's default action does.  The server frees a
// closed connection's windows, grabs and colormaps itself, and our shared
// segments are marked for removal as soon as they are mapped, so nothing is
// left behind.
[[noreturn]] void EndAsTerminated();
// poll() on fd for events and on the SIGTERM pipe; ends the process when
// SIGTERM has arrived.  The revents of fd (0 on a timeout).
short PollOrEnd(int fd, short events, int timeoutMs);

}  // namespace platform
