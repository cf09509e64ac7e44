/*
 * surface_fixture.h: a fresh headless layer and a 32-bit memory DC filled
 * with the 0xCC sentinel, so that a stray or missing write shows.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backend/headless/headless.h"
#include "platform/win32.h"

constexpr COLORREF kSentinel = RGB(0xCC, 0xCC, 0xCC);

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
  void TearDown() override { Release(); }
  void Release() {
    if (!dc_) return;
    SelectObject(dc_, initial_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
  }
  // A new surface; the previous one, if any, is released.
  HDC Surface(int width, int height) {
    Release();
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    initial_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    HBRUSH sentinel = CreateSolidBrush(kSentinel);
    RECT all = {0, 0, width, height};
    FillRect(dc_, &all, sentinel);
    DeleteObject(sentinel);
    return dc_;
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // The smallest rectangle holding every pixel for which keep() is true.
  template <typename Keep>
  RECT BoundsOf(Keep keep) const {
    RECT box = {width_, height_, -1, -1};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (keep(At(x, y))) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ initial_ = nullptr;
  int width_ = 0, height_ = 0;
};
