/*
 * binary_exit_test.cpp: the real executable's exit status and its one line
 * on stderr for switches it refuses, and the usage that --help prints.  It
 * runs without a display, since a refused switch opens nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/processes.h"

namespace {

using restest::RunBinary;

// Each refusal is one line that names the switch as it was typed.
TEST(BinaryExitStatus, EachRefusalNamesItsSwitchInOneLine) {
  const struct {
    std::vector<const char*> arguments;
    std::string errors;
  } cases[] = {
      {{"/x"}, "brovelin: unknown switch \"/x\"; brovelin --help lists them\n"},
      {{"-fps", "-s"}, "brovelin: unknown switch \"-fps\"; brovelin --help lists them\n"},
      {{"/\ts"}, "brovelin: unknown switch \"/\"; brovelin --help lists them\n"},
      {{"/p"}, "brovelin: /p takes the decimal id of the window to draw into\n"},
      {{"/p:1234"}, "brovelin: /p takes the decimal id of the window to draw into\n"},
      {{"-L"}, "brovelin: -L takes the decimal id of the window to draw into\n"},
      {{"/a", "5"}, "brovelin: /a: there is no screen-saver password to change on this system\n"},
      {{"-A"}, "brovelin: -A: there is no screen-saver password to change on this system\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const restest::Outcome outcome = RunBinary(c.arguments);
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// --help and its kin print every switch and every option, a line each, and
// still end with the refused status.
TEST(BinaryExitStatus, HelpListsEverySwitchAndOption) {
  const std::vector<std::string> mentioned = {"/s ",
                                              "/p WINDOW",
                                              "/l is the same",
                                              "/c[:WINDOW]",
                                              "/a WINDOW",
                                              "-hands hexagonal|quadrilateral",
                                              "-balls ",
                                              "-no-balls",
                                              "-low-priority",
                                              "-normal-priority",
                                              "-fps ",
                                              "-scale 1|2|3|4",
                                              "-window-id ID"};
  for (const char* help : {"--help", "-h", "/?", "-HELP"}) {
    SCOPED_TRACE(help);
    const restest::Outcome outcome = RunBinary({help});
    EXPECT_EQ(outcome.status, 255);
    ASSERT_EQ(outcome.errors.rfind("usage: brovelin ", 0), 0u) << outcome.errors;
    for (const std::string& text : mentioned)
      EXPECT_NE(outcome.errors.find(text), std::string::npos) << text;
  }
}

}  // namespace
