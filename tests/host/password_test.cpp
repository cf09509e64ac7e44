/*
 * password_test.cpp: the password hooks on the 9x family of the headless
 * simulator, with stand-ins for PASSWORD.CPL and MPR.DLL.  The stand-in
 * verifier behaves like the system's: it shows the cursor and runs a nested
 * message loop that dispatches the saver window's messages.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"

namespace {

constexpr bool k9x = true;
const char* const kDesktop = "Control Panel\\Desktop";

template <typename F>
FARPROC AsFarProc(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

struct StandInVerifier {
  int calls = 0;
  int depth = 0;
  int deepest = 0;
  std::vector<BOOL> answers;        // one per call; TRUE once they run out
  std::function<void()> whileOpen;  // runs inside the dialog, before its loop
  std::function<void()> onClose;    // runs as the dialog closes
  DWORD typingMs = 1000;            // the user's time in the dialog
} verifier;

BOOL StandInVerifyScreenSavePwd(HWND) {
  const int call = verifier.calls++;
  verifier.deepest = std::max(verifier.deepest, ++verifier.depth);
  if (verifier.whileOpen) verifier.whileOpen();
  // A bounded loop: on the 9x family every paint asks for the next one, so
  // the queue is never empty for long.
  MSG msg;
  for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    DispatchMessageA(&msg);
  headless::Current().advance(verifier.typingMs);
  // The dialog leaves its arrow cursor behind, as the system's does.
  SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
  if (verifier.onClose) verifier.onClose();
  --verifier.depth;
  return call < static_cast<int>(verifier.answers.size()) ? verifier.answers[call] : TRUE;
}

void RegisterPasswordCpl(bool withExport = true) {
  static const platform::ModuleExport exports[] = {
      {"VerifyScreenSavePwd", AsFarProc(StandInVerifyScreenSavePwd)}};
  platform::RegisterModule("PASSWORD.CPL", exports, withExport ? 1 : 0);
}

void WantPassword(DWORD value = 1) {
  platform::SetRegistryValue(kDesktop, "ScreenSaveUsePassword", &value, sizeof value);
}

// A 9x scenario with the verifier reset and, unless told otherwise, protection wanted.
class Protected : public HostScenario {
 public:
  explicit Protected(headless::Config config = headless::Config()) : HostScenario(k9x, config) {
    verifier = StandInVerifier();
    RegisterPasswordCpl();
    WantPassword();
  }
  platform::NativeId id() const { return reinterpret_cast<platform::NativeId>(window()); }
};

headless::Config ShortRun(DWORD startTick = headless::Config().startTick) {
  headless::Config config;
  config.runLimitMs = 5000;
  config.startTick = startTick;
  return config;
}

using Calls = std::vector<UINT>;

TEST(Password, WithoutProtectionTheFirstCloseApprovesAtOnce) {
  struct Case {
    const char* what;
    void (*setUp)();
  };
  const Case cases[] = {
      {"no key", [] { RegisterPasswordCpl(); }},
      {"value absent",
       [] {
         RegisterPasswordCpl();
         platform::SetRegistryValue(kDesktop, "ScreenSaveActive", "1", 2);
       }},
      {"value 0",
       [] {
         RegisterPasswordCpl();
         WantPassword(0);
       }},
      {"value longer than 4 bytes",
       [] {
         RegisterPasswordCpl();
         const uint64_t wide = 1;
         platform::SetRegistryValue(kDesktop, "ScreenSaveUsePassword", &wide, sizeof wide);
       }},
      {"PASSWORD.CPL missing", [] { WantPassword(); }},
      {"export missing",
       [] {
         RegisterPasswordCpl(false);
         WantPassword();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostScenario s(k9x, ShortRun());
    verifier = StandInVerifier();
    c.setUp();
    s.sim().keyDown(s.at(500), 'A');
    EXPECT_EQ(s.run("/s"), 0);
    EXPECT_TRUE(hostState.closeApproved);
    EXPECT_EQ(verifier.calls, 0);
    EXPECT_EQ(s.sim().saverRunningCalls(), Calls{});
    EXPECT_EQ(platform::ModuleLoadCount("PASSWORD.CPL"), 0);
    EXPECT_EQ(hostState.passwordModule, nullptr);
  }
}

TEST(Password, ProtectionAsksOnceThenThrottlesThenAsksAgain) {
  Protected s(ShortRun());
  verifier.answers = {FALSE, TRUE};
  // Inside the first dialog more close requests pile up and get dispatched.
  verifier.whileOpen = [&s] {
    if (verifier.calls != 1) return;
    PostMessageA(s.window(), WM_CLOSE, 0, 0);
    PostMessageA(s.window(), WM_KEYDOWN, 'B', 0);
  };
  Calls runningDuring;
  int loadedDuring = -1;
  s.sim().at(s.at(100), [&] {
    runningDuring = s.sim().saverRunningCalls();
    loadedDuring = platform::ModuleLoadCount("PASSWORD.CPL");
  });
  s.sim().keyDown(s.at(500), 'A');  // first dialog, user types for 1000 ms, wrong
  int callsAfterThrottle = -1;
  s.sim().press(s.at(1600), 'C');  // within 200 ms of its end: refused, no dialog
  s.sim().at(s.at(1650), [&] { callsAfterThrottle = verifier.calls; });
  s.sim().press(s.at(2000), 'D');  // later: asked again, accepted
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_EQ(loadedDuring, 1);
  EXPECT_EQ(runningDuring, Calls{1});
  EXPECT_EQ(callsAfterThrottle, 1);
  EXPECT_EQ(verifier.calls, 2);
  EXPECT_EQ(verifier.deepest, 1);  // never re-entered from its own loop
  EXPECT_GE(s.sim().now(), s.at(3000));
  EXPECT_EQ(s.sim().saverRunningCalls(), (Calls{1, 0}));
  EXPECT_EQ(platform::ModuleLoadCount("PASSWORD.CPL"), 0);
  EXPECT_EQ(hostState.verifyPassword, nullptr);
}

// Reads the cursor shape in force when a message posted to it comes back:
// the first thing the loop takes after the verifier has returned.
HCURSOR cursorSeen;
LRESULT CursorObserverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP + 1) return DefWindowProcA(window, message, wParam, lParam);
  cursorSeen = SetCursor(nullptr);
  SetCursor(cursorSeen);
  return 0;
}

HWND CreateCursorObserver() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CursorObserverProc;
  wc.lpszClassName = "HostTestCursorObserver";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                         nullptr);
}

TEST(Password, WrongPasswordKeepsTheWindowHiddenCursorAndNewReference) {
  Protected s(ShortRun());
  verifier.answers = {FALSE};
  HWND observer = CreateCursorObserver();
  HCURSOR shownByVerifier = nullptr;
  cursorSeen = reinterpret_cast<HCURSOR>(1);
  verifier.onClose = [&] {
    shownByVerifier = SetCursor(nullptr);
    SetCursor(shownByVerifier);
    PostMessageA(observer, WM_APP + 1, 0, 0);
  };
  const POINT c = s.sim().cursor();
  s.sim().moveCursor(s.at(300), c.x + 3, c.y);  // tolerated
  s.sim().keyDown(s.at(500), 'A');
  bool alive = false;
  POINT ref = {}, now = {};
  s.sim().at(s.at(2000), [&] {
    alive = IsWindow(s.window());
    ref = hostState.cursorRef;
    now = s.sim().cursor();
  });
  // 2 more pixels: 5 from the first reference, but only 2 from the new one.
  s.sim().moveCursor(s.at(2500), c.x + 5, c.y);
  EXPECT_EQ(s.run("/s"), headless::kStoppedExitCode);
  EXPECT_EQ(verifier.calls, 1);
  EXPECT_TRUE(alive);
  EXPECT_NE(shownByVerifier, nullptr);
  EXPECT_EQ(cursorSeen, nullptr);  // hidden again at once
  EXPECT_EQ(ref.x, now.x);
  EXPECT_EQ(ref.y, now.y);
  EXPECT_EQ(ref.x, c.x + 3);
}

TEST(Password, TickWrapDoesNotBlockTheNextVerification) {
  // The first verification ends just before the tick count wraps.
  Protected s(ShortRun(0xFFFFFFFFu - 2000));
  verifier.answers = {FALSE, TRUE};
  verifier.typingMs = 1200;
  s.sim().keyDown(s.at(500), 'A');  // ends about 300 ms before the wrap
  s.sim().press(s.at(2500), 'B');   // about 500 ms after the wrap
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_EQ(verifier.calls, 2);
  EXPECT_LT(s.sim().now(), 0x10000u);
}

TEST(Password, ReleasedEvenWhenNoWindowCouldBeMade) {
  Protected s(ShortRun());
  // The class name taken already makes the saver's own registration fail.
  WNDCLASSA taken = {};
  taken.lpfnWndProc = DefWindowProcA;
  taken.lpszClassName = "WindowsScreenSaverClass";
  ASSERT_NE(RegisterClassA(&taken), 0);
  EXPECT_EQ(s.run("/s"), kNoWindowExitCode);
  EXPECT_EQ(s.window(), nullptr);
  EXPECT_EQ(s.sim().saverRunningCalls(), (Calls{1, 0}));
  EXPECT_EQ(platform::ModuleLoadCount("PASSWORD.CPL"), 0);
}

TEST(Password, AutoPlayAnswerAndCloseRequest) {
  {
    SCOPED_TRACE("protected");
    Protected s(ShortRun());
    verifier.answers = {FALSE};
    LRESULT answer = -1;
    s.sim().at(s.at(200), [&] {
      answer = SendMessageA(s.window(), RegisterWindowMessageA("QueryCancelAutoPlay"), 0, 0);
    });
    EXPECT_EQ(s.run("/s"), headless::kStoppedExitCode);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(verifier.calls, 1);  // the close request it posted asked
  }
  {
    SCOPED_TRACE("unprotected");
    HostScenario s(k9x, ShortRun());
    LRESULT answer = -1;
    s.sim().at(s.at(200), [&] {
      answer = SendMessageA(s.window(), RegisterWindowMessageA("QueryCancelAutoPlay"), 0, 0);
    });
    EXPECT_EQ(s.run("/s"), 0);  // the close request it posted closed
    EXPECT_EQ(answer, 0);
    EXPECT_NE(hostState.autoPlayMessage, 0u);
  }
  {
    SCOPED_TRACE("preview: the question is known there too, and its close request destroys");
    HostScenario s(k9x, ShortRun());
    const platform::NativeId parent = s.foreignPreviewWindow();
    LRESULT answer = -1;
    s.sim().at(s.at(200), [&] {
      answer = SendMessageA(s.window(), RegisterWindowMessageA("QueryCancelAutoPlay"), 0, 0);
    });
    s.sim().destroyForeign(s.at(1000), parent);
    EXPECT_EQ(s.run("/p " + std::to_string(parent)), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_LT(s.sim().now(), s.at(1000));  // closed by the request, not by its parent
  }
}

// A window whose procedure is the default processing itself, so that
// CheckPasswordOnClose's WM_APP reaches the verifier the way it does in a run.
class VerifierWindow : public HostScenario {
 public:
  explicit VerifierWindow(bool win9x = k9x, headless::Config config = headless::Config())
      : HostScenario(win9x, config) {
    hostState.isWin9xFamily = win9x;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefaultSaverProc;
    wc.lpszClassName = "HostTestVerifierWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  }
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

int verifierCalls;
BOOL verifierAnswer;
BOOL CountingVerifier(HWND) {
  ++verifierCalls;
  return verifierAnswer;
}

TEST(Password, VerificationRequestAnswer) {
  struct Case {
    const char* what;
    bool win9x;
    VerifyScreenSavePwdProc verifier;
    BOOL verifierAnswer;
    LRESULT answer;
  };
  const Case cases[] = {
      {"accepted", true, CountingVerifier, TRUE, 1},
      {"refused", true, CountingVerifier, FALSE, 0},
      {"no verifier: as if accepted", true, nullptr, FALSE, 1},
      {"NT: default processing", false, CountingVerifier, TRUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VerifierWindow s(c.win9x);
    hostState.verifyPassword = c.verifier;
    verifierAnswer = c.verifierAnswer;
    verifierCalls = 0;
    EXPECT_EQ(SendMessageA(s.window(), WM_APP, 0, 0), c.answer);
    EXPECT_EQ(verifierCalls, c.win9x && c.verifier ? 1 : 0);
  }
}

// Whether a close request asks for the password, by the time since the last
// verification ended.
TEST(Password, RecheckDelayBoundary) {
  struct Case {
    const char* what;
    DWORD startTick;
    bool checkedBefore;
    DWORD sinceLastCheck;
    bool asks;
  };
  const Case cases[] = {
      // Just after the wrap the tick count is within 200 of the "none yet" mark.
      {"no verification yet", 50, false, 0, true},
      {"just now", 100000, true, 0, false},
      {"199 ms ago", 100000, true, 199, false},
      {"200 ms ago", 100000, true, 200, true},
      {"150 ms ago, across the wrap", 50, true, 150, false},
      {"250 ms ago, across the wrap", 50, true, 250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::Config config;
    config.startTick = c.startTick;
    VerifierWindow s(k9x, config);
    hostState.verifyPassword = CountingVerifier;
    verifierAnswer = FALSE;
    verifierCalls = 0;
    hostState.lastCheckTick = c.checkedBefore ? GetTickCount() - c.sinceLastCheck : kNoCheckYet;
    EXPECT_FALSE(CheckPasswordOnClose(s.window()));
    EXPECT_EQ(verifierCalls, c.asks ? 1 : 0);
  }
}

TEST(Password, OtherModesNeverLoadTheVerifier) {
  for (const char* text : {"/p {W}", "/c", "", "/a", "/s"}) {
    SCOPED_TRACE(text);
    Protected s(ShortRun());
    const bool fullScreen = std::strcmp(text, "/s") == 0;
    if (fullScreen)  // a second start is no mode of its own, and loads nothing either
      s.sim().createForeign("WindowsScreenSaverClass", "Screen Saver", RECT{0, 0, 1024, 768});
    std::string argumentText = text;
    const platform::NativeId preview = s.foreignPreviewWindow();
    if (size_t at = argumentText.find("{W}"); at != std::string::npos)
      argumentText.replace(at, 3, std::to_string(preview));
    int loadedDuring = -1;
    s.sim().at(s.at(100), [&] { loadedDuring = platform::ModuleLoadCount("PASSWORD.CPL"); });
    s.scriptEndOfEveryMode(1);
    s.run(argumentText);
    EXPECT_LE(loadedDuring, 0);
    EXPECT_EQ(verifier.calls, 0);
    EXPECT_EQ(s.sim().saverRunningCalls(), Calls{});
  }
}

struct PasswordChange {
  int calls = 0;
  std::string provider;
  HWND owner = nullptr;
  DWORD reserved1 = 99;
  LPVOID reserved2 = &calls;
} change;

DWORD StandInPwdChangePasswordA(LPCSTR provider, HWND owner, DWORD reserved1, LPVOID reserved2) {
  ++change.calls;
  change.provider = provider;
  change.owner = owner;
  change.reserved1 = reserved1;
  change.reserved2 = reserved2;
  return 0;
}

void RegisterMpr(bool withExport) {
  static const platform::ModuleExport exports[] = {
      {"PwdChangePasswordA", AsFarProc(StandInPwdChangePasswordA)}};
  platform::RegisterModule("MPR.DLL", exports, withExport ? 1 : 0);
}

TEST(Password, ChangePasswordCallsTheProviderAndUnloadsMpr) {
  Protected s;
  change = PasswordChange();
  RegisterMpr(true);
  const platform::NativeId owner = s.foreignPreviewWindow();
  EXPECT_EQ(s.run("/a " + std::to_string(owner)), 0);
  EXPECT_EQ(change.calls, 1);
  EXPECT_EQ(change.provider, "SCRSAVE");
  EXPECT_EQ(change.owner, AsWindow(owner));
  EXPECT_EQ(change.reserved1, 0u);
  EXPECT_EQ(change.reserved2, nullptr);
  EXPECT_EQ(platform::ModuleLoadCount("MPR.DLL"), 0);
  EXPECT_EQ(s.window(), nullptr);
}

TEST(Password, ChangePasswordOwnerFallsBackToTheForegroundWindow) {
  Protected s;
  change = PasswordChange();
  RegisterMpr(true);
  const platform::NativeId foreground = s.foreignPreviewWindow();
  SetForegroundWindow(AsWindow(foreground));
  EXPECT_EQ(s.run("/a 987654"), 0);
  EXPECT_EQ(change.owner, GetForegroundWindow());
}

TEST(Password, ChangePasswordWithoutTheExportStillUnloads) {
  Protected s;
  change = PasswordChange();
  RegisterMpr(false);
  EXPECT_EQ(s.run("/a"), 0);
  EXPECT_EQ(change.calls, 0);
  EXPECT_EQ(platform::ModuleLoadCount("MPR.DLL"), 0);
}

// /a ends with 0 whatever happens, so the test looks for every trace a
// mistaken path would leave: a provider called, a module left loaded, a
// saver run (its clock, the running state, the password check), a window,
// a message to the owner or a line on stderr.
TEST(Password, ChangePasswordWithoutMprDoesNothing) {
  Protected s;
  change = PasswordChange();
  const platform::NativeId owner = s.foreignPreviewWindow();
  const DWORD startedAt = s.sim().now();
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.run("/a " + std::to_string(owner)), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(change.calls, 0);
  EXPECT_EQ(platform::ModuleLoadCount("MPR.DLL"), 0);
  EXPECT_EQ(verifier.calls, 0);
  EXPECT_EQ(s.sim().now(), startedAt) << "no loop ran";
  EXPECT_TRUE(s.sim().saverRunningCalls().empty());
  EXPECT_TRUE(s.sim().foreignMessages(owner).empty());
  EXPECT_EQ(FindWindowA("WindowsScreenSaverClass", nullptr), nullptr);
  EXPECT_EQ(s.window(), nullptr);
}

// An input-method module that crashes when the saver window detaches its
// context: a fault with nothing of the test's own on the stack to leak.
HIMC CrashingImmAssociateContext(HWND, HIMC) {
  std::raise(SIGSEGV);
  return nullptr;
}

// The guard always asks for the running state to end; only the 9x family acts on it.
TEST(Password, FaultGuardOutsideProtection) {
  struct Case {
    const char* what;
    bool win9x;
    Calls runningCalls;
  };
  const Case cases[] = {
      {"NT: the running state is never touched", false, {}},
      {"9x unprotected: switched off, harmlessly", true, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostScenario s(c.win9x, ShortRun());
    const platform::ModuleExport crashing[] = {
        {"ImmAssociateContext", AsFarProc(CrashingImmAssociateContext)}};
    platform::RegisterModule("IMM32.DLL", crashing, 1);
    EXPECT_EQ(s.run("/s"), kFaultExitCode);
    EXPECT_EQ(s.sim().saverRunningCalls(), c.runningCalls);
  }
}

TEST(Password, FaultGuardEndsTheRunningState) {
  Protected s(ShortRun());
  verifier.whileOpen = [] { std::raise(SIGSEGV); };
  s.sim().keyDown(s.at(500), 'A');
  EXPECT_EQ(s.run("/s"), kFaultExitCode);
  EXPECT_EQ(verifier.calls, 1);
  EXPECT_EQ(s.sim().saverRunningCalls(), (Calls{1, 0}));
}

}  // namespace
