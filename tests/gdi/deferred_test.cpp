/*
 * deferred_test.cpp: a bitmap cleared whole may keep what is drawn on it
 * until it is read; whatever comes between, what is read (its own pixels, a
 * copy of them, or what a transfer shows in a window) is what drawing at
 * once would have made.  Each case draws a frame-like script twice, on a
 * bitmap cleared whole with Rectangle and on one cleared with FillRect,
 * which never defers, with the same interruption in both.
 */
#include <functional>
#include <optional>
#include <random>

#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr int kWidth = 70, kHeight = 60;
constexpr int kWindowWidth = 100, kWindowHeight = 80;

// Monochrome rows, padded to 16 bits, of a pattern with whole white and
// black bytes and mixed ones.
HBITMAP MaskBitmap(int side) {
  const int stride = (side + 15) / 16 * 2;
  std::vector<uint8_t> bits(size_t(stride * side));
  for (int y = 0; y < side; ++y)
    for (int i = 0; i < stride; ++i)
      bits[size_t(y * stride + i)] = uint8_t((y + i) % 3 == 0 ? 0xFF : (y + i) % 3 == 1 ? 0 : 0x5A);
  return CreateBitmap(side, side, 1, 1, bits.data());
}

void Paint(Surface& s, int seed) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x * 7 + y * 3 + seed) % 5 != 0) SetPixel(s.dc(), x, y, RGB(x * 6, y * 6, seed * 40));
}

// The two targets and the sources, made once the display is there.  Apart
// from the fixture: clang cannot construct a nested class with member
// initialisers inside its enclosing class.
struct DeferredSurfaces {
  Surface deferred{ColourBitmap(kWidth, kHeight)}, direct{ColourBitmap(kWidth, kHeight)};
  Surface sprite{ColourBitmap(40, 40)}, face{ColourBitmap(40, 40)}, mask{MaskBitmap(40)};
};

class DeferredDrawing : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    platform::NativeWindowSpec request;
    request.width = kWindowWidth;
    request.height = kWindowHeight;
    window_ = platform::CurrentBackend().createWindow(request);
    ASSERT_NE(window_, 0u);
    windowDc_ = platform::WindowDc(reinterpret_cast<HWND>(window_));
    s_.emplace();
    Paint(s_->face, 2);
  }

  // The clear of a frame: black, whole, pen and brush alike.
  static void ClearWhole(HDC dc, bool deferring) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    if (deferring) {
      Rectangle(dc, 0, 0, kWidth, kHeight);
    } else {
      RECT all = {0, 0, kWidth, kHeight};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SelectObject(dc, old);
  }

  // Step i of the script on target: sprites ORed in (some cut by the
  // edges), the masked face, and polygons with pens of their own colour.
  void Step(HDC target, int i) {
    std::mt19937 random{unsigned(i)};
    auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    switch (i % 5) {
      case 0:
      case 1:
        BitBlt(target, pick(-8, kWidth - 4), pick(-8, kHeight - 4), 12, 12, s_->sprite.dc(),
               pick(0, 20), pick(0, 20), SRCPAINT);
        break;
      case 2:
        SetTextColor(target, kBlack);
        SetBkColor(target, kWhite);
        BitBlt(target, pick(0, 30), pick(0, 20), 40, 40, s_->mask.dc(), 0, 0, SRCAND);
        break;
      case 3:
        BitBlt(target, pick(0, 30), pick(0, 20), 40, 40, s_->face.dc(), 0, 0, SRCPAINT);
        break;
      default: {
        const POINT points[] = {{pick(-5, 70), pick(-5, 60)},
                                {pick(0, 70), pick(0, 60)},
                                {pick(0, 70), pick(0, 60)},
                                {pick(-5, 75), pick(0, 65)}};
        HBRUSH brush = CreateSolidBrush(RGB(pick(0, 255), 200, 3));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, pick(0, 255), 90));
        HGDIOBJ oldBrush = SelectObject(target, brush), oldPen = SelectObject(target, pen);
        Polygon(target, points, 4);
        SelectObject(target, oldBrush);
        SelectObject(target, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
      }
    }
  }

  // Clears both targets and runs steps [0, steps) on each, with between
  // called after step at (with the target, and whether it defers).
  void Script(int steps, int at, const std::function<void(HDC, bool)>& between) {
    for (bool deferring : {true, false}) {
      HDC target = deferring ? s_->deferred.dc() : s_->direct.dc();
      s_->sprite.fill(kBlack);  // as it was, whatever the last pass did to it
      Paint(s_->sprite, 1);
      ClearWhole(target, deferring);
      for (int i = 0; i < steps; ++i) {
        Step(target, i);
        if (i == at && between) between(target, deferring);
      }
    }
  }

  // What a transfer of the deferring target shows, then its own pixels.
  void ExpectSameAsDirect(const char* what) {
    BitBlt(windowDc_, 20, 10, kWidth, kHeight, s_->deferred.dc(), 0, 0, SRCCOPY);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const COLORREF want = s_->direct.at(x, y);
        ASSERT_EQ(ColorRefOf(headless::Current().pixel(window_, 20 + x, 10 + y)), want)
            << what << ": shown pixel " << x << "," << y;
      }
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(s_->deferred.at(x, y), s_->direct.at(x, y))
            << what << ": pixel " << x << "," << y;
  }

  static COLORREF ColorRefOf(uint32_t rgb) {
    return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }

  platform::NativeId window_ = 0;
  HDC windowDc_ = nullptr;

 public:  // the cases' interruptions draw on the sources
  std::optional<DeferredSurfaces> s_;
};

