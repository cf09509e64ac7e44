/*
 * message_box_test.cpp: MessageBoxA on the simulator, with no owner: every
 * way of closing an MB_OK box gives IDOK, the box lies on the screen with its
 * text one line below another, and it leaves no window or GDI object behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "platform/win32.h"

namespace {

HWND Box() { return FindWindowA("#32770", nullptr); }

struct CloseCase {
  const char* what;
  int key;  // 0: a click on OK
};

TEST(MessageBox, EveryWayOfClosingItGivesIdokAndLeavesNothing) {
  const CloseCase cases[] = {
      {"Enter", VK_RETURN},
      {"Esc", VK_ESCAPE},
      {"Space on the focused OK", VK_SPACE},
      {"a click on OK", 0},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    headless::Config config;
    config.runLimitMs = 5000;
    headless::Simulator& sim = headless::Install(config);
    const int gdi = platform::LiveGdiObjectCount();
    RECT box = {};
    sim.at(sim.now() + 100, [&box] { GetWindowRect(Box(), &box); });
    if (c.key) {
      sim.keyDown(sim.now() + 200, c.key);
    } else {
      sim.at(sim.now() + 200, [&sim] {
        RECT ok;
        GetWindowRect(GetDlgItem(Box(), IDOK), &ok);
        sim.click(sim.now() + 1, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
      });
    }
    EXPECT_EQ(
        MessageBoxA(nullptr, "first line\nsecond, longer line", "Caption", MB_OK | MB_ICONERROR),
        IDOK);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(platform::LiveGdiObjectCount(), gdi) << "the error mark went with the box";
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, config.screenWidth);
    EXPECT_LE(box.bottom, config.screenHeight);
  }
}

// The text static holds both lines and is at least two lines high.
TEST(MessageBox, TextTakesOneLineBelowAnother) {
  headless::Config config;
  config.runLimitMs = 5000;
  headless::Simulator& sim = headless::Install(config);
  int oneLine = 0, twoLines = 0;
  for (const char* text : {"one", "one\ntwo"}) {
    int& height = text[3] ? twoLines : oneLine;
    sim.at(sim.now() + 100, [&height] {
      RECT r;
      GetWindowRect(GetDlgItem(Box(), 0xFFFF), &r);
      height = r.bottom - r.top;
      char shown[32] = {};
      GetWindowTextA(GetDlgItem(Box(), 0xFFFF), shown, sizeof shown);
      EXPECT_TRUE(std::string(shown) == "one" || std::string(shown) == "one\ntwo") << shown;
    });
    sim.keyDown(sim.now() + 200, VK_RETURN);
    EXPECT_EQ(MessageBoxA(nullptr, text, "Caption", MB_OK), IDOK);
  }
  EXPECT_GT(oneLine, 0);
  EXPECT_GE(twoLines, 2 * oneLine - 2);
}

}  // namespace
