/*
 * clock_scene.cpp: the clock scene's window procedure.  Creation makes every
 * surface, image, palette, pen and brush the frames draw with; destruction
 * releases them in a fixed order; paints and timer ticks draw a frame.
 */
#include "scene/clock_scene.h"

#include <algorithm>
#include <cstring>

#include "host/host_state.h"
#include "scene/balls.h"
#include "scene/clock_frame.h"
#include "scene/dib.h"
#include "scene/frame_rate.h"
#include "scene/hands.h"
#include "scene/scene_images.h"
#include "scene/scene_monitors.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"
#include "scene/settings.h"
#include "scene/square_zoom.h"

namespace {

// The returned pointer goes straight into the module's loaded resource, so there is nothing to
// free. An RT_BITMAP resource carries no file header: its first byte is the DIB header, which is
// what the readers in dib.h expect.
const BYTE* LockBitmapResource(WORD id) {
  HRSRC found = FindResourceA(hostState.instance, MAKEINTRESOURCEA(id), RT_BITMAP);
  if (!found) return nullptr;
  HGLOBAL block = LoadResource(hostState.instance, found);
  return block ? static_cast<const BYTE*>(LockResource(block)) : nullptr;
}

// A DIB section holding one copy of the packed DIB's pixels; null when the
// section could not be made or came without pixel memory, so that the caller
// falls back to LoadBitmapA.
HBITMAP DibSectionFrom(const BYTE* dib) {
  if (!dib) return nullptr;
  void* pixels = nullptr;
  // DIB_RGB_COLORS takes the colours from the DIB's own table, so no device context is needed
  // here.
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(dib),
                                    DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap && !pixels) {
    DeleteObject(bitmap);
    return nullptr;
  }
  // The header's image size may claim more than the section's rows hold.
  const size_t rows = static_cast<size_t>(DibRowStride(dib)) * static_cast<size_t>(DibHeight(dib));
  // The smaller of the two sizes bounds the copy. A 226 by 226 image at 8 bits has rows of 228
  // bytes, so at most 228 * 226 = 51528 bytes are written, whatever the header claims.
  if (bitmap)
    std::memcpy(pixels, DibBits(dib), std::min(rows, static_cast<size_t>(DibImageSize(dib))));
  return bitmap;
}

// On an 8-bit display the face's own colours become the window's palette.
void TakePalettePath(HDC windowDc) {
  // Fills only the face and mask bitmaps. Whatever stays null here, and the ball sheet in every
  // case, is left to LoadMissingBitmap.
  const BYTE* face = LockBitmapResource(IDB_FACE);
  const BYTE* mask = LockBitmapResource(IDB_FACE_MASK);
  // Null as well when the face has no colour table; the two palette messages then leave the
  // palette alone.
  sceneState.palette = face ? CreateDibPalette(face) : nullptr;
  if (sceneState.palette && SelectPalette(windowDc, sceneState.palette, FALSE)) {
    if (RealizePalette(windowDc) == GDI_ERROR) MessageBeep(MB_OK);
  }
  sceneState.paletteMode = 1;
  sceneState.faceSurface.bitmap = DibSectionFrom(face);
  sceneState.maskSurface.bitmap = DibSectionFrom(mask);
}

void LoadMissingBitmap(DrawingSurface& surface, WORD id) {
  if (!surface.bitmap) surface.bitmap = LoadBitmapA(hostState.instance, MAKEINTRESOURCEA(id));
}

// Keeps the bitmap the DC was born with, because ReleaseSurfaceDc has to select it back before the
// DC goes.
void SelectSurfaceBitmap(DrawingSurface& surface) {
  surface.initialBitmap = SelectObject(surface.dc, surface.bitmap);
}