TEST_F(DeferredDrawing, WhatIsReadIsWhatDrawingAtOnceMakes) {
  struct Case {
    const char* what;
    int steps;
    std::function<void(DeferredDrawing&, HDC, bool)> between;
  };
  const Case cases[] = {
      {"a frame with nothing between", 40, nullptr},
      {"a pixel read halfway", 40, [](DeferredDrawing&, HDC t, bool) { GetPixel(t, 5, 5); }},
      {"a source drawn on after blits from it were kept", 40,
       [](DeferredDrawing& f, HDC, bool) { f.s_->sprite.fill(RGB(1, 2, 250)); }},
      {"the mask's colours changed between two of its blits", 40,
       [](DeferredDrawing&, HDC t, bool) { SetTextColor(t, RGB(0, 90, 0)); }},
      {"a source deleted after a blit from it was kept", 40,
       [](DeferredDrawing&, HDC t, bool) {
         Surface doomed(ColourBitmap(20, 20));
         doomed.fill(RGB(70, 0, 70));
         BitBlt(t, 3, 3, 20, 20, doomed.dc(), 0, 0, SRCPAINT);
       }},
      {"another bitmap cleared whole meanwhile", 40,
       [](DeferredDrawing&, HDC, bool) {
         Surface other(ColourBitmap(kWidth, kHeight));
         ClearWhole(other.dc(), true);
         BitBlt(other.dc(), 0, 0, 10, 10, other.dc(), 5, 5, SRCCOPY);
       }},
      {"the bitmap blitted onto itself", 40,
       [](DeferredDrawing&, HDC t, bool) { BitBlt(t, 4, 6, 30, 30, t, 10, 0, SRCCOPY); }},
      {"the bitmap stretched into another and back", 40,
       [](DeferredDrawing&, HDC t, bool) {
         Surface half(ColourBitmap(kWidth / 2, kHeight / 2));
         StretchBlt(half.dc(), 0, 0, kWidth / 2, kHeight / 2, t, 0, 0, kWidth, kHeight, SRCCOPY);
         BitBlt(t, 0, 0, kWidth / 2, kHeight / 2, half.dc(), 0, 0, SRCINVERT);
       }},
      {"a fill and a pixel drawn at once", 40,
       [](DeferredDrawing&, HDC t, bool) {
         RECT box = {10, 12, 50, 20};
         HBRUSH brush = CreateSolidBrush(RGB(5, 6, 7));
         FillRect(t, &box, brush);
         DeleteObject(brush);
         SetPixel(t, 1, 1, RGB(200, 0, 0));
       }},
      {"more blits and polygons than a recording holds", 700, nullptr},
  };
  for (const Case& c : cases) {
    Script(c.steps, c.steps / 2,
           c.between ? [&](HDC t, bool d) { c.between(*this, t, d); }
                     : std::function<void(HDC, bool)>());
    ExpectSameAsDirect(c.what);
    if (HasFatalFailure()) return;
  }
}

