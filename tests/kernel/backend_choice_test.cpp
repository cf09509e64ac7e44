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
using platform::BackendKind;

TEST(BackendChoice, FollowsTheEnvironment) {
  struct Case {
    const char* forced;
    const char* waylandDisplay;
    const char* hackWindow;
    bool preview;
    BackendKind expected;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, BackendKind::X11, "no Wayland session"},
      {nullptr, "wayland-0", nullptr, false, BackendKind::Wayland, "a Wayland session"},
      {nullptr, "", nullptr, false, BackendKind::X11, "an empty WAYLAND_DISPLAY is no session"},
      {"x11", "wayland-0", nullptr, false, BackendKind::X11,
       "forced X11 in a Wayland session (XWayland)"},
      {"wayland", nullptr, nullptr, false, BackendKind::Wayland, "forced Wayland"},
      {"wayland", nullptr, "0x400001", true, BackendKind::Wayland,
       "forced Wayland wins over X windows"},
      {nullptr, "wayland-0", nullptr, true, BackendKind::X11, "a preview's parent is an X window"},
      {nullptr, "wayland-0", "0x400001", false, BackendKind::X11,
       "xscreensaver's window is an X window"},
      {nullptr, "wayland-0", "", false, BackendKind::Wayland,
       "an empty XSCREENSAVER_WINDOW names none"},
      {"gtk", "wayland-0", nullptr, false, BackendKind::Wayland, "an unknown name is ignored"},
      {"", nullptr, nullptr, false, BackendKind::X11, "an empty name is ignored"},
  };
  for (const Case& c : cases) {
    BackendEnvironment environment;
    environment.forced = c.forced;
    environment.waylandDisplay = c.waylandDisplay;
    environment.hackWindow = c.hackWindow;
    environment.previewSwitch = c.preview;
    EXPECT_EQ(platform::ChooseBackend(environment), c.expected) << c.why;
  }
}

// Runs the binary with exactly these variables (and no display of either kind).
restest::Outcome RunBinary(std::vector<const char*> variables,
                           const std::vector<const char*>& arguments) {
  variables.push_back("XDG_RUNTIME_DIR=/nonexistent-brovelin-runtime");
  return restest::RunBinary(arguments, &variables);
}

TEST(BackendChoice, WhatTheBinarySaysWithoutItsDisplay) {
  struct Case {
    std::vector<const char*> variables;
    std::vector<const char*> arguments;
    const char* message;  // the one line on stderr
    const char* why;
  };
  const char* noCompositor = "WAYLAND_DISPLAY=brovelin-test-no-such-compositor";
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
    EXPECT_EQ(outcome.errors, c.message) << c.why;
  }
}

}  // namespace
