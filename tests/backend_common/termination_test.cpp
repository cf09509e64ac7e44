/*
 * termination_test: SIGTERM as the display backends handle it, in a child
 * process of its own, with no display: a wait on the server (here a pipe
 * that never speaks) ends at once, and a process stuck where nothing
 * watches the pipe (as inside an Xlib round trip) is ended by the grace
 * timer.  Either way it ends as SIGTERM's default action would, within the
 * second a hack is allowed.
 */
#include "platform/backend/common/termination.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

namespace {

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

struct Ending {
  bool bySigterm = false;
  long afterMs = -1;  // from the signal to the end
};

// Runs stuck() in a child that has the handler installed, sends it SIGTERM
// once it is stuck, and waits (up to 3 s) for its end.
Ending SigtermWhile(const std::function<void(int quietFd)>& stuck) {
  int quiet[2], ready[2];
  if (pipe(quiet) != 0 || pipe(ready) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    platform::InstallTerminationHandler();
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    stuck(quiet[0]);
    _exit(3);  // stuck() never returns on its own
  }
  char byte = 0;
  if (read(ready[0], &byte, 1) != 1) return {};
  usleep(50 * 1000);  // into stuck()
  const long sent = NowMs();
  kill(child, SIGTERM);
  Ending ending;
  int status = 0;
  for (long waited = 0; waited < 3000; waited = NowMs() - sent) {
    if (waitpid(child, &status, WNOHANG) == child) {
      ending.afterMs = NowMs() - sent;
      ending.bySigterm = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
      break;
    }
    usleep(5 * 1000);
  }
  if (ending.afterMs < 0) kill(child, SIGKILL), waitpid(child, &status, 0);
  for (int fd : {quiet[0], quiet[1], ready[0], ready[1]}) close(fd);
  return ending;
}

TEST(BackendTermination, AWaitOnTheServerEndsAtOnce) {
  const Ending ending = SigtermWhile([](int quietFd) {
    for (;;) platform::PollOrEnd(quietFd, POLLIN, -1);
  });
  EXPECT_TRUE(ending.bySigterm);
  EXPECT_GE(ending.afterMs, 0) << "still running 3 s after SIGTERM";
  EXPECT_LT(ending.afterMs, 240) << "the wait did not end before the grace (250 ms) would have";
}

// A wait that retries on EINTR and watches nothing of ours, as Xlib's does.
TEST(BackendTermination, AProcessStuckElsewhereEndsAfterTheGrace) {
  const Ending ending = SigtermWhile([](int quietFd) {
    for (;;) {
      pollfd fd = {quietFd, POLLIN, 0};
      poll(&fd, 1, -1);
    }
  });
  EXPECT_TRUE(ending.bySigterm);
  EXPECT_GE(ending.afterMs, 0) << "still running 3 s after SIGTERM";
  EXPECT_LT(ending.afterMs, 1000);
}

}  // namespace
