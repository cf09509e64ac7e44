/*
 * edge.cpp: DrawEdge.  Each border is one pixel wide: the outer one on the
 * rectangle's boundary, the inner one just inside it.  On the white-on-black
 * dialog a black shadow would vanish, so the dark side is grey and the light
 * side white.
 */
#include "platform/gdi/gdi_internal.h"

namespace platform {

namespace {

constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);

// One border ring: the top and left lines in topLeft, the bottom and right
// in bottomRight (which therefore owns the top-right and bottom-left corners).
void DrawBorder(gdi::Dc& dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (flags & BF_TOP) gdi::FillSolid(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  if (flags & BF_LEFT) gdi::FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  if (flags & BF_BOTTOM)
    gdi::FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  if (flags & BF_RIGHT)
    gdi::FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void Colours(UINT raised, UINT sunken, UINT edge, COLORREF raisedTL, COLORREF raisedBR,
             COLORREF* topLeft, COLORREF* bottomRight, bool* any) {
  *any = true;
  if (edge & raised) {
    *topLeft = raisedTL;
    *bottomRight = raisedBR;
  } else if (edge & sunken) {
    *topLeft = raisedBR;
    *bottomRight = raisedTL;
  } else {
    *any = false;
  }
}

}  // namespace

}  // namespace platform

using namespace platform;

// Draws the outer and inner borders the edge names on the sides flags names.
BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  gdi::Dc* dc = gdi::DcFrom(handle);
  if (!dc || !rect) return FALSE;
  COLORREF topLeft = 0, bottomRight = 0;
  bool any = false;
  RECT ring = *rect;
  Colours(BDR_RAISEDOUTER, BDR_SUNKENOUTER, edge, kLight, kShadow, &topLeft, &bottomRight, &any);
  if (any) DrawBorder(*dc, ring, flags, topLeft, bottomRight);
  ring = RECT{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
  Colours(BDR_RAISEDINNER, BDR_SUNKENINNER, edge, kLight, kShadow, &topLeft, &bottomRight, &any);
  if (any) DrawBorder(*dc, ring, flags, topLeft, bottomRight);
  return TRUE;
}
