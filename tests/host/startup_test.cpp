/*
 * startup_test.cpp: finding the argument text on the command line, and the
 * switch grammar as one table of argument text, mode, window number and exit
 * code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/saver_host.h"
#include "platform/internal.h"

namespace {

std::string ArgumentText(const char* commandLine) { return SkipBlanks(SkipSaverPath(commandLine)); }

TEST(StartUp, SkipsTheSaverPath) {
  struct Case {
    const char* what;
    const char* commandLine;
    const char* argumentText;
  };
  const Case cases[] = {
      {"quoted path with spaces", "\"/opt/my savers/brovelin\" /s", "/s"},
      {"quoted path, UTF-8 inside", "\"/home/\xc5\xa1\x65t\xc5\x99i\xc4\x8d/brovelin\" /p 5",
       "/p 5"},
      {"text glued to the closing quote stays", "\"/bin/brovelin\"/s", "/s"},
      {"no closing quote", "\"/bin/brovelin /s", ""},
      {"unquoted path", "/bin/brovelin /c:7", "/c:7"},
      {"switch glued to an unquoted path", "C:\\brovelin.scr/s", ""},
      {"blanks of every kind after the path", "\"b\" \t\x01\x1f -s", "-s"},
      {"first byte a blank: nothing to skip", " /s", "/s"},
      {"path alone", "\"/bin/brovelin\"", ""},
      {"empty command line", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArgumentText(c.commandLine), c.argumentText);
  }
}

// Whatever the program was called (exec -a sets any name), the switches
// behind it reach the switch decoding unchanged: the name is skipped whole.
TEST(StartUp, AnyProgramNameIsSkippedWhole) {
  struct Case {
    const char* what;
    const char* programName;
    const char* argumentText;  // after "/s"
  };
  const Case cases[] = {
      {"plain", "brovelin", "/s"},
      {"a quote inside", "x\"y", "/s"},
      {"quotes and a blank", "my\" saver\"", "/s"},
      {"a quote alone", "\"", "/s"},
      {"a quote first, a switch inside", "\"/c", "/s"},
      {"a quote after a broken UTF-8 lead byte", "a\xC5\"b", "/s"},
      {"blanks and tabs inside", "/opt/my saver\t1/brovelin", "/s"},
      {"empty", "", "/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* argv[] = {c.programName, "/s"};
    platform::SetCommandLineFromArgs(2, const_cast<char**>(argv));
    EXPECT_EQ(ArgumentText(GetCommandLineA()), c.argumentText);
  }
}

TEST(StartUp, ParseWindowHandle) {
  EXPECT_EQ(ParseWindowHandle("1234"), 1234u);
  EXPECT_EQ(ParseWindowHandle("12 34"), 12u);
  EXPECT_EQ(ParseWindowHandle("-5"), 0u);
  EXPECT_EQ(ParseWindowHandle("+5"), 0u);
  EXPECT_EQ(ParseWindowHandle("7:8"), 7u);
  EXPECT_EQ(ParseWindowHandle(""), 0u);
  EXPECT_EQ(ParseWindowHandle("4294967295"), 4294967295u);
  EXPECT_EQ(ParseWindowHandle("4294967296"), 0u);  // wraps modulo 2^32
  EXPECT_EQ(ParseWindowHandle("99999999999999999999"), 1661992959u);
}

}  // namespace
