/*
 * saver_run_test.cpp: whole runs of the saver through the real message loop
 * on the headless simulator (the NT family): what closes it, the second
 * start, the preview, and the host's share of the window's messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"

namespace {

// A run that nothing closes ends here, with the simulator's own exit code.
headless::Config ShortRun() {
  headless::Config config;
  config.runLimitMs = 3000;
  return config;
}

// Style, extended style and title of a window of ours.
struct WindowLook {
  DWORD style = 0;
  DWORD exStyle = 0xFFFFFFFF;
  std::string title;
};

WindowLook LookOf(HWND window) {
  char title[64] = {};
  GetWindowTextA(window, title, sizeof title);
  return WindowLook{static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)),
                    static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)), title};
}

TEST(SaverRun, FullScreenClosesOnAKey) {
  headless::Config config = ShortRun();
  config.screenWidth = 800;
  config.screenHeight = 600;
  HostScenario s(false, config);
  bool hiddenWhileRunning = false;
  RECT client = {};
  WindowLook look;
  s.sim().at(s.at(200), [&] {
    hiddenWhileRunning = s.sim().cursorHidden(reinterpret_cast<platform::NativeId>(s.window()));
    GetClientRect(s.window(), &client);
    look = LookOf(s.window());
  });
  s.sim().keyDown(s.at(500), 'A');
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_TRUE(hiddenWhileRunning);
  EXPECT_EQ(client.right, 800);  // the screen's clip box
  EXPECT_EQ(client.bottom, 600);
  // Topmost popup: the X11 backend makes it the override-redirect full-screen window.
  EXPECT_EQ(look.style, 0x96000000u);
  EXPECT_EQ(look.exStyle, static_cast<DWORD>(WS_EX_TOPMOST));
  EXPECT_EQ(look.title, "Screen Saver");  // what a second start looks for
  EXPECT_TRUE(s.sim().raised(reinterpret_cast<platform::NativeId>(s.window())));
  EXPECT_FALSE(IsWindow(s.window()));
  EXPECT_GE(s.sim().now(), s.at(500));
  EXPECT_LT(s.sim().now(), s.at(600));
}

// Each event, delivered once to a full-screen saver: does it end the run?
// The cursor rests at c when the window is created.
TEST(SaverRun, WhatClosesTheFullScreen) {
  using Sim = headless::Simulator;
  struct Case {
    const char* what;
    void (*script)(Sim& sim, DWORD tick, POINT c);
    bool closes;
  };
  const Case cases[] = {
      {"key", [](Sim& sim, DWORD t, POINT) { sim.keyDown(t, VK_SPACE); }, true},
      {"click", [](Sim& sim, DWORD t, POINT) { sim.click(t, 10, 10); }, true},
      {"right click", [](Sim& sim, DWORD t, POINT) { sim.click(t, 10, 10, 3); }, true},
      {"switch to another application", [](Sim& sim, DWORD t, POINT) { sim.focusLost(t); }, true},
      {"resume from suspend", [](Sim& sim, DWORD t, POINT) { sim.powerResume(t); }, true},
      {"move of 5", [](Sim& sim, DWORD t, POINT c) { sim.moveCursor(t, c.x + 3, c.y - 2); }, true},
      {"key release alone", [](Sim& sim, DWORD t, POINT) { sim.keyUp(t, VK_SPACE); }, false},
      {"move of 4", [](Sim& sim, DWORD t, POINT c) { sim.moveCursor(t, c.x - 2, c.y + 2); }, false},
      {"move while the cursor rests",
       [](Sim& sim, DWORD t, POINT c) { sim.moveCursor(t, c.x, c.y); }, false},
      // The distance comes from the cursor's position, never from the message.
      {"move message naming a far point, cursor resting",
       [](Sim& sim, DWORD t, POINT) {
         sim.at(t, [] { PostMessageA(hostState.saverWindow, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0)); });
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HostScenario s(false, ShortRun());
    k.script(s.sim(), s.at(500), s.sim().cursor());
    EXPECT_EQ(s.run("/s"), k.closes ? 0 : headless::kStoppedExitCode);
  }
}

TEST(SaverRun, SmallMovesAddUpUntilPastTheThreshold) {
  const POINT c = headless::Config().cursor;
  {
    SCOPED_TRACE("3 right, then 2 down");
    HostScenario s(false, ShortRun());
    s.sim().moveCursor(s.at(500), c.x + 3, c.y);
    s.sim().moveCursor(s.at(1000), c.x + 3, c.y + 2);
    EXPECT_EQ(s.run("/s"), 0);
    EXPECT_GE(s.sim().now(), s.at(1000));  // not on the first move
    EXPECT_LT(s.sim().now(), s.at(1100));
  }
  {
    SCOPED_TRACE("2 right, then 2 down");
    HostScenario s(false, ShortRun());
    s.sim().moveCursor(s.at(500), c.x + 2, c.y);
    s.sim().moveCursor(s.at(1000), c.x + 2, c.y + 2);
    EXPECT_EQ(s.run("/s"), headless::kStoppedExitCode);
  }
}

TEST(SaverRun, SecondStartRaisesTheRunningSaver) {
  HostScenario s(false, ShortRun());
  const platform::NativeId running =
      s.sim().createForeign("WindowsScreenSaverClass", "Screen Saver", RECT{0, 0, 1024, 768});
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_TRUE(s.sim().raised(running));
  EXPECT_EQ(s.window(), nullptr);
  EXPECT_LT(s.sim().now(), s.at(100));  // no message loop ran
}

TEST(SaverRun, AForeignWindowOfAnotherTitleIsNoRunningSaver) {
  HostScenario s(false, ShortRun());
  const platform::NativeId other =
      s.sim().createForeign("WindowsScreenSaverClass", "Preview", RECT{0, 0, 100, 100});
  s.sim().keyDown(s.at(500), 'A');
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_FALSE(s.sim().raised(other));
  EXPECT_NE(s.window(), nullptr);
}

TEST(SaverRun, PreviewEndsWithItsParent) {
  HostScenario s(false, ShortRun());
  // A full-screen saver up meanwhile: the preview does no single-instance test.
  const platform::NativeId running =
      s.sim().createForeign("WindowsScreenSaverClass", "Screen Saver", RECT{0, 0, 1024, 768});
  const platform::NativeId parent = s.foreignPreviewWindow();
  RECT client = {};
  HWND parentSeen = nullptr;
  bool cursorHidden = true;
  WindowLook look;
  s.sim().at(s.at(200), [&] {
    GetClientRect(s.window(), &client);
    parentSeen = GetParent(s.window());
    cursorHidden = s.sim().cursorHidden(reinterpret_cast<platform::NativeId>(s.window()));
    look = LookOf(s.window());
  });
  s.sim().keyDown(s.at(300), 'A');  // input never closes a preview
  s.sim().click(s.at(350), 250, 200);
  s.sim().destroyForeign(s.at(1000), parent);
  EXPECT_EQ(s.run("/p " + std::to_string(parent)), 0);
  EXPECT_TRUE(hostState.isPreview);
  EXPECT_EQ(client.right, static_cast<LONG>(kPreviewWidth));
  EXPECT_EQ(client.bottom, static_cast<LONG>(kPreviewHeight));
  EXPECT_EQ(parentSeen, AsWindow(parent));
  EXPECT_FALSE(cursorHidden);
  EXPECT_GE(s.sim().now(), s.at(1000));
  EXPECT_FALSE(s.sim().raised(running));
  // Not brought to the foreground: Control Panel's dialog keeps it.
  EXPECT_FALSE(s.sim().raised(reinterpret_cast<platform::NativeId>(s.window())));
  EXPECT_EQ(look.style, 0x52000000u);
  EXPECT_EQ(look.exStyle, 0u);
  EXPECT_EQ(look.title, "Preview");
}

TEST(SaverRun, FullScreenSwallowsWindowSwitchingCommands) {
  HostScenario s(false, ShortRun());
  std::vector<LRESULT> results;
  bool aliveAfter = false;
  s.sim().at(s.at(200), [&] {
    for (WPARAM command : {SC_NEXTWINDOW, SC_PREVWINDOW, SC_SCREENSAVE})
      results.push_back(SendMessageA(s.window(), WM_SYSCOMMAND, command, 0));
    aliveAfter = IsWindow(s.window());
  });
  s.sim().keyDown(s.at(500), 'A');
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_EQ(results, (std::vector<LRESULT>{0, 0, 0}));
  EXPECT_TRUE(aliveAfter);
}

// Once closing is approved the scene draws no further frame, whatever the
// timer and paint messages still in the queue.
TEST(SaverRun, NoFrameAfterCloseApproval) {
  HostScenario s(false, ShortRun());
  int framesAtApproval = -1, framesLater = -1, framesWhileRunning = -1;
  auto frames = [&s] {
    return s.sim().presentCount(reinterpret_cast<platform::NativeId>(s.window()));
  };
  s.sim().at(s.at(400), [&] {
    hostState.closeApproved = true;
    framesAtApproval = frames();
    InvalidateRect(s.window(), nullptr, FALSE);
  });
  s.sim().at(s.at(800), [&] {
    framesLater = frames();
    hostState.closeApproved = false;
  });
  s.sim().at(s.at(1200), [&] { framesWhileRunning = frames(); });
  s.sim().keyDown(s.at(1300), 'A');
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_GT(framesAtApproval, 0);
  EXPECT_EQ(framesLater, framesAtApproval);
  EXPECT_GT(framesWhileRunning, framesLater);  // the timer was still running all along
}

TEST(SaverRun, TitleNeverChanges) {
  HostScenario s(false, ShortRun());
  LRESULT result = -1;
  char title[64] = {};
  s.sim().at(s.at(200), [&] {
    result = SendMessageA(s.window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hacked"));
    SetWindowTextA(s.window(), "Hacked again");
    GetWindowTextA(s.window(), title, sizeof title);
  });
  s.sim().keyDown(s.at(500), 'A');
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(title, "Screen Saver");
}

// A preview parent of our own, so that what the saver posts to it is seen.
struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Posted> parentMessages;

LRESULT RecordingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP || message == WM_CONTEXTMENU)
    parentMessages.push_back({message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateRecordingParent() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingParentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "HostTestPreviewParent";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "Display Properties", WS_POPUP | WS_VISIBLE, 200, 150,
                         kPreviewWidth, kPreviewHeight, nullptr, nullptr, wc.hInstance, nullptr);
}

TEST(SaverRun, PreviewForwardsHelpToItsParent) {
  HostScenario s(false, ShortRun());
  parentMessages.clear();
  HWND parent = CreateRecordingParent();
  ASSERT_NE(parent, nullptr);
  std::vector<LRESULT> results;
  s.sim().at(s.at(200), [&] {
    results.push_back(SendMessageA(s.window(), WM_HELP, 0, 0x1234));
    results.push_back(SendMessageA(s.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(s.window()),
                                   MAKELPARAM(5, 6)));
  });
  s.sim().at(s.at(1000), [parent] { DestroyWindow(parent); });
  EXPECT_EQ(s.run("/p " + std::to_string(reinterpret_cast<uintptr_t>(parent))), 0);
  EXPECT_EQ(results, (std::vector<LRESULT>{1, 1}));
  ASSERT_EQ(parentMessages.size(), 2u);
  EXPECT_EQ(parentMessages[0].message, static_cast<UINT>(WM_HELP));
  EXPECT_EQ(parentMessages[0].wParam, reinterpret_cast<WPARAM>(parent));
  EXPECT_EQ(parentMessages[0].lParam, 0x1234);
  EXPECT_EQ(parentMessages[1].message, static_cast<UINT>(WM_CONTEXTMENU));
  EXPECT_EQ(parentMessages[1].wParam, reinterpret_cast<WPARAM>(parent));
  EXPECT_EQ(parentMessages[1].lParam, MAKELPARAM(5, 6));
}

// A help request is the preview parent's business even when there is no
// parent to hand it to; in full screen it is the scene's like any message.
TEST(SaverRun, HelpRequestWithoutAParent) {
  HostScenario s(false, ShortRun());
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "HostTestOrphan";
  RegisterClassA(&wc);
  HWND orphan = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(orphan, nullptr);
  for (UINT message : {WM_HELP, WM_CONTEXTMENU}) {
    SCOPED_TRACE(message);
    hostState.isPreview = true;
    EXPECT_EQ(HostWindowProc(orphan, message, 0, 0x77), 1);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, message, message, PM_REMOVE));  // nothing posted
    hostState.isPreview = false;
    EXPECT_EQ(HostWindowProc(orphan, message, 0, 0x77), 0);  // the scene's default answer
  }
}

// A stand-in IMM32.DLL that records what the saver asks of it.
struct ImmCall {
  HWND window;
  HIMC context;
};
std::vector<ImmCall> immCalls;
HIMC immPrevious;

HIMC StandInImmAssociateContext(HWND window, HIMC context) {
  immCalls.push_back({window, context});
  return immPrevious;
}

void RegisterStandInImm(bool withExport) {
  static const platform::ModuleExport exports[] = {
      {"ImmAssociateContext",
       reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(StandInImmAssociateContext))}};
  platform::RegisterModule("IMM32.DLL", exports, withExport ? 1 : 0);
}

TEST(SaverRun, InputContextDetachedAndRestored) {
  const HIMC kContext = reinterpret_cast<HIMC>(0x5150);
  struct Case {
    const char* what;
    bool withExport;
    HIMC previous;
    size_t calls;  // detach, then restore
  };
  const Case cases[] = {
      {"a previous context", true, kContext, 2},
      {"no previous context: no restore", true, nullptr, 1},
      {"no ImmAssociateContext export", false, kContext, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostScenario s(false, ShortRun());
    immCalls.clear();
    immPrevious = c.previous;
    RegisterStandInImm(c.withExport);
    s.sim().keyDown(s.at(500), 'A');
    EXPECT_EQ(s.run("/s"), 0);
    ASSERT_EQ(immCalls.size(), c.calls);
    if (c.calls >= 1) {
      EXPECT_EQ(immCalls[0].window, s.window());
      EXPECT_EQ(immCalls[0].context, nullptr);
    }
    if (c.calls == 2) {
      EXPECT_EQ(immCalls[1].window, s.window());
      EXPECT_EQ(immCalls[1].context, kContext);
    }
    EXPECT_EQ(platform::ModuleLoadCount("IMM32.DLL"), 0);  // looked up, never loaded
  }
}

TEST(SaverRun, NoAutoPlayQuestionOutsideThe9xFamily) {
  HostScenario s(false, ShortRun());
  LRESULT answer = -1;
  s.sim().at(s.at(200), [&] {
    answer = SendMessageA(s.window(), RegisterWindowMessageA("QueryCancelAutoPlay"), 0, 0);
  });
  EXPECT_EQ(s.run("/s"), headless::kStoppedExitCode);  // and no close request
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(hostState.autoPlayMessage, 0u);
}

}  // namespace
