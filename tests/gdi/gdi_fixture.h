/*
 * gdi_fixture.h: small surfaces for the GDI tests.  Every surface starts
 * filled with a sentinel, so that a stray write shows as a wrong pixel.
 */
#pragma once

#include <gtest/gtest.h>

#include <cctype>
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

class PaletteDisplayTest : public GdiTest {
 protected:
  headless::Config config() const override {
    headless::Config c;
    c.bitsPerPixel = 8;
    return c;
  }
};

}  // namespace gdi_test
