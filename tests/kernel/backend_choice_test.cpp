/*
 * backend_choice_test.cpp: which backend the product picks from its
 * environment, and what the real binary then says when the backend it needs
 * cannot be had (no X11 display for a preview, no compositor for Wayland).
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "tests/common/processes.h"

namespace {

using platform::BackendEnvironment;

// The name of the product's backend for these variables and this command line.
std::string Chosen(std::vector<const char*> variables, const char* arguments) {
  // The backend environment carries a bare pointer with no count, so a null entry marks the end of
  // the list. The vector is taken by value, which lets the terminator go on a copy and leaves the
  // caller's row as it was.
  variables.push_back(nullptr);
  BackendEnvironment environment;
  // Taken only after the push_back above, which may move the vector's storage and leave an earlier
  // pointer dangling.
  environment.variables = variables.data();
  environment.arguments = arguments;
  return platform::ChooseBackend(platform::ProductBackends(), environment).name;
}

// The rows pin an order of precedence: a non-empty BROVELIN_BACKEND first, then an X window named
// by the arguments or by XSCREENSAVER_WINDOW, then a non-empty WAYLAND_DISPLAY, and x11 when none
// of these applies. For example, session alone gives wayland, adding hack turns it to x11, and a
// forced wayland beats hack again.
TEST(BackendChoice, FollowsTheEnvironment) {
  struct Case {
    std::vector<const char*> variables;
    const char* arguments;
    const char* expected;
    const char* why;
  };
  const char* session = "WAYLAND_DISPLAY=wayland-0";
  // 0x400001 is 4194305, the same window id that the /p and -l rows give in decimal.
  const char* hack = "XSCREENSAVER_WINDOW=0x400001";
  const Case cases[] = {
      {{}, " /s", "x11", "no Wayland session"},
      {{session}, " /s", "wayland", "a Wayland session"},
      {{"WAYLAND_DISPLAY="}, " /s", "x11", "an empty WAYLAND_DISPLAY is no session"},
      {{"BROVELIN_BACKEND=x11", session},
       " /s",
       "x11",
       "forced X11 in a Wayland session (XWayland)"},
      {{"BROVELIN_BACKEND=wayland"}, " /s", "wayland", "forced Wayland"},
      {{"BROVELIN_BACKEND=wayland", hack},
       " /p 4194305",
       "wayland",
       "forced Wayland wins over X windows"},
      {{session}, " /p 4194305", "x11", "a preview's parent is an X window"},
      {{session}, " -l 4194305", "x11", "so is the -l form's"},
      {{session}, " -root -window-id 0x400001", "x11", "-window-id names an X window"},
      {{session, hack}, "", "x11", "xscreensaver's window is an X window"},
      {{session, "XSCREENSAVER_WINDOW="}, "", "wayland", "an empty XSCREENSAVER_WINDOW names none"},
      {{"BROVELIN_BACKEND=", session}, " /s", "wayland", "an empty name is ignored"},
      {{"WAYLAND_DISPLAYS=x", "XWAYLAND_DISPLAY=wayland-0"},
       " /s",
       "x11",
       "only the variable itself counts, not one its name begins or ends"},
  };
  for (const Case& c : cases) EXPECT_EQ(Chosen(c.variables, c.arguments), c.expected) << c.why;
}

// The capture has to start before the choice is made, since the complaint is printed during it.
// With a session present the ignored name must lead to wayland, so falling straight back to x11
// would fail here.
TEST(BackendChoice, AnUnknownNameIsSaidAndIgnored) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Chosen({"BROVELIN_BACKEND=gtk", "WAYLAND_DISPLAY=wayland-0"}, " /s"), "wayland");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "brovelin: BROVELIN_BACKEND \"gtk\" is none of wayland, x11\n");
}

// Runs the binary with exactly these variables (and no display of either kind).
restest::Outcome RunBinary(std::vector<const char*> variables,
                           const std::vector<const char*>& arguments) {
  // A relative WAYLAND_DISPLAY is looked up inside this directory, so pointing it at a missing one
  // keeps a compositor on the test machine from being reached. No row sets DISPLAY, hence the
  // empty name in the X11 message.
  variables.push_back("XDG_RUNTIME_DIR=/nonexistent-brovelin-runtime");
  return restest::RunBinary(arguments, &variables);
}

// The backend is not visible from outside the process, so the error text shows which one was
// tried.
TEST(BackendChoice, WhatTheBinarySaysWithoutItsDisplay) {
  struct Case {
    std::vector<const char*> variables;
    std::vector<const char*> arguments;
    const char* message;  // the one line on stderr
    const char* why;
  };
  // The Wayland row below expects this name quoted back in its message, so the two must change
  // together.
  const char* noCompositor = "WAYLAND_DISPLAY=brovelin-test-no-such-compositor";
  // In the forced Wayland preview no compositor exists either, yet the message expected is the one
  // about the X11 window, not the failed connection.
  const Case cases[] = {
      {{noCompositor},
       {"/p", "4194305"},
       "brovelin: cannot open display \"\"\n",
       "a preview in a Wayland session needs X11, which is not there"},
      {{noCompositor, "XSCREENSAVER_WINDOW=0x400001"},
       {"/s"},
       "brovelin: cannot open display \"\"\n",
       "xscreensaver's hack needs X11 too"},
      {{noCompositor},
       {"/s"},
       "brovelin: cannot connect to Wayland display \"brovelin-test-no-such-compositor\"\n",
       "the saver in a Wayland session goes to the compositor"},
      {{noCompositor, "BROVELIN_BACKEND=x11"},
       {"/s"},
       "brovelin: cannot open display \"\"\n",
       "forced X11"},
      {{"BROVELIN_BACKEND=wayland", noCompositor},
       {"/p", "4194305"},
       "brovelin: window 4194305 is an X11 window, and there is no X11 display here\n",
       "forced Wayland cannot reach a preview's parent"},
      {{}, {"/c"}, "brovelin: cannot open display \"\"\n", "no session at all: X11"},
  };
  for (const Case& c : cases) {
    const restest::Outcome outcome = RunBinary(c.variables, c.arguments);
    EXPECT_EQ(outcome.status, 1) << c.why;
    // Compares the whole of stderr, so an extra warning line fails the row too.
    EXPECT_EQ(outcome.errors, c.message) << c.why;
  }
}

}  // namespace
