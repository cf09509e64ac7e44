/*
 * x11_signals.cpp: the self-pipe that turns SIGTERM into a readable file
 * descriptor for the event wait.
 */
#include "platform/backend/x11/x11_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform::x11 {

namespace {

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gTerminate = 0;

void OnTerminate(int) {
  gTerminate = 1;
  if (gPipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(gPipe[1], &byte, 1);  // a full pipe already wakes the wait
    (void)ignored;
  }
}

}  // namespace

void InstallTerminationHandler() {
  if (gPipe[0] >= 0) return;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

bool TerminationRequested() { return gTerminate != 0; }

int TerminationFd() { return gPipe[0]; }

}  // namespace platform::x11
