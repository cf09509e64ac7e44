/*
 * edge_test.cpp: DrawEdge's borders, pixel by pixel on a tiny rectangle.
 */
#include "tests/common/surface_fixture.h"

namespace {

constexpr COLORREF W = RGB(255, 255, 255);
constexpr COLORREF G = RGB(128, 128, 128);
constexpr COLORREF S = kSentinel;

class DrawEdgeTest : public SurfaceTest {};

// A bump: raised outer ring (light top-left, dark bottom-right) around a
// sunken inner ring; the interior is left alone.
TEST_F(DrawEdgeTest, BumpOnAllSides) {
  HDC dc = Surface(6, 6);
  RECT rect = {0, 0, 6, 6};
  EXPECT_TRUE(DrawEdge(dc, &rect, EDGE_BUMP, BF_RECT));
  const COLORREF expected[6][6] = {
      {W, W, W, W, W, G}, {W, G, G, G, W, G}, {W, G, S, S, W, G},
      {W, G, S, S, W, G}, {W, W, W, W, W, G}, {G, G, G, G, G, G},
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(x, y), expected[y][x]) << x << "," << y;
  EXPECT_EQ(rect.right, 6);  // no BF_ADJUST: the rectangle is unchanged
}

TEST_F(DrawEdgeTest, OnlyTheSidesAskedFor) {
  HDC dc = Surface(5, 5);
  RECT rect = {0, 0, 5, 5};
  DrawEdge(dc, &rect, BDR_RAISEDOUTER, BF_TOP);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 0), W) << x;
  for (int y = 1; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(x, y), S) << x << "," << y;
}

TEST_F(DrawEdgeTest, RejectsABadDc) {
  RECT rect = {0, 0, 5, 5};
  EXPECT_FALSE(DrawEdge(reinterpret_cast<HDC>(0x1234), &rect, EDGE_BUMP, BF_RECT));
}

}  // namespace
