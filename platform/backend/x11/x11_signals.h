/*
 * x11_signals.h: SIGTERM for the X11 backend.  xscreensaver stops its hacks
 * with SIGTERM; the handler only writes to a pipe that the event wait
 * watches, so the wait returns at once and the process ends cleanly there.
 */
#pragma once

namespace platform::x11 {

void InstallTerminationHandler();  // idempotent
bool TerminationRequested();       // SIGTERM has arrived
int TerminationFd();               // readable once SIGTERM has arrived; -1 before installing

}  // namespace platform::x11
