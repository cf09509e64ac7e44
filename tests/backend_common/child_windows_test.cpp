/*
 * child_windows_test.cpp: the child-window model that the simulator and the
 * Wayland backend share: places, stacking, clipping and hit testing.
 */
#include "platform/backend/common/child_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless/headless_backend.h"

// Found by argument lookup, so beside RECT itself.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

using platform::ChildWindows;
using platform::NativeId;

// Top-level 1 (200x200) holds a at (10, 10) and b over it at (50, 50); a
// holds a1 at (5, 5); c is hidden; b holds b1.
constexpr NativeId kTop = 1, kA = 2, kA1 = 3, kB = 4, kC = 5, kB1 = 6;
// The order of the add calls is the stacking order: a later sibling lies above an earlier one.
// Rectangles are relative to the parent, and kTop itself is never added, only named as a parent.
ChildWindows Fixture() {
  ChildWindows tree;
  tree.add(kA, kTop, RECT{10, 10, 110, 110}, true);
  tree.add(kA1, kA, RECT{5, 5, 25, 25}, true);
  tree.add(kB, kTop, RECT{50, 50, 150, 150}, true);
  tree.add(kC, kTop, RECT{0, 0, 200, 200}, false);
  tree.add(kB1, kB, RECT{0, 0, 10, 10}, true);
  return tree;
}

// Copies just the entries that the returned count covers, as the rest of the array is
// uninitialised.
std::vector<RECT> OccludersOf(const ChildWindows& tree, NativeId id) {
  RECT out[ChildWindows::kMaxOccluders];
  int count = tree.occluders(id, out, ChildWindows::kMaxOccluders);
  return std::vector<RECT>(out, out + count);
}

TEST(ChildWindows, PlacesAreSummedUpToTheTopLevelWindow) {
  ChildWindows tree = Fixture();
  POINT at;
  // a1's (5, 5) inside a's (10, 10) makes (15, 15).
  EXPECT_EQ(kTop, tree.topLevelOf(kA1, &at));
  EXPECT_EQ(15, at.x);
  EXPECT_EQ(15, at.y);
  // at still holds 15 from the call above, so the 0 expected next shows that the place is written
  // for a top-level window too.
  EXPECT_EQ(kTop, tree.topLevelOf(kTop, &at)) << "a top-level window shows itself";
  EXPECT_EQ(0, at.x);
}

TEST(ChildWindows, WhatCoversAWindowIsItsChildrenAndWhatIsStackedAboveItOrItsAncestors) {
  ChildWindows tree = Fixture();
  struct Case {
    const char* name;
    NativeId window;
    std::vector<RECT> covers;
  } cases[] = {
      {"the top-level window: its visible children",
       kTop,
       {RECT{10, 10, 110, 110}, RECT{50, 50, 150, 150}}},
      {"a: its child and the sibling above it", kA, {RECT{15, 15, 35, 35}, RECT{50, 50, 150, 150}}},
      {"a1: the sibling above its parent", kA1, {RECT{50, 50, 150, 150}}},
      {"b: its child; a is below, c hidden", kB, {RECT{50, 50, 60, 60}}},
      {"b1: nothing", kB1, {}},
  };
  // Vectors compare in order, so the sequence of the occluders is tested as well: a window's own
  // children first, then what is stacked above. The rectangles are in top-level coordinates, which
  // is why a1's (5, 5, 25, 25) appears as (15, 15, 35, 35). A parent is not listed for its child,
  // as it lies beneath it.
  for (const Case& c : cases) EXPECT_EQ(c.covers, OccludersOf(tree, c.window)) << c.name;

  // Raising a puts it above both b and the hidden c. Only a's own rectangle joins b's list; a1 is
  // not listed separately.
  tree.raise(kA);
  EXPECT_EQ((std::vector<RECT>{RECT{50, 50, 60, 60}, RECT{10, 10, 110, 110}}),
            OccludersOf(tree, kB))
      << "raised, a covers b";
  // c was added after b and so is above it, but counted for nothing while hidden. The three are
  // now b1, c and a.
  tree.setVisible(kC, true);
  EXPECT_EQ(3u, OccludersOf(tree, kB).size()) << "shown, c covers b";
}

