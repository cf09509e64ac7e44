/*
 * termination.cpp: the self-pipe that turns SIGTERM into a readable file
 * descriptor for the waits on the server, and the grace timer that ends the
 * process when no wait notices it in time.
 */
#include "platform/backend/common/termination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// Long enough for the orderly end from any wait, well inside the second a
// hack is allowed.
constexpr long kGraceNs = 250L * 1000 * 1000;

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gTerminate = 0;
timer_t gGrace{};
bool gHaveGrace = false;

// Every call here is async-signal-safe.
void OnTerminate(int) {
  if (gTerminate) EndAsTerminated();  // the grace is over, or a second SIGTERM came
  gTerminate = 1;
  if (gPipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(gPipe[1], &byte, 1);  // a full pipe already wakes the wait
    (void)ignored;
  }
  if (gHaveGrace) {
    itimerspec grace{};
    grace.it_value.tv_nsec = kGraceNs;
    timer_settime(gGrace, 0, &grace, nullptr);
  }
}

// The grace timer sends SIGTERM once more.
void MakeGraceTimer() {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGTERM;
  gHaveGrace = timer_create(CLOCK_MONOTONIC, &event, &gGrace) == 0;
}

}  // namespace

void InstallTerminationHandler() {
  if (gPipe[0] >= 0) return;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
  MakeGraceTimer();
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

bool TerminationRequested() { return gTerminate != 0; }

int TerminationFd() { return gPipe[0]; }

void EndAsTerminated() {
  signal(SIGTERM, SIG_DFL);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &term, nullptr);  // inside the handler SIGTERM is blocked
  raise(SIGTERM);
  _exit(128 + SIGTERM);
}

short PollOrEnd(int fd, short events, int timeoutMs) {
  pollfd fds[2] = {{fd, events, 0}, {gPipe[0], POLLIN, 0}};
  if (TerminationRequested()) EndAsTerminated();
  int ready = poll(fds, gPipe[0] >= 0 ? 2 : 1, timeoutMs);
  if (TerminationRequested()) EndAsTerminated();
  return ready > 0 ? fds[0].revents : 0;
}

}  // namespace platform
