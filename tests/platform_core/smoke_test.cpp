/*
 * Takes a window from class registration to the end of its message loop on the headless
 * simulator's clock. The third 40 ms timer message destroys the window, WM_DESTROY posts quit code
 * 7, and GetMessageA then returns 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/internal.h"

namespace {
std::vector<UINT> seen;
LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  seen.push_back(m);
  if (m == WM_TIMER) {
    static int n = 0;
    if (++n == 3) DestroyWindow(w);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(7);
  return DefWindowProcA(w, m, wp, lp);
}
}  // namespace

TEST(Smoke, LoopRunsTimersToQuit) {
  headless::Simulator& sim = headless::Install();
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "Smoke";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND w = CreateWindowExA(0, "Smoke", "t", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(w);
  DWORD start = sim.now();
  SetTimer(w, 1, 40, nullptr);
  MSG msg;
  int r;
  while ((r = GetMessageA(&msg, nullptr, 0, 0)) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(0, r);
  EXPECT_EQ(7u, msg.wParam);
  // Three periods of 40 ms give the lower bound of 120; a fourth tick, at 160, would break the
  // upper one.
  EXPECT_GE(sim.now() - start, 120u);
  EXPECT_LT(sim.now() - start, 140u);
  EXPECT_FALSE(IsWindow(w));
}