TEST(ChildWindows, AWindowInsideAHiddenChildShowsNothing) {
  ChildWindows tree = Fixture();
  // a1 was added as visible and is not touched here, so the answer for it has to come from its
  // parent's state.
  tree.setVisible(kA, false);
  EXPECT_FALSE(tree.viewable(kA1));
  EXPECT_TRUE(tree.viewable(kB1));
  EXPECT_TRUE(tree.viewable(kTop));
}

TEST(ChildWindows, ThePointerFindsTheDeepestVisibleWindowOnTop) {
  ChildWindows tree = Fixture();
  struct Case {
    POINT at;
    NativeId window;
    POINT client;
  } cases[] = {
      {{1, 1}, kTop, {1, 1}},    // c covers it but is hidden
      {{20, 20}, kA1, {5, 5}},   // a, then its child
      {{60, 60}, kB, {10, 10}},  // b is above a
      {{52, 52}, kB1, {2, 2}},   // b's child
      {{199, 199}, kTop, {199, 199}},
  };
  // Each level subtracts its own corner: (20, 20) is (10, 10) in a and (5, 5) in a1. Right and
  // bottom edges are outside, so (60, 60), which is (10, 10) in b, misses the 10-pixel b1 and
  // stays with b, while (52, 52) hits b1 at (2, 2).
  for (const Case& c : cases) {
    POINT client;
    EXPECT_EQ(c.window, tree.windowAt(kTop, c.at, &client)) << c.at.x << "," << c.at.y;
    EXPECT_EQ(c.client.x, client.x);
    EXPECT_EQ(c.client.y, client.y);
  }
}

TEST(ChildWindows, RemovingAChildTakesWhatIsInsideIt) {
  ChildWindows tree = Fixture();
  // The returned list names the descendants before the window that holds them, so a caller can go
  // through it without meeting a parent ahead of its child.
  EXPECT_EQ((std::vector<NativeId>{kA1, kA}), tree.remove(kA));
  EXPECT_FALSE(tree.isChild(kA1));
  EXPECT_EQ((std::vector<NativeId>{kB, kC}), tree.childrenOf(kTop));
  // kTop is not in the result, because the tree holds only children; a top-level id serves just as
  // the root to remove from.
  EXPECT_EQ((std::vector<NativeId>{kB1, kB, kC}), tree.remove(kTop))
      << "a top-level window's children go with it";
}

// The simulator shows what a screen would: a window stacked above its
// sibling keeps its pixels when the sibling below draws.
TEST(ChildWindows, TheSimulatorClipsBySiblingsAboveAsAScreenDoes) {
  headless::HeadlessBackend sim{headless::Config{}};
  platform::NativeWindowSpec request;
  request.width = request.height = 40;
  NativeId top = sim.createWindow(request);
  request.parent = top;
  request.width = request.height = 20;
  NativeId below = sim.createWindow(request);
  // The same spec is reused, so this window differs from the one below only in its place. It
  // covers 10 to 30 of the top-level window both ways: (15, 15) lies in it and (5, 5) does not.
  request.x = request.y = 10;
  NativeId above = sim.createWindow(request);
  std::vector<uint32_t> pixels(20 * 20);
  // A row is 80 bytes, 20 pixels of 4 bytes each.
  platform::PixelSpan span{pixels.data(), 80, 4, 20, 20};
  std::fill(pixels.begin(), pixels.end(), 0x0000FF);
  // The upper window draws first on purpose: if the lower one's later drawing were not clipped, it
  // would replace the blue at (15, 15).
  sim.present(above, 0, 0, span);
  std::fill(pixels.begin(), pixels.end(), 0xFF0000);
  sim.present(below, 0, 0, span);
  EXPECT_EQ(0xFF0000u, sim.pixelAt(*sim.find(top), 5, 5));
  EXPECT_EQ(0x0000FFu, sim.pixelAt(*sim.find(top), 15, 15)) << "the sibling above was drawn over";
  sim.showWindow(below, false);
  sim.present(below, 0, 0, span);
  EXPECT_EQ(0xFF0000u, sim.pixelAt(*sim.find(top), 5, 5));
  // The present just after hiding used the red that was already there, so it could not reveal a
  // stray draw. A new colour can.
  std::fill(pixels.begin(), pixels.end(), 0x00FF00);
  sim.present(below, 0, 0, span);
  EXPECT_EQ(0xFF0000u, sim.pixelAt(*sim.find(top), 5, 5)) << "a hidden window drew";
}

}  // namespace
