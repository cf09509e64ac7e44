/*
 * closing_rules_test.cpp: the decision behind the saver window's default
 * processing, as a table of host state by message, and the mouse threshold
 * with a fake cursor position.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/saver_host.h"

namespace {

using Then = SaverAction::Then;

constexpr UINT kAutoPlay = 0xC123;
constexpr POINT kRef = {100, 100};

enum class State { FullNt, Full9x, Protected9x, Checking9x, Preview9x, PreviewNt, Approved9x };

SaverHostState Make(State which) {
  SaverHostState s;
  s.cursorRef = kRef;
  s.isWin9xFamily = which != State::FullNt && which != State::PreviewNt;
  s.autoPlayMessage = s.isWin9xFamily ? kAutoPlay : 0;
  // Any non-null entry marks protection as in force; it is never called here.
  if (which == State::Protected9x || which == State::Checking9x)
    s.verifyPassword = [](HWND) -> BOOL { return TRUE; };
  s.checkingPassword = which == State::Checking9x;
  s.isPreview = which == State::Preview9x || which == State::PreviewNt;
  s.closeApproved = which == State::Approved9x;
  return s;
}

// What the table expects: P post a close request, H hide the cursor,
// R take cursorRef anew.
struct Expect {
  const char* effects;
  Then then;
  LRESULT value;
};
constexpr Expect kDefault = {"", Then::Default, 0};
constexpr Expect kClose = {"P", Then::Default, 0};

struct Row {
  const char* what;
  State state;
  UINT message;
  WPARAM wParam;
  Expect expect;
  POINT cursor = kRef;
};

const Row kRows[] = {
    // Activity closes a full-screen saver on any family.
    {"key down", State::FullNt, WM_KEYDOWN, 'A', kClose},
    {"system key down", State::FullNt, WM_SYSKEYDOWN, VK_MENU, kClose},
    {"left button", State::FullNt, WM_LBUTTONDOWN, 0, kClose},
    {"right button", State::FullNt, WM_RBUTTONDOWN, 0, kClose},
    {"middle button", State::FullNt, WM_MBUTTONDOWN, 0, kClose},
    {"another application activated", State::FullNt, WM_ACTIVATEAPP, FALSE, kClose},
    {"critical resume", State::FullNt, WM_POWER, PWR_CRITICALRESUME, kClose},
    {"any power broadcast", State::FullNt, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, kClose},
    {"power broadcast 0", State::FullNt, WM_POWERBROADCAST, 0, kClose},
    {"move of 5", State::FullNt, WM_MOUSEMOVE, 0, {"PR", Then::Default, 0}, {105, 100}},
    {"move exactly the threshold", State::FullNt, WM_MOUSEMOVE, 0, kDefault, {102, 98}},
    {"move while resting", State::FullNt, WM_MOUSEMOVE, 0, kDefault, kRef},
    {"key down on 9x", State::Full9x, WM_KEYDOWN, 'A', kClose},
    // Releases, characters, the wheel and other messages never close.
    {"key up", State::FullNt, WM_KEYUP, 'A', kDefault},
    {"system key up", State::FullNt, WM_SYSKEYUP, VK_MENU, kDefault},
    {"character", State::FullNt, WM_CHAR, 'a', kDefault},
    {"button up", State::FullNt, WM_LBUTTONUP, 0, kDefault},
    {"wheel", State::FullNt, WM_MOUSEWHEEL, 0, kDefault},
    {"activated ourselves", State::FullNt, WM_ACTIVATEAPP, TRUE, kDefault},
    {"other power event", State::FullNt, WM_POWER, 1, kDefault},
    {"timer", State::FullNt, WM_TIMER, 1, kDefault},
    // The cursor stays hidden.
    {"shown", State::FullNt, WM_SHOWWINDOW, TRUE, {"H", Then::Default, 0}},
    {"hidden", State::FullNt, WM_SHOWWINDOW, FALSE, kDefault},
    {"set cursor", State::FullNt, WM_SETCURSOR, 0, {"H", Then::Value, TRUE}},
    // Outside the 9x family a close is granted at once and WM_APP means nothing.
    {"close on NT", State::FullNt, WM_CLOSE, 0, kDefault},
    {"verification request on NT", State::FullNt, WM_APP, 0, kDefault},
    {"no AutoPlay number on NT", State::FullNt, kAutoPlay, 0, kDefault},
    // On 9x the password hooks decide the close and answer WM_APP.
    {"close on 9x", State::Full9x, WM_CLOSE, 0, {"", Then::AskPassword, 0}},
    {"verification request on 9x", State::Full9x, WM_APP, 0, {"", Then::RunVerifier, 0}},
    {"AutoPlay unprotected", State::Full9x, kAutoPlay, 0, {"P", Then::Value, 0}},
    {"AutoPlay protected", State::Protected9x, kAutoPlay, 0, {"P", Then::Value, 1}},
    // While the password is asked, activity closes nothing and leaves the cursor alone.
    {"key while checking", State::Checking9x, WM_KEYDOWN, 'A', kDefault},
    {"far move while checking", State::Checking9x, WM_MOUSEMOVE, 0, kDefault, {300, 300}},
    {"set cursor while checking", State::Checking9x, WM_SETCURSOR, 0, kDefault},
    {"close while checking", State::Checking9x, WM_CLOSE, 0, {"", Then::AskPassword, 0}},
    {"verification while checking", State::Checking9x, WM_APP, 0, {"", Then::RunVerifier, 0}},
    {"AutoPlay while checking", State::Checking9x, kAutoPlay, 0, {"P", Then::Value, 1}},
    // A preview never closes on input and never asks; a close destroys it.
    {"key in preview", State::Preview9x, WM_KEYDOWN, 'A', kDefault},
    {"button in preview", State::PreviewNt, WM_LBUTTONDOWN, 0, kDefault},
    {"far move in preview", State::PreviewNt, WM_MOUSEMOVE, 0, kDefault, {300, 300}},
    {"set cursor in preview", State::PreviewNt, WM_SETCURSOR, 0, kDefault},
    {"close in preview on 9x", State::Preview9x, WM_CLOSE, 0, kDefault},
    {"WM_APP in preview on 9x", State::Preview9x, WM_APP, 0, kDefault},
    {"AutoPlay in preview", State::Preview9x, kAutoPlay, 0, {"P", Then::Value, 0}},
    // Once closing is approved, nothing more counts as activity.
    {"key after approval", State::Approved9x, WM_KEYDOWN, 'A', kDefault},
    {"close after approval", State::Approved9x, WM_CLOSE, 0, kDefault},
    {"WM_APP after approval", State::Approved9x, WM_APP, 0, kDefault},
    {"AutoPlay after approval", State::Approved9x, kAutoPlay, 0, {"P", Then::Value, 0}},
};

std::string Effects(const SaverAction& a) {
  std::string s;
  if (a.postClose) s += 'P';
  if (a.hideCursor) s += 'H';
  if (a.takeCursorRef) s += 'R';
  return s;
}

TEST(ClosingRules, StateByMessageTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const SaverAction a = DecideSaverMessage(Make(row.state), row.message, row.wParam, row.cursor);
    EXPECT_EQ(Effects(a), row.expect.effects);
    EXPECT_EQ(a.then, row.expect.then);
    if (a.then == Then::Value) {
      EXPECT_EQ(a.value, row.expect.value);
    }
  }
}

// Feeds mouse moves through the decision as DefaultSaverProc applies it, and
// reports after which move (1-based) a close was first requested, or 0.
int FirstClosingMove(std::initializer_list<POINT> positions) {
  SaverHostState s = Make(State::FullNt);
  int index = 0;
  for (POINT p : positions) {
    ++index;
    const SaverAction a = DecideSaverMessage(s, WM_MOUSEMOVE, 0, p);
    if (a.takeCursorRef) s.cursorRef = p;
    if (a.postClose) return index;
  }
  return 0;
}

TEST(ClosingRules, SmallMovesAddUpFromTheReference) {
  EXPECT_EQ(FirstClosingMove({{103, 100}, {103, 102}}), 2);  // 3 right, then 2 down
  EXPECT_EQ(FirstClosingMove({{102, 100}, {102, 102}}), 0);  // 2 and 2 is exactly 4
  EXPECT_EQ(FirstClosingMove({kRef, kRef, kRef}), 0);        // resting cursor
  EXPECT_EQ(FirstClosingMove({{101, 101}, {99, 99}, {96, 100}, {95, 100}}), 4);  // back and forth
}

TEST(ClosingRules, ThresholdDistanceDoesNotOverflow) {
  SaverHostState s;
  s.cursorRef = {INT32_MIN, INT32_MIN};
  EXPECT_TRUE(MovedPastThreshold(s, {INT32_MAX, INT32_MAX}));
  s.cursorRef = {INT32_MAX, 0};
  EXPECT_FALSE(MovedPastThreshold(s, {INT32_MAX - 2, 2}));
}

TEST(ClosingRules, ACloseRequestResetsTheReference) {
  SaverHostState s = Make(State::FullNt);
  const SaverAction a = DecideSaverMessage(s, WM_MOUSEMOVE, 0, {90, 100});
  ASSERT_TRUE(a.takeCursorRef);
  s.cursorRef = {90, 100};
  // Measured from the new reference, a small further move is tolerated.
  EXPECT_FALSE(DecideSaverMessage(s, WM_MOUSEMOVE, 0, {92, 102}).postClose);
}

}  // namespace
