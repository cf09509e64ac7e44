/*
 * clock_frame.cpp: composes a frame in the square (black, the balls, the
 * masked face, the hands) and copies it to the window: once per monitor on
 * a full screen, scaled into the middle in the preview.
 */
#include "scene/clock_frame.h"

#include "scene/balls.h"
#include "scene/drift.h"
#include "scene/frame_rate.h"
#include "scene/hands.h"
#include "scene/scene_images.h"
#include "scene/scene_monitors.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"

namespace {

// A ring's one angle sets both where its balls stand and, through RingRadiusFactor, how far out
// they lie. At angle 0 the factor is 0, so all eight balls of the ring land on one spot at the
// centre.
void DrawBalls() {
  const double scale = sceneState.ringRadiusScale;
  for (int ring = 0; ring < kRingCount; ++ring) {
    const float angle = sceneState.ringAngles[ring];
    const float rho = RingRadiusFactor(angle, scale);
    for (int ball = 0; ball < kBallsPerRing; ++ball) DrawBall(BallAngle(angle, ball), rho, ring);
  }
}

void FillHand(HBRUSH brush, HPEN pen, const POINT* points, int count) {
  HDC square = sceneState.squareSurface.dc;
  SelectObject(square, brush);
  SelectObject(square, pen);
  Polygon(square, points, count);
}

}  // namespace

// Rectangle outlines with whatever pen the DC holds. DrawHands puts back the pen it found, so a
// hand's colour does not become a border here on the next frame.
void ClearSquare() {
  HDC square = sceneState.squareSurface.dc;
  SelectObject(square, GetStockObject(BLACK_BRUSH));
  Rectangle(square, 0, 0, SquareSize(), SquareSize());
}

// Drawing comes before stepping, so the first frame shows the starting angles. The rings step
// before the scale so that they wrap at the scale they were just drawn with.
void DrawBallLayer() {
  DrawBalls();
  StepRingAngles(sceneState.ringAngles, sceneState.ringRadiusScale);
  StepRingRadiusScale(sceneState.ringRadiusScale, sceneState.ringRadiusStep);
}

// The mask blackens the face's opaque parts; the face is then ORed in, so the
// balls show through its black field and hide behind its markings.
void DrawFaceLayer() {
  HDC square = sceneState.squareSurface.dc;
  if (sceneState.ballsEnabled) {
    BitBlt(square, kFaceOffset, kFaceOffset, kFaceSize, kFaceSize, sceneState.maskSurface.dc, 0, 0,
           SRCAND);
    BitBlt(square, kFaceOffset, kFaceOffset, kFaceSize, kFaceSize, sceneState.faceSurface.dc, 0, 0,
           SRCPAINT);
  } else {
    BitBlt(square, 0, 0, kFaceSize, kFaceSize, sceneState.faceSurface.dc, 0, 0, SRCCOPY);
  }
}

// Hour first and second last, so the second hand lies on top.
void DrawHands(const SYSTEMTIME& time) {
  const bool hex = sceneState.hexagonalHands != 0;
  const HandTemplate* hands[3] = {hex ? &HexHourHand : &QuadHourHand,
                                  hex ? &HexMinuteHand : &QuadMinuteHand,
                                  hex ? &HexSecondHand : &QuadSecondHand};
  const int centre = SquareCentreFor(sceneState.ballsEnabled);
  const HandAngleSet angles = HandAngles(time.wHour, time.wMinute, time.wSecond);
  const int turns[3] = {angles.hour, angles.minute, angles.second};
  // A row has room for the longest outline. A shorter hand leaves the tail of its row untouched,
  // and Polygon gets the template's own count, so leftover points are not drawn.
  POINT(&points)[3][kMaxHandPoints] = sceneState.handPoints;
  for (int i = 0; i < 3; ++i) RotateHand(points[i], *hands[i], hands[i]->count, turns[i], centre);

  HDC square = sceneState.squareSurface.dc;
  HGDIOBJ oldBrush = SelectObject(square, sceneState.hourBrush);
  HGDIOBJ oldPen = SelectObject(square, sceneState.hourPen);
  Polygon(square, points[0], hands[0]->count);
  FillHand(sceneState.minuteBrush, sceneState.minutePen, points[1], hands[1]->count);
  FillHand(sceneState.secondBrush, sceneState.secondPen, points[2], hands[2]->count);
  SelectObject(square, oldBrush);
  SelectObject(square, oldPen);
}

namespace {

void TransferSquare() {
  HDC window = sceneState.windowSurface;
  if (IsFullScreenClient(sceneState.clientWidth)) {
    ShowSquareOnMonitors(window);
    GetPixel(window, 0, 0);  // the value is not wanted; the read flushes the transfers
  } else {
    const int size = SquareSize();
    const RECT to = PreviewPlacement(sceneState.clientWidth, sceneState.clientHeight);
    StretchBlt(window, to.left, to.top, to.right - to.left, to.bottom - to.top,
               sceneState.squareSurface.dc, 0, 0, size, size, SRCCOPY);
  }
}

}  // namespace

void DrawBall(float phi, float rho, int ring) {
  // A rho of 0 gives the corner 158, which centres the sprite on pixel 163. With phi 0, a rho of
  // 0.95 gives x = 312 and -0.95 gives 3, so the sprite stays inside the 326 square.
  const POINT at = BallPosition(phi, rho);
  // Ring 0 shows the dimmest sprite, ring 7 the brightest.
  BitBlt(sceneState.squareSurface.dc, at.x, at.y, kBallSize, kBallSize,
         sceneState.ballSheetSurface.dc, 70 - 10 * ring, 0, SRCPAINT);
}

void ComposeSquare(const SYSTEMTIME& time) {
  ClearSquare();
  if (sceneState.ballsEnabled) DrawBallLayer();
  DrawFaceLayer();
  DrawHands(time);
}

void DrawClockFrame(HWND window, FrameKind kind) {
  PAINTSTRUCT paint;
  const bool painting = kind == FrameKind::PaintRequest;
  sceneState.windowSurface = painting ? BeginPaint(window, &paint) : GetDC(window);
  // Without a timer, a gap of 40 ms is skipped and one of 41 ms draws. A skipped paint still goes
  // through BeginPaint, which validates the window, and EndPaint.
  if (FrameIsDue(GetTickCount(), sceneState.lastFrameTick, sceneState.frameTimerId)) {
    sceneState.lastFrameTick = GetTickCount();
    SYSTEMTIME time;
    GetLocalTime(&time);
    ComposeSquare(time);
    TransferSquare();
    if (sceneOptions.showFrameRate)
      ShowFrameRate(sceneState.windowSurface, sceneState.lastFrameTick, sceneState.clientHeight);
  }
  if (painting) {
    EndPaint(window, &paint);
  } else {
    ReleaseDC(window, sceneState.windowSurface);
  }
  // This has to come after BeginPaint, which would clear an earlier request. The invalid region
  // brings another WM_PAINT, and that loop stands in for the timer; FALSE avoids a black erase
  // between frames.
  if (sceneState.frameTimerId == 0) InvalidateRect(window, nullptr, FALSE);
}