// A transfer that the window cuts, or that takes part of the bitmap, shows
// the same part of the same picture.
TEST_F(DeferredDrawing, ATransferOfPartShowsThatPart) {
  Script(40, -1, nullptr);
  BitBlt(windowDc_, kWindowWidth - 30, -7, 50, 40, s_->deferred.dc(), 13, 9, SRCCOPY);
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(ColorRefOf(headless::Current().pixel(window_, kWindowWidth - 30 + x, y)),
                s_->direct.at(13 + x, 9 + 7 + y))
          << "shown pixel " << x << "," << y;
}

// The clock on two monitors: one recording transferred twice shows twice,
// and a drawing between the transfers shows in the second.
TEST_F(DeferredDrawing, EachTransferOfOneRecordingShowsItsPicture) {
  Script(40, -1, nullptr);
  BitBlt(windowDc_, 0, 0, 30, 30, s_->deferred.dc(), 0, 0, SRCCOPY);
  BitBlt(windowDc_, 40, 0, 30, 30, s_->deferred.dc(), 0, 0, SRCCOPY);
  BitBlt(s_->deferred.dc(), 0, 0, 12, 12, s_->sprite.dc(), 0, 0, SRCPAINT);
  BitBlt(s_->direct.dc(), 0, 0, 12, 12, s_->sprite.dc(), 0, 0, SRCPAINT);
  BitBlt(windowDc_, 0, 40, 30, 30, s_->deferred.dc(), 0, 0, SRCCOPY);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(ColorRefOf(headless::Current().pixel(window_, x, y)),
                ColorRefOf(headless::Current().pixel(window_, 40 + x, y)))
          << "second transfer, pixel " << x << "," << y;
      ASSERT_EQ(ColorRefOf(headless::Current().pixel(window_, x, 40 + y)), s_->direct.at(x, y))
          << "after a drawing, pixel " << x << "," << y;
    }
}

// The second copy of a recording still unchanged puts the scratch as it
// is, so it waits for no read of the first (on X11 that wait is a wake-up
// a frame); once the recording has changed, the scratch is drawn again and
// the wait comes first.
TEST_F(DeferredDrawing, TheSamePictureAgainWaitsForNoRead) {
  ClearWhole(s_->deferred.dc(), true);
  Step(s_->deferred.dc(), 3);
  BitBlt(windowDc_, 0, 0, 30, 30, s_->deferred.dc(), 0, 0, SRCCOPY);
  const int waits = headless::Current().pixelWaits();
  BitBlt(windowDc_, 40, 0, 30, 30, s_->deferred.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(headless::Current().pixelWaits(), waits) << "the same picture again";
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(headless::Current().pixel(window_, x, y),
                headless::Current().pixel(window_, 40 + x, y))
          << "pixel " << x << "," << y;
  BitBlt(s_->deferred.dc(), 0, 0, 12, 12, s_->sprite.dc(), 0, 0, SRCPAINT);
  BitBlt(windowDc_, 0, 40, 30, 30, s_->deferred.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(headless::Current().pixelWaits(), waits + 1) << "a changed picture";
}

}  // namespace
}  // namespace gdi_test
