/*
 * surface_fixture.h: small surfaces for the drawing tests, each filled with
 * the 0xCC sentinel first so that a stray or missing write shows as a wrong
 * pixel; a fresh headless layer for every test; and SurfaceTest, a test with
 * one 32-bit surface at a time and questions about its pixels.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "platform/win32.h"

namespace gdi_test {

constexpr COLORREF kSentinel = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

inline HDC ScreenDc() { return platform::WindowDc(nullptr); }

// A memory DC holding its own bitmap; both are freed at the end.
class Surface {
 public:
  explicit Surface(HBITMAP bitmap) : bitmap_(bitmap) {
    dc_ = CreateCompatibleDC(nullptr);
    initial_ = SelectObject(dc_, bitmap_);
  }
  ~Surface() {
    SelectObject(dc_, initial_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

  void fill(COLORREF color) {
    BITMAP info;
    GetObjectA(bitmap_, sizeof info, &info);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all = {0, 0, info.bmWidth, info.bmHeight};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ initial_;
};

// A colour surface of the display's format, filled with the sentinel.
inline HBITMAP ColourBitmap(int width, int height) {
  return CreateCompatibleBitmap(ScreenDc(), width, height);
}

// A monochrome bitmap whose rows hold the byte 0xCC: white, white, black,
// black, and so on from the left (at most 16 pixels wide).
inline HBITMAP MonoSentinelBitmap(int width, int height) {
  std::vector<uint8_t> bits(size_t(height) * 2, 0xCC);
  return CreateBitmap(width, height, 1, 1, bits.data());
}
inline COLORREF MonoSentinelAt(int x) { return x % 4 < 2 ? kWhite : kBlack; }

// What a blit's raster operation makes of destination d and source s.
inline COLORREF ApplyRop(DWORD rop, COLORREF d, COLORREF s) {
  switch (rop) {
    case SRCAND: return d & s;
    case SRCPAINT: return d | s;
    case SRCINVERT: return d ^ s;
    default: return s;
  }
}

// A test name made of a case's description: its letters and digits.
inline std::string NameOf(const char* what) {
  std::string name;
  for (const char* p = what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}
#define GDI_CASE_NAMES(Case, field)                                           \
  inline void PrintTo(const Case& c, std::ostream* os) { *os << c.field; }    \
  inline std::string Case##Name(const ::testing::TestParamInfo<Case>& info) { \
    return NameOf(info.param.field);                                          \
  }

// Every test starts from a fresh layer on a headless display.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(config()); }
  virtual headless::Config config() const { return headless::Config(); }
};

// Base's test on a display of Bits bits per pixel.
template <class Base, int Bits>
class OnDisplayOfBits : public Base {
 protected:
  headless::Config config() const override {
    headless::Config c = Base::config();
    c.bitsPerPixel = Bits;
    return c;
  }
};
using PaletteDisplayTest = OnDisplayOfBits<GdiTest, 8>;
using HighColourDisplayTest = OnDisplayOfBits<GdiTest, 16>;

}  // namespace gdi_test

// A test with one 32-bit surface at a time, filled with the sentinel, and
// questions about its pixels.
class SurfaceTest : public gdi_test::GdiTest {
 protected:
  void TearDown() override { Release(); }
  void Release() {
    surface_.reset();
    dc_ = nullptr;
  }
  // A new surface; the previous one, if any, is released.
  HDC Surface(int width, int height) {
    Release();
    surface_ = std::make_unique<gdi_test::Surface>(gdi_test::ColourBitmap(width, height));
    surface_->fill(gdi_test::kSentinel);
    dc_ = surface_->dc();
    width_ = width;
    height_ = height;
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
  std::unique_ptr<gdi_test::Surface> surface_;
  HDC dc_ = nullptr;
  int width_ = 0, height_ = 0;
};

using gdi_test::kSentinel;
