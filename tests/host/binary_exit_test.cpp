/*
 * binary_exit_test.cpp: the real executable's exit status for switches it
 * refuses.  It runs without a display, since a refused switch opens nothing.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// The exit status of the brovelin binary started with these arguments, or -1.
int ExitStatusOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), BROVELIN_BINARY);
  arguments.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", "", 1);
    unsetenv("XSCREENSAVER_WINDOW");
    execv(BROVELIN_BINARY, const_cast<char* const*>(arguments.data()));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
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
