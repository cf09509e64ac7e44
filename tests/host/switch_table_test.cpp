/*
 * switch_table_test.cpp: the switch grammar as one table.  Each row is decoded
 * on its own and then run through SaverMain on the headless simulator, where
 * "{W}" in the text stands for a window that exists (Control Panel's preview
 * window, say) and every literal number names no window.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/saver_host.h"
#include "tests/host/host_fixture.h"

namespace {

constexpr DWORD kW = 0xFFFFFFFF;  // the number column: "the existing window"
constexpr int kDialogResult = 7;  // what the scripted configuration dialog ends with
constexpr int kRefused = -1;

struct Row {
  const char* what;
  const char* text;
  bool win9x;
  bool recognised;
  SaverMode mode;
  DWORD number;
  OwnerRule owner;
  int exitCode;
};

using M = SaverMode;
using O = OwnerRule;

const Row kRows[] = {
    // Nothing but switch characters: the dialog with no owner at all.
    {"empty text", "", false, true, M::Configure, 0, O::None, kDialogResult},
    {"only prefixes", " -/ //- ", false, true, M::Configure, 0, O::None, kDialogResult},
    // The c switch: its owner comes only after a colon, else the foreground window.
    {"c alone", "/c", false, true, M::Configure, 0, O::NumberOrForeground, kDialogResult},
    {"c:0", "/c:0", false, true, M::Configure, 0, O::NumberOrForeground, kDialogResult},
    {"c: a number naming no window", "/c:987654", false, true, M::Configure, 987654,
     O::NumberOrForeground, kDialogResult},
    {"c with a space, not a colon", "/C 123", false, true, M::Configure, 0, O::NumberOrForeground,
     kDialogResult},
    {"c: an existing window", "/c:{W}", false, true, M::Configure, kW, O::NumberOrForeground,
     kDialogResult},
    // Full screen, however it is spelt; what follows the letter is ignored.
    {"/s", "/s", false, true, M::Run, 0, O::None, 0},
    {"/S", "/S", false, true, M::Run, 0, O::None, 0},
    {"-s", "-s", false, true, M::Run, 0, O::None, 0},
    {"s", "s", false, true, M::Run, 0, O::None, 0},
    {"//--s", "//--s", false, true, M::Run, 0, O::None, 0},
    {"/screensaver", "/screensaver", false, true, M::Run, 0, O::None, 0},
    {"/s:1234 ignores the number", "/s:1234", false, true, M::Run, 0, O::None, 0},
    // Preview into a window that exists.
    {"/p W", "/p {W}", false, true, M::Preview, kW, O::NumberOnly, 0},
    {"/l W", "/l {W}", false, true, M::Preview, kW, O::NumberOnly, 0},
    {"/P W glued", "/P{W}", false, true, M::Preview, kW, O::NumberOnly, 0},
    {"several spaces", "/p   {W}", false, true, M::Preview, kW, O::NumberOnly, 0},
    {"number wraps before it is checked", "/p {W+2^32}", false, true, M::Preview, kW, O::NumberOnly,
     0},
    // Preview without a usable window.
    {"/p alone", "/p", false, true, M::Preview, 0, O::NumberOnly, kRefused},
    {"colon stops the number", "/p:1234", false, true, M::Preview, 0, O::NumberOnly, kRefused},
    {"tab before the number", "/p\t1234", false, true, M::Preview, 0, O::NumberOnly, kRefused},
    {"number naming no window", "/L 1234", false, true, M::Preview, 1234, O::NumberOnly, kRefused},
    // Change password exists only on the 9x family.
    {"a on NT", "/a 5", false, false, M::Configure, 0, O::None, kRefused},
    {"a on 9x", "/a 5", true, true, M::ChangePassword, 5, O::NumberOrForeground, 0},
    {"A on 9x, no number", "-A", true, true, M::ChangePassword, 0, O::NumberOrForeground, 0},
    {"a on 9x, existing owner", "/a   {W}", true, true, M::ChangePassword, kW,
     O::NumberOrForeground, 0},
    // Anything else in the deciding position is refused.
    {"tab between slash and letter", "/\ts", false, false, M::Configure, 0, O::None, kRefused},
    {"control byte", "/\x01s", false, false, M::Configure, 0, O::None, kRefused},
    {"digit", "/5", false, false, M::Configure, 0, O::None, kRefused},
    {"unknown letter", "/x", false, false, M::Configure, 0, O::None, kRefused},
    {"colon", ":s", false, false, M::Configure, 0, O::None, kRefused},
    {"byte 0x80", "/\x80", false, false, M::Configure, 0, O::None, kRefused},
    {"UTF-8 letter", "/\xc5\xa1", false, false, M::Configure, 0, O::None, kRefused},
    {"byte 0xFF", "\xff", true, false, M::Configure, 0, O::None, kRefused},
    // Options follow the switch and change none of the above; before it, an
    // option is an unknown switch.
    {"/s with options", "/s -fps -scale 2", false, true, M::Run, 0, O::None, 0},
    {"/p W with options", "/p {W} -no-balls -bogus", false, true, M::Preview, kW, O::NumberOnly, 0},
    {"option before the switch", "-fps -s", false, false, M::Configure, 0, O::None, kRefused},
};

std::string WithWindow(const char* text, DWORD window) {
  std::string s = text;
  const std::pair<std::string, uint64_t> tokens[] = {{"{W}", window},
                                                     {"{W+2^32}", window + (uint64_t{1} << 32)}};
  for (const auto& [token, value] : tokens) {
    const size_t at = s.find(token);
    if (at != std::string::npos) s.replace(at, token.size(), std::to_string(value));
  }
  return s;
}

TEST(SwitchTable, Decoding) {
  constexpr DWORD kStandIn = 4242;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const SwitchChoice c = DecodeSwitch(WithWindow(row.text, kStandIn).c_str(), row.win9x);
    ASSERT_EQ(c.recognised, row.recognised);
    if (!c.recognised) continue;
    EXPECT_EQ(c.mode, row.mode);
    EXPECT_EQ(c.windowNumber, row.number == kW ? kStandIn : row.number);
    EXPECT_EQ(c.owner, row.owner);
  }
}

// Runs a row's text through SaverMain with everything a mode needs scripted:
// a key for the full screen, the preview window's destruction, the dialog's end.
int RunRow(const Row& row) {
  HostScenario scenario(row.win9x);
  const platform::NativeId window = scenario.foreignPreviewWindow();
  scenario.scriptEndOfEveryMode(kDialogResult);
  if (row.number != kW && row.number != 0) {
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t{row.number})));
  }
  std::string text = WithWindow(row.text, static_cast<DWORD>(window));
  return SaverMain(scenario.instance(), text.data());
}

TEST(SwitchTable, ExitCodes) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(RunRow(row), row.exitCode);
  }
}

// The owner that reaches the configuration dialog itself.
TEST(SwitchTable, ConfigurationDialogOwner) {
  enum class Expect { None, Foreground, Named };
  struct Case {
    const char* what;
    const char* text;
    Expect owner;
  };
  const Case cases[] = {
      {"empty text", "", Expect::None},
      {"c alone", "/c", Expect::Foreground},
      {"c: no such window", "/c:987654", Expect::Foreground},
      {"c with a space", "/c 123", Expect::Foreground},
      {"c: an existing window", "/c:{W}", Expect::Named},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostScenario s;
    const platform::NativeId named = s.foreignPreviewWindow();
    const HWND foreground = AsWindow(s.sim().createForeign("Other", "App", RECT{0, 0, 9, 9}));
    SetForegroundWindow(foreground);
    HWND seen = reinterpret_cast<HWND>(1);
    s.sim().at(s.at(300), [&seen] {
      HWND dialog = FindWindowA("#32770", nullptr);
      seen = GetParent(dialog);
      EndDialog(dialog, 1);
    });
    EXPECT_EQ(s.run(WithWindow(c.text, static_cast<DWORD>(named))), 1);
    const HWND expected = c.owner == Expect::None         ? nullptr
                          : c.owner == Expect::Foreground ? foreground
                                                          : AsWindow(named);
    EXPECT_EQ(seen, expected);
  }
}

TEST(SwitchTable, OwnerRules) {
  HostScenario scenario;
  const HWND named = AsWindow(scenario.foreignPreviewWindow());
  const HWND foreground = AsWindow(scenario.sim().createForeign("Other", "App", RECT{0, 0, 9, 9}));
  SetForegroundWindow(foreground);
  const DWORD number = static_cast<DWORD>(reinterpret_cast<uintptr_t>(named));
  struct Case {
    const char* what;
    SwitchChoice choice;
    HWND owner;
  };
  const Case cases[] = {
      {"no owner at all", {true, SaverMode::Configure, number, OwnerRule::None}, nullptr},
      {"named window", {true, SaverMode::Configure, number, OwnerRule::NumberOrForeground}, named},
      {"0: the foreground",
       {true, SaverMode::Configure, 0, OwnerRule::NumberOrForeground},
       foreground},
      {"no such window: the foreground",
       {true, SaverMode::ChangePassword, 987654, OwnerRule::NumberOrForeground},
       foreground},
      {"preview parent", {true, SaverMode::Preview, number, OwnerRule::NumberOnly}, named},
      {"preview, no such window",
       {true, SaverMode::Preview, 987654, OwnerRule::NumberOnly},
       nullptr},
      {"preview, 0", {true, SaverMode::Preview, 0, OwnerRule::NumberOnly}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResolveOwner(c.choice), c.owner);
  }
}

}  // namespace
