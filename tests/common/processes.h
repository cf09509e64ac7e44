/*
 * processes.h: what the tests that need a process of their own share: a
 * body run in a child, a child that has dropped root to nobody, and the
 * real brovelin binary run with given arguments and environment, its exit
 * status and its stderr read back.
 */
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace restest {

// Runs body in a child process and returns its exit status (-1 when it did
// not exit normally); the child never returns into the test.
inline int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr uid_t kNobody = 65534;  // Debian's unprivileged user and group
constexpr int kOutOfReach = 77;

// body's status in a child with no right to override file modes: the test's
// own user, or nobody when the tests run as root (who may write any file).
// kOutOfReach when that user cannot even reach folder (a private TMPDIR).
inline int AsNobody(const std::string& folder, const std::function<int()>& body) {
  return InChild([&] {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      return 1;
    if (access(folder.c_str(), X_OK) != 0) return kOutOfReach;
    return body();
  });
}

#ifdef BROVELIN_BINARY
struct Outcome {
  int status = -1;     // the exit status, or -1 when it did not exit
  std::string errors;  // what it wrote on stderr
};

// The brovelin binary run with these arguments; with environment, exactly
// those variables, else the test's own with no display of either kind.
inline Outcome RunBinary(const std::vector<const char*>& arguments,
                         const std::vector<const char*>* environment = nullptr) {
  std::vector<const char*> argv = {BROVELIN_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  std::vector<const char*> env;
  if (environment) {
    env = *environment;
    env.push_back(nullptr);
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    if (environment) {
      execve(BROVELIN_BINARY, const_cast<char* const*>(argv.data()),
             const_cast<char* const*>(env.data()));
    } else {
      setenv("DISPLAY", "", 1);
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("XSCREENSAVER_WINDOW");
      execv(BROVELIN_BINARY, const_cast<char* const*>(argv.data()));
    }
    _exit(127);
  }
  close(pipeFds[1]);
  Outcome outcome;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    outcome.errors.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  return outcome;
}
#endif

}  // namespace restest
