/*
 * allocation_test.cpp: a frame's worth of drawing, once warmed up, makes no
 * heap allocation and leaves the number of GDI objects where it was.
 */
#include "tests/common/allocation_counter.h"
#include "tests/common/surface_fixture.h"

using allocation_counter::allocations;
using allocation_counter::counting;

namespace gdi_test {
namespace {

// Holds what a frame draws with, so frame() itself creates no object. The destructor body deletes
// the brush and pen before the surface members are destroyed.
struct Scene {
  Surface square{ColourBitmap(326, 326)};
  Surface face{ColourBitmap(226, 226)};
  Surface mask{CreateBitmap(226, 226, 1, 1, nullptr)};
  Surface balls{ColourBitmap(80, 20)};
  HBRUSH handBrush = CreateSolidBrush(RGB(64, 64, 96));
  HPEN handPen = CreatePen(PS_SOLID, 1, RGB(64, 64, 96));
  ~Scene() {
    DeleteObject(handBrush);
    DeleteObject(handPen);
  }

  void frame(HDC window, int step) {
    SelectObject(square.dc(), GetStockObject(BLACK_BRUSH));
    Rectangle(square.dc(), 0, 0, 326, 326);
    // Wrapping at 316 keeps a 10-pixel ball inside the 326-pixel square: for i = 9 and step 1, x
    // is 334 % 316 = 18.
    for (int i = 0; i < 64; ++i)
      BitBlt(square.dc(), (i * 37 + step) % 316, (i * 53) % 316, 10, 10, balls.dc(), i % 8 * 10, 0,
             SRCPAINT);
    BitBlt(square.dc(), 50, 50, 226, 226, mask.dc(), 0, 0, SRCAND);
    BitBlt(square.dc(), 50, 50, 226, 226, face.dc(), 0, 0, SRCPAINT);
    const POINT hand[] = {{160, 173}, {166, 173}, {166 + step % 7, 113}, {160, 113}, {160, 173}};
    HGDIOBJ oldBrush = SelectObject(square.dc(), handBrush);
    HGDIOBJ oldPen = SelectObject(square.dc(), handPen);
    for (int i = 0; i < 3; ++i) Polygon(square.dc(), hand, 5);
    // Putting the old brush and pen back leaves the scene's own selected nowhere, since GDI does
    // not delete a brush or pen that a DC still holds.
    SelectObject(square.dc(), oldBrush);
    SelectObject(square.dc(), oldPen);
    BitBlt(window, step % 200, 10, 326, 326, square.dc(), 0, 0, SRCCOPY);
    GetPixel(window, 0, 0);
    StretchBlt(window, 20, 0, 112, 112, square.dc(), 0, 0, 326, 326, SRCCOPY);
  }
};

TEST_F(GdiTest, FramesAllocateNothingAfterTheFirst) {
  platform::NativeWindowSpec request;
  request.width = 640;
  request.height = 480;
  const platform::NativeId id = platform::CurrentBackend().createWindow(request);
  HDC window = platform::WindowDc(reinterpret_cast<HWND>(id));
  Scene scene;
  // This frame runs uncounted so that buffers made on first use already exist; the object count is
  // taken after it for the same reason.
  scene.frame(window, 0);
  const int live = platform::LiveGdiObjectCount();

  allocations = 0;
  counting = true;
  for (int step = 1; step < 5; ++step) scene.frame(window, step);
  // Counting stops before the expectations, so an allocation by the test framework cannot spoil
  // the result.
  counting = false;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(platform::LiveGdiObjectCount(), live);
}

}  // namespace
}  // namespace gdi_test
