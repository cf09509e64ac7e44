/*
 * options_table_test.cpp: the options after the switch as one table.  Each
 * row is a whole argument text: the switch decides where its own word ends,
 * the options after it are checked for what they force in the settings byte
 * (against every byte a file could hold), the frame-rate display, the
 * square's scale, and the lines said about what was left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/saver_host.h"
#include "tests/host/host_fixture.h"

namespace {

enum class Hands { File, Hexagonal, Quadrilateral };
enum class Balls { File, On, Off };
enum class Priority { File, Low, Normal };

struct Row {
  const char* what;
  const char* text;
  Hands hands;
  Balls balls;
  Priority priority;
  bool fps;
  int scale;  // 0: not given, so the desktop decides
  std::vector<std::string> complaints;
  const char* window = "";  // -window-id
};

using H = Hands;
using B = Balls;
using P = Priority;

// A table laid out by hand, a case to a line or two.
// clang-format off
const Row kRows[] = {
    // Nothing after the switch: the file decides, as before.
    {"no options", "/s", H::File, B::File, P::File, false, 0, {}},
    {"preview number is the switch's", "/p 1234", H::File, B::File, P::File, false, 0, {}},
    {"configure's owner is the switch's", "/c:77", H::File, B::File, P::File, false, 0, {}},
    // The switch's word ends at a blank, whatever it holds after the letter.
    {"/screensaver is one word", "/screensaver -fps", H::File, B::File, P::File, true, 0, {}},
    {"/s:1234 is one word", "/s:1234 -no-balls", H::File, B::Off, P::File, false, 0, {}},
    {"after the preview's number", "/p 1234 -fps", H::File, B::File, P::File, true, 0, {}},
    {"after spaces and the number", "/p   1234   -scale   3", H::File, B::File, P::File, false, 3, {}},
    // Each option on its own.
    {"hexagonal", "-s -hands hexagonal", H::Hexagonal, B::File, P::File, false, 0, {}},
    {"quadrilateral", "-s -hands quadrilateral", H::Quadrilateral, B::File, P::File, false, 0, {}},
    {"balls", "-s -balls", H::File, B::On, P::File, false, 0, {}},
    {"no balls", "-s -no-balls", H::File, B::Off, P::File, false, 0, {}},
    {"low priority", "-s -low-priority", H::File, B::File, P::Low, false, 0, {}},
    {"normal priority", "-s -normal-priority", H::File, B::File, P::Normal, false, 0, {}},
    {"fps", "-s -fps", H::File, B::File, P::File, true, 0, {}},
    {"scale 1", "-s -scale 1", H::File, B::File, P::File, false, 1, {}},
    {"scale 4", "-s -scale 4", H::File, B::File, P::File, false, 4, {}},
    {"two hyphens, as xscreensaver writes them", "-s --fps --hands quadrilateral --scale 2",
     H::Quadrilateral, B::File, P::File, true, 2, {}},
    {"tabs separate words too", "/s\t-fps\t-no-balls", H::File, B::Off, P::File, true, 0, {}},
    // Together; a later option wins over an earlier one.
    {"all at once", "/s -hands quadrilateral -no-balls -low-priority -fps -scale 2",
     H::Quadrilateral, B::Off, P::Low, true, 2, {}},
    {"later hands win", "/s -hands hexagonal -hands quadrilateral", H::Quadrilateral, B::File,
     P::File, false, 0, {}},
    {"later balls win", "/s -no-balls -balls", H::File, B::On, P::File, false, 0, {}},
    {"later priority wins", "/s -low-priority -normal-priority", H::File, B::File, P::Normal,
     false, 0, {}},
    {"later scale wins", "/s -scale 3 -scale 2", H::File, B::File, P::File, false, 2, {}},
    // Bad values: said once, left out, the rest still applies.
    {"scale 0", "/s -scale 0 -fps", H::File, B::File, P::File, true, 0,
     {"brovelin: -scale takes 1, 2, 3 or 4, not \"0\""}},
    {"scale 5", "/s -scale 5", H::File, B::File, P::File, false, 0,
     {"brovelin: -scale takes 1, 2, 3 or 4, not \"5\""}},
    {"scale 22", "/s -scale 22", H::File, B::File, P::File, false, 0,
     {"brovelin: -scale takes 1, 2, 3 or 4, not \"22\""}},
    {"scale x", "/s -scale x", H::File, B::File, P::File, false, 0,
     {"brovelin: -scale takes 1, 2, 3 or 4, not \"x\""}},
    {"a bad scale keeps the good one before it", "/s -scale 2 -scale 9", H::File, B::File,
     P::File, false, 2, {"brovelin: -scale takes 1, 2, 3 or 4, not \"9\""}},
    {"scale without a value", "/s -scale", H::File, B::File, P::File, false, 0,
     {"brovelin: -scale takes 1, 2, 3 or 4"}},
    {"an option is no value", "/s -scale -fps", H::File, B::File, P::File, true, 0,
     {"brovelin: -scale takes 1, 2, 3 or 4"}},
    {"hands round", "/s -hands round -no-balls", H::File, B::Off, P::File, false, 0,
     {"brovelin: -hands takes hexagonal or quadrilateral, not \"round\""}},
    {"hands are case-sensitive", "/s -hands Hexagonal", H::File, B::File, P::File, false, 0,
     {"brovelin: -hands takes hexagonal or quadrilateral, not \"Hexagonal\""}},
    {"hands without a value", "/s -hands", H::File, B::File, P::File, false, 0,
     {"brovelin: -hands takes hexagonal or quadrilateral"}},
    // The window xscreensaver-settings' preview gives, as its hacks take it.
    {"window id in hexadecimal", "-s --window-id 0x600F27", H::File, B::File, P::File, false, 0, {},
     "0x600F27"},
    {"window id in decimal", "-s -window-id 6295335 -fps", H::File, B::File, P::File, true, 0, {},
     "6295335"},
    {"window id 0", "-s -window-id 0", H::File, B::File, P::File, false, 0,
     {"brovelin: -window-id takes a window id (0x and hexadecimal, or decimal), not \"0\""}},
    {"window id not a number", "-s -window-id 0xZZ", H::File, B::File, P::File, false, 0,
     {"brovelin: -window-id takes a window id (0x and hexadecimal, or decimal), not \"0xZZ\""}},
    {"window id longer than 32 bits", "-s -window-id 0x123456789", H::File, B::File, P::File,
     false, 0,
     {"brovelin: -window-id takes a window id (0x and hexadecimal, or decimal), not "
      "\"0x123456789\""}},
    {"window id without a value", "-s -window-id", H::File, B::File, P::File, false, 0,
     {"brovelin: -window-id takes a window id (0x and hexadecimal, or decimal)"}},
    // Unknown words: one line each.
    {"unknown option", "/s -colour red -fps", H::File, B::File, P::File, true, 0,
     {"brovelin: unknown option \"-colour\"", "brovelin: unknown option \"red\""}},
    {"no hyphen", "/s fps", H::File, B::File, P::File, false, 0,
     {"brovelin: unknown option \"fps\""}},
    {"a hyphen alone", "/s - --", H::File, B::File, P::File, false, 0,
     {"brovelin: unknown option \"-\"", "brovelin: unknown option \"--\""}},
    {"three hyphens", "/s ---fps", H::File, B::File, P::File, false, 0,
     {"brovelin: unknown option \"---fps\""}},
    {"a prefix is not enough", "/s -no -f -sc 2", H::File, B::File, P::File, false, 0,
     {"brovelin: unknown option \"-no\"", "brovelin: unknown option \"-f\"",
      "brovelin: unknown option \"-sc\"", "brovelin: unknown option \"2\""}},
};
// clang-format on

// What the byte the scene decodes says, bit by bit, for one byte of the file.
void ExpectForced(const Row& row, const SceneOptions& options, ClockSettings file) {
  const ClockSettings seen = WithOverrides(file, options);
  const ClockSettings hands = seen & 0x3F;
  switch (row.hands) {
    case Hands::File: EXPECT_EQ(hands, file & 0x3F); break;
    case Hands::Hexagonal: EXPECT_EQ(hands, SETTINGS_HEXAGONAL_HANDS); break;
    case Hands::Quadrilateral: EXPECT_EQ(hands, 0); break;
  }
  const bool noBalls = seen & SETTINGS_NO_BALLS;
  if (row.balls == Balls::File)
    EXPECT_EQ(noBalls, (file & SETTINGS_NO_BALLS) != 0);
  else
    EXPECT_EQ(noBalls, row.balls == Balls::Off);
  const bool low = seen & SETTINGS_LOW_PRIORITY;
  if (row.priority == Priority::File)
    EXPECT_EQ(low, (file & SETTINGS_LOW_PRIORITY) != 0);
  else
    EXPECT_EQ(low, row.priority == Priority::Low);
}

TEST(OptionsTable, WhatEachTextAsks) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const SwitchChoice choice = DecodeSwitch(row.text, false);
    ASSERT_TRUE(choice.recognised);
    const ParsedOptions parsed = ParseSaverOptions(choice.end);
    for (int file = 0; file < 256; ++file) {
      SCOPED_TRACE(file);
      ExpectForced(row, parsed.options, static_cast<ClockSettings>(file));
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(parsed.options.showFrameRate, row.fps);
    EXPECT_EQ(parsed.options.squareScale, row.scale);
    EXPECT_EQ(parsed.complaints, row.complaints);
    EXPECT_EQ(parsed.hackWindow, row.window);
  }
}

// Text before the switch is still the switch grammar's: an option there is
// an unknown switch.
TEST(OptionsTable, AnOptionBeforeTheSwitchIsRefused) {
  for (const char* text : {"-fps -s", "--fps /s", "-hands hexagonal /s", "-no-balls"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DecodeSwitch(text, false).recognised);
    HostScenario scenario;
    EXPECT_EQ(scenario.run(text), -1);
  }
}

// The dialog takes no options: it neither complains nor changes what the
// saver window would use.
TEST(OptionsTable, TheDialogIgnoresThem) {
  HostScenario scenario;
  scenario.scriptEndOfEveryMode(3);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(scenario.run("/c -no-balls -bogus"), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sceneOptions.setBits, 0);
  EXPECT_EQ(sceneOptions.keepBits, 0xFF);
}

}  // namespace
