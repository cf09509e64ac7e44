/*
 * queue_test.cpp: the message queue's order and filters, timers, WM_QUIT,
 * and the simulator's virtual clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/user/recorder.h"

namespace {

using core_test::Drain;
using core_test::Fresh;
using core_test::MakeWindow;
using core_test::TheRecorder;

// Checks which message comes out next, and at what virtual time. The tests start from Fresh, which
// installs a new simulator and empties the shared recorder, then post messages, set timers or
// script input. They read the outcome straight from PeekMessageA and GetMessageA, or dispatch the
// messages and look in the recorder's log. The clock moves through advance, or when GetMessageA
// has to wait and jumps to the next event.
TEST(Queue, SentThenPostedThenInputThenPaintThenTimer) {
  headless::Simulator& sim = Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);  // invalid from being shown
  SetTimer(w, 1, 10, nullptr);
  sim.advance(20);
  sim.press(sim.now(), 'A');  // input
  sim.focusLost(sim.now());   // a notification the system sends
  PostMessageA(w, WM_USER, 0, 0);
  // Drops what creating and showing the window recorded, so the log holds only what Drain
  // delivers.
  TheRecorder().log.clear();

  Drain();
  // The timer fell due first and the post came last, so this order comes from the kind of message
  // and not from its age. WM_ERASEBKGND follows WM_PAINT because the default paint handling calls
  // BeginPaint, which sends it.
  std::vector<UINT> expected = {WM_ACTIVATEAPP, WM_USER,       WM_KEYDOWN,
                                WM_PAINT,       WM_ERASEBKGND, WM_TIMER};
  EXPECT_EQ(expected, TheRecorder().messagesOf(w, {WM_ACTIVATEAPP, WM_USER, WM_KEYDOWN, WM_PAINT,
                                                   WM_ERASEBKGND, WM_TIMER}));
}

TEST(Queue, FiltersByWindowAndRangeAndRemovesOnlyWhenAsked) {
  Fresh();
  HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  HWND b = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  HWND const threadOnly = reinterpret_cast<HWND>(intptr_t{-1});
  struct Case {
    HWND window;
    UINT first, last;
    UINT expected;  // 0: nothing
    const char* why;
  } cases[] = {
      {nullptr, 0, 0, WM_USER + 1, "no filter: the oldest posted message"},
      {b, 0, 0, WM_USER + 2, "only b's messages"},
      {nullptr, WM_USER + 2, WM_USER + 3, WM_USER + 2, "range filter"},
      {threadOnly, 0, 0, WM_USER + 3, "-1: thread messages only"},
      {a, WM_USER + 2, WM_USER + 3, 0, "a's messages are outside the range"},
      {nullptr, WM_USER + 4, WM_USER + 4, 0, "an empty range"},
  };
  // One message for a, one for b, and one for the thread itself, posted with a null window.
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_USER + 3, 0, 0);
  for (const Case& c : cases) {
    MSG msg{};
    // PM_NOREMOVE leaves the queue as it was, so the cases do not depend on their order and all
    // three messages are still there for the removals below.
    BOOL found = PeekMessageA(&msg, c.window, c.first, c.last, PM_NOREMOVE);
    EXPECT_EQ(c.expected != 0, found != FALSE) << c.why;
    if (found) {
      EXPECT_EQ(c.expected, msg.message) << c.why;
    }
  }
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_USER + 1), msg.message);
  EXPECT_EQ(a, msg.hwnd);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(static_cast<UINT>(WM_USER + 2), msg.message) << "the removed message is gone";
}

// WM_PAINT is made from the window's invalid area rather than stored in the queue. It comes back
// until that area is empty, which is why a loop that neither paints nor validates would spin.
TEST(Queue, PaintStaysUntilValidated) {
  Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_PAINT), msg.message);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_PAINT), msg.message) << "PM_REMOVE does not take WM_PAINT away";
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Queue, BeginPaintReportsTheInvalidBoxAndErasesWhenAsked) {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 100, 100);
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15}, outside{90, 90, 200, 200};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  InvalidateRect(w, &outside, FALSE);
  ShowWindow(w, SW_SHOW);  // showing invalidates all of it, with erasing
  // Clears the invalid area so far, and the erase request that showing the window made. Without
  // this, rcPaint would be the whole window and the check for no erase would fail.
  ValidateRect(w, nullptr);
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  TheRecorder().log.clear();
  PAINTSTRUCT ps;
  // rcPaint is the smallest box around both rectangles: left and bottom come from a (10, 20), top
  // and right from b (5, 60).
  BeginPaint(w, &ps);
  EXPECT_EQ(10, ps.rcPaint.left);
  EXPECT_EQ(5, ps.rcPaint.top);
  EXPECT_EQ(60, ps.rcPaint.right);
  EXPECT_EQ(20, ps.rcPaint.bottom);
  EndPaint(w, &ps);
  EXPECT_TRUE(TheRecorder().messagesOf(w, {WM_ERASEBKGND}).empty()) << "no erase was asked";

  InvalidateRect(w, &a, FALSE);
  // The first call asked for no erase and this one does; one such request is enough. The right
  // edge of 200 is cut to the window's 100.
  InvalidateRect(w, &outside, TRUE);  // the erase flag accumulates
  BeginPaint(w, &ps);
  EXPECT_EQ(10, ps.rcPaint.left);
  EXPECT_EQ(100, ps.rcPaint.right) << "clipped to the client area";
  EndPaint(w, &ps);
  EXPECT_EQ(1u, TheRecorder().messagesOf(w, {WM_ERASEBKGND}).size());
  EXPECT_TRUE(ps.fErase) << "DefWindowProcA erased nothing: the class has no brush";
}

TEST(Timers, CoalesceAndRestartAndDieWithKillTimer) {
  headless::Simulator& sim = Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  MSG msg;
  EXPECT_EQ(1u, SetTimer(w, 1, 40, nullptr));
  sim.advance(200);  // five periods pass unseen
  ASSERT_TRUE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(1u, msg.wParam);
  EXPECT_FALSE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE)) << "one pending tick at most";
  EXPECT_TRUE(KillTimer(w, 1));

  SetTimer(w, 2, 40, nullptr);
  sim.advance(30);
  SetTimer(w, 2, 40, nullptr);  // restarts the period
  // The clock is now 60 ms past the first SetTimer. The old period would have ended at 40; the
  // restarted one ends at 70, so the tick appears only after the next 20 ms.
  sim.advance(30);
  EXPECT_FALSE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "restarted 30 ms ago";
  sim.advance(20);
  // PM_NOREMOVE leaves the tick pending, so that KillTimer has one to take away.
  ASSERT_TRUE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(2u, msg.wParam);
  EXPECT_TRUE(KillTimer(w, 2));
  EXPECT_FALSE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the pending tick went too";
  EXPECT_FALSE(KillTimer(w, 2));
  EXPECT_EQ(0u, SetTimer(reinterpret_cast<HWND>(uintptr_t{0x1234}), 1, 40, nullptr))
      << "not our window";
}

TEST(Timers, TickOnTheirOwnPeriodWhileTheLoopRuns) {
  headless::Simulator& sim = Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  DWORD start = sim.now();
  SetTimer(w, 1, 40, nullptr);
  std::vector<DWORD> ticks;
  MSG msg;
  // The window is hidden and nothing is posted, so GetMessageA waits each time and moves the clock
  // by one whole period.
  while (ticks.size() < 3 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) ticks.push_back(sim.now() - start);
  }
  EXPECT_EQ((std::vector<DWORD>{40, 80, 120}), ticks);
}

TEST(Timers, TheVirtualClockJumpsToTheDeadlineWithoutSleeping) {
  headless::Simulator& sim = Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  DWORD start = sim.now();
  SetTimer(w, 7, 300000, nullptr);  // five minutes
  auto realStart = std::chrono::steady_clock::now();
  MSG msg;
  ASSERT_EQ(1, GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
  EXPECT_EQ(300000u, sim.now() - start) << "the clock stands at the deadline";
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1));
}

TEST(Quit, ComesAfterPostedMessagesAndIgnoresTheRange) {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  // The quit is requested before the post yet delivered after it: it is held back until no posted
  // message is left.
  PostQuitMessage(3);
  PostMessageA(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_EQ(1, GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
  // PM_NOREMOVE keeps the quit for the GetMessageA below, which returns 0 for it and hands over
  // the exit code in wParam.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message) << "WM_QUIT passes any range filter";
  EXPECT_FALSE(PeekMessageA(&msg, w, WM_USER, WM_USER, PM_REMOVE))
      << "but it is not a message of w";
  EXPECT_EQ(0, GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(3u, msg.wParam);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "one quit for one request";
}

TEST(Simulator, StopsARunThatCanNeverEnd) {
  struct Case {
    bool withTimer;
    const char* why;
  } cases[] = {{false, "nothing can ever happen"}, {true, "the clock passes the run limit"}};
  for (const Case& c : cases) {
    headless::Config config;
    // The limit counts from startTick. Neither case calls PostQuitMessage, so the loop can end
    // only by the simulator's own WM_QUIT, recognised by its exit code.
    config.runLimitMs = 5000;
    headless::Simulator& sim = Fresh(config);
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    if (c.withTimer) SetTimer(w, 1, 40, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    EXPECT_EQ(static_cast<WPARAM>(headless::kStoppedExitCode), msg.wParam) << c.why;
    EXPECT_LE(sim.now() - config.startTick, 5001u) << c.why;
  }
}

TEST(Messages, RegisteredNumbersAndCharacterTranslation) {
  Fresh();
  // Registered messages get numbers from 0xC000 to 0xFFFF. The same name gives the same number
  // whatever its letter case, and an empty name gives 0.
  UINT first = RegisterWindowMessageA("QueryCancelAutoPlay");
  EXPECT_GE(first, 0xC000u);
  EXPECT_LE(first, 0xFFFFu);
  EXPECT_EQ(first, RegisterWindowMessageA("querycancelautoplay"));
  EXPECT_NE(first, RegisterWindowMessageA("Another"));
  EXPECT_EQ(0u, RegisterWindowMessageA(""));

  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  // This key message is built by hand and never queued, so the WM_CHAR found below can only come
  // from TranslateMessage. It is a small q because Shift is not down.
  MSG key{w, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG shiftless{w, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&shiftless)) << "a key message, though it makes no character";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_CHAR), msg.message);
  EXPECT_EQ(static_cast<WPARAM>('q'), msg.wParam);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "an arrow key makes no WM_CHAR";
}

}  // namespace

namespace {

// For each case the script sets its events about one second ahead, and the loop runs until a timer
// at two seconds. The log then shows which messages came and in what order, and a handler notes
// the time of the first.
TEST(Simulator, ScriptedInputArrivesAtItsTickAsTheRightMessage) {
  // A table laid out by hand, a case to a line or two.
  // clang-format off
  struct Case {
    const char* what;
    std::function<void(headless::Simulator&, DWORD)> script;
    // The full sequence among the input messages. The first entry also picks the message whose
    // arrival time and wParam are checked.
    std::vector<UINT> expected;
    WPARAM firstWParam;
  } cases[] = {
      {"key", [](headless::Simulator& s, DWORD t) { s.keyDown(t, 'X'); }, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, 'X'},
      {"alt key", [](headless::Simulator& s, DWORD t) { s.press(t, VK_MENU); s.keyDown(t + 1, 'X'); },
       {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}, VK_MENU},
      {"left click", [](headless::Simulator& s, DWORD t) { s.click(t, 10, 10); }, {WM_LBUTTONDOWN, WM_LBUTTONUP}, MK_LBUTTON},
      {"right click", [](headless::Simulator& s, DWORD t) { s.click(t, 10, 10, 3); }, {WM_RBUTTONDOWN, WM_RBUTTONUP}, MK_RBUTTON},
      {"wheel", [](headless::Simulator& s, DWORD t) { s.click(t, 10, 10, 5); }, {WM_MOUSEWHEEL}, MAKEWPARAM(0, -WHEEL_DELTA)},
      {"focus loss", [](headless::Simulator& s, DWORD t) { s.focusLost(t); }, {WM_ACTIVATEAPP}, FALSE},
      {"resume", [](headless::Simulator& s, DWORD t) { s.powerResume(t); }, {WM_POWERBROADCAST}, PBT_APMRESUMEAUTOMATIC},
  };
  // clang-format on
  const std::vector<UINT> inputs = {WM_KEYDOWN,       WM_KEYUP,     WM_CHAR,        WM_SYSKEYDOWN,
                                    WM_SYSKEYUP,      WM_SYSCHAR,   WM_LBUTTONDOWN, WM_LBUTTONUP,
                                    WM_RBUTTONDOWN,   WM_RBUTTONUP, WM_MOUSEWHEEL,  WM_ACTIVATEAPP,
                                    WM_POWERBROADCAST};
  for (const Case& c : cases) {
    headless::Simulator& sim = Fresh();
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Keyboard input goes to the active window, so w has to be in front before the key cases run.
    SetForegroundWindow(w);
    ValidateRect(w, nullptr);
    DWORD at = sim.now() + 1000;
    DWORD firstSeen = 0;
    TheRecorder().handlers[c.expected[0]] = [&](HWND self, WPARAM wp, LPARAM lp) {
      if (!firstSeen) firstSeen = sim.now();
      // Passing the message on keeps the default handling, so the handler only observes.
      return DefWindowProcA(self, c.expected[0], wp, lp);
    };
    c.script(sim, at);
    SetTimer(w, 1, 2000, nullptr);  // something to wait for after the script
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) {
      // WM_CHAR is posted here while the key press is being handled, and posted messages go ahead
      // of input; that puts it between WM_KEYDOWN and WM_KEYUP.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    EXPECT_EQ(c.expected, TheRecorder().messagesOf(w, inputs)) << c.what;
    ASSERT_FALSE(TheRecorder().log.empty());
    EXPECT_EQ(at, firstSeen) << c.what << ": the clock jumped to the event";
    for (const core_test::Received& r : TheRecorder().log) {
      if (r.message == c.expected[0]) {
        EXPECT_EQ(c.firstWParam, r.wParam) << c.what;
        break;
      }
    }
  }
}

}  // namespace

namespace {

TEST(Timers, KeepTheirPeriodAcrossTheTickCountWrap) {
  headless::Config config;
  // The clock starts 50 ms short of the largest tick value. The first tick comes 10 ms short of
  // it; the second takes 11 ms to reach 0 and 29 more, so it reads 29. Comparing deadlines with a
  // plain less-than would fail here.
  config.startTick = 0xFFFFFFFFu - 50;
  headless::Simulator& sim = Fresh(config);
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 40, nullptr);
  std::vector<DWORD> ticks;
  MSG msg;
  while (ticks.size() < 3 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) ticks.push_back(GetTickCount());
  }
  EXPECT_EQ((std::vector<DWORD>{0xFFFFFFFFu - 10, 29, 69}), ticks);
  EXPECT_EQ(69u, sim.now());
}

}  // namespace

namespace {

TEST(SimulatorDeathTest, ALoopThatCannotSeeTheQuitEndsTheProcess) {
  // The statement runs in a child process, because the simulator ends the process it is in. The
  // filter on w keeps WM_QUIT from being returned and nothing else is due, so the wait could not
  // end otherwise. The last argument must match the child's stderr.
  EXPECT_EXIT(
      {
        Fresh();
        HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
        MSG msg;
        GetMessageA(&msg, w, 0, 0);  // only w's messages: the simulator's WM_QUIT never shows
      },
      testing::ExitedWithCode(headless::kStoppedExitCode), "filter hides WM_QUIT");
}

}  // namespace