// The face, mask and ball sheet bitmaps must be loaded before this runs; only the square's bitmap
// is created here.
void MakeSurfaces(HDC windowDc) {
  sceneState.faceSurface.dc = CreateCompatibleDC(windowDc);
  sceneState.squareSurface.dc = CreateCompatibleDC(windowDc);
  sceneState.ballSheetSurface.dc = CreateCompatibleDC(windowDc);
  // Made from the window's DC: a fresh memory DC holds a monochrome bitmap, and one compatible
  // with it would be monochrome too.
  sceneState.squareSurface.bitmap = CreateCompatibleBitmap(windowDc, SquareSize(), SquareSize());
  sceneState.maskSurface.dc = CreateCompatibleDC(windowDc);

  SelectObject(sceneState.squareSurface.dc, GetStockObject(BLACK_BRUSH));
  SelectSurfaceBitmap(sceneState.faceSurface);
  SelectSurfaceBitmap(sceneState.squareSurface);
  SelectSurfaceBitmap(sceneState.maskSurface);
  SelectSurfaceBitmap(sceneState.ballSheetSurface);
}

// Each pen has its brush's colour, so a hand's outline merges with its fill.
void MakePensAndBrushes() {
  sceneState.hourBrush = CreateSolidBrush(kHourHandColour);
  sceneState.hourPen = CreatePen(PS_SOLID, 1, kHourHandColour);
  sceneState.minuteBrush = CreateSolidBrush(kMinuteHandColour);
  sceneState.minutePen = CreatePen(PS_SOLID, 1, kMinuteHandColour);
  sceneState.secondBrush = CreateSolidBrush(kSecondHandColour);
  sceneState.secondPen = CreatePen(PS_SOLID, 1, kSecondHandColour);
}

// The 9x family (and a failed SetTimer) paces frames by repainting.
void StartFrameClock(HWND window) {
  if (GetVersion() & 0x80000000u) {
    // One request is enough to start the chain: while frameTimerId is 0, DrawClockFrame
    // invalidates the window again after every call, and FrameIsDue skips the paints that come too
    // early.
    InvalidateRect(window, nullptr, FALSE);
  } else {
    sceneState.frameTimerId = SetTimer(window, 1, 40, nullptr);
  }
}

void SetUpScene(HWND window) {
  ApplySceneSettings();
  sceneState.windowSurface = GetDC(window);
  if (UsesPalettePath(GetDeviceCaps(sceneState.windowSurface, BITSPIXEL))) {
    TakePalettePath(sceneState.windowSurface);
  }
  // Has to stand between TakePalettePath, whose bitmaps it must not replace, and MakeSurfaces,
  // which selects all three.
  LoadMissingBitmap(sceneState.faceSurface, IDB_FACE);
  LoadMissingBitmap(sceneState.maskSurface, IDB_FACE_MASK);
  LoadMissingBitmap(sceneState.ballSheetSurface, IDB_BALLS);
  MakeSurfaces(sceneState.windowSurface);

  RECT client = {};
  GetClientRect(window, &client);
  // A client rectangle starts at (0, 0), so right and bottom are the width and height. They must
  // be stored before the full-screen tests below.
  sceneState.clientWidth = client.right;
  sceneState.clientHeight = client.bottom;
  // ShowCursor moves a counter, not a flag, so this decrement needs the matching increment in
  // TearDownScene.
  if (IsFullScreenClient(sceneState.clientWidth)) ShowCursor(FALSE);

  MakePensAndBrushes();
  if (IsFullScreenClient(sceneState.clientWidth))
    ReadSceneMonitors(sceneState.windowSurface, sceneOptions.squareScale);
  if (sceneOptions.showFrameRate) SetUpFrameRate(sceneState.windowSurface, PrimarySquareFactor());
  ReleaseDC(window, sceneState.windowSurface);
  StartFrameClock(window);
  // The clock is already started, but its paints and ticks arrive as later messages, so the angles
  // are set before the first frame. A tick count ending in binary 10, for example, puts ring 4 at
  // 4 * 0.25 = 1 radian.
  InitialRingAngles(sceneState.ringAngles, GetTickCount());
}

void ReleaseSurfaceDc(DrawingSurface& surface) {
  if (!surface.dc) return;
  SelectObject(surface.dc, surface.initialBitmap);
  DeleteDC(surface.dc);
}

void DeleteIfMade(HGDIOBJ object) {
  if (object) DeleteObject(object);
}

