/*
 * binary_exit_test.cpp: the real executable's exit status for switches it
 * refuses.  It runs without a display, since a refused switch opens nothing.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;     // the exit status, or -1 when it did not exit
  std::string errors;  // what it wrote on stderr
};

// The brovelin binary started with these arguments and no display.
Outcome RunBinary(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), BROVELIN_BINARY);
  arguments.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    setenv("DISPLAY", "", 1);
    unsetenv("XSCREENSAVER_WINDOW");
    execv(BROVELIN_BINARY, const_cast<char* const*>(arguments.data()));
    _exit(127);
  }
  close(pipeFds[1]);
  Outcome outcome;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    outcome.errors.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  return outcome;
}

int ExitStatusOf(std::vector<const char*> arguments) {
  return RunBinary(std::move(arguments)).status;
}

TEST(BinaryExitStatus, RefusedSwitchesExitWith255) {
  const std::vector<std::vector<const char*>> refused = {
      {"/x"},       // unknown letter
      {"/p"},       // preview without a window
      {"/p:1234"},  // the colon stops the number: 0
      {"/\ts"},     // a tab in the deciding position
      {"/a", "5"},  // change password outside the 9x family
  };
  for (const auto& arguments : refused) {
    SCOPED_TRACE(arguments[0]);
    EXPECT_EQ(ExitStatusOf(arguments), 255);
  }
}

}  // namespace

namespace {

// A refused switch names every switch and option in one line; a preview
// without a window says so in one line.
TEST(BinaryExitStatus, SaysWhyInOneLine) {
  const std::string usage =
      "usage: brovelin [/s | /p WINDOW | /c[:WINDOW]] [-hands hexagonal|quadrilateral] "
      "[-balls | -no-balls] [-low-priority | -normal-priority] [-fps] [-scale 1|2|3|4] [-window-id "
      "ID]\n";
  const struct {
    std::vector<const char*> arguments;
    std::string errors;
  } cases[] = {
      {{"--help"}, usage},
      {{"-h"}, usage},
      {{"/x"}, usage},
      {{"-fps", "-s"}, usage},
      {{"/p"}, "brovelin: /p takes the decimal id of the window to draw into\n"},
      {{"/p:1234"}, "brovelin: /p takes the decimal id of the window to draw into\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const Outcome outcome = RunBinary(c.arguments);
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

}  // namespace