void TearDownScene(HWND window) {
  if (IsFullScreenClient(sceneState.clientWidth)) ShowCursor(TRUE);
  sceneState.windowSurface = GetDC(window);
  if (sceneState.paletteMode == 1 && sceneState.palette) DeleteObject(sceneState.palette);

  // The DCs go before the bitmaps, since GDI does not delete a bitmap that is still selected into
  // a DC.
  ReleaseSurfaceDc(sceneState.faceSurface);
  ReleaseSurfaceDc(sceneState.squareSurface);
  ReleaseSurfaceDc(sceneState.maskSurface);
  ReleaseSurfaceDc(sceneState.ballSheetSurface);
  DeleteIfMade(sceneState.faceSurface.bitmap);
  DeleteIfMade(sceneState.maskSurface.bitmap);
  DeleteIfMade(sceneState.squareSurface.bitmap);
  DeleteIfMade(sceneState.ballSheetSurface.bitmap);

  const HGDIOBJ pensAndBrushes[] = {sceneState.hourBrush,   sceneState.hourPen,
                                    sceneState.minuteBrush, sceneState.minutePen,
                                    sceneState.secondBrush, sceneState.secondPen};
  // DrawHands puts the square's old pen and brush back after each frame, and that DC is gone by
  // now, so none of these is still selected there.
  for (HGDIOBJ object : pensAndBrushes) DeleteIfMade(object);
  TearDownSquareZoom();
  TearDownFrameRate();

  ReleaseDC(window, sceneState.windowSurface);
  if (sceneState.frameTimerId != 0) KillTimer(window, sceneState.frameTimerId);
}

// The window's own DC paints the client black; the message's DC is not used.
void EraseBackground(HWND window) {
  sceneState.windowSurface = GetDC(window);
  RECT client = {};
  GetClientRect(window, &client);
  FillRect(sceneState.windowSurface, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, sceneState.windowSurface);
}

// The monitors changed: the client may have followed the screen, the
// clocks move to the new list from a black window, and the next frame
// starts them afresh.
void TakeNewDisplay(HWND window) {
  // Tests the width stored before the change; a preview keeps its size and placement.
  if (!IsFullScreenClient(sceneState.clientWidth)) return;
  sceneState.windowSurface = GetDC(window);
  RECT client = {};
  GetClientRect(window, &client);
  sceneState.clientWidth = client.right;
  sceneState.clientHeight = client.bottom;
  FillRect(sceneState.windowSurface, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  TearDownSquareZoom();
  ReadSceneMonitors(sceneState.windowSurface, sceneOptions.squareScale);
  ReleaseDC(window, sceneState.windowSurface);
}

// With repaint the whole client is erased and drawn again; without it UpdateColors only remaps the
// pixels already on screen to the changed system palette.
void RealizeScenePalette(HWND window, bool repaint) {
  sceneState.windowSurface = GetDC(window);
  SelectPalette(sceneState.windowSurface, sceneState.palette, FALSE);
  RealizePalette(sceneState.windowSurface);
  if (repaint) {
    InvalidateRect(window, nullptr, TRUE);
  } else {
    UpdateColors(sceneState.windowSurface);
  }
  ReleaseDC(window, sceneState.windowSurface);
}

}  // namespace

// Cases that return have dealt with the message completely; those that break do their work and
// then let DefaultSaverProc handle it and supply the result.
LRESULT ClockSceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: SetUpScene(window); return 0;
    case WM_DESTROY: TearDownScene(window); break;
    case WM_ERASEBKGND: EraseBackground(window); break;
    case WM_PAINT: DrawClockFrame(window, FrameKind::PaintRequest); return 0;
    case WM_TIMER: DrawClockFrame(window, FrameKind::TimerTick); return 0;
    case WM_DISPLAYCHANGE: TakeNewDisplay(window); break;
    case WM_QUERYNEWPALETTE:
      // Zero tells the system that no palette was realized, 1 that one was.
      if (!sceneState.palette) return 0;
      RealizeScenePalette(window, true);
      return 1;
    case WM_PALETTECHANGED:
      // wParam names the window that caused the change. Answering our own change would realize the
      // palette again and could set off an endless round of these messages.
      if (sceneState.palette && reinterpret_cast<HWND>(wParam) != window) {
        RealizeScenePalette(window, false);
      }
      break;
  }
  return DefaultSaverProc(window, message, wParam, lParam);
}
