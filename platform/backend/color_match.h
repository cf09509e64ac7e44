/*
 * color_match.h: the one rule for "the nearest colour", shared by the raster
 * (a colour to an index of the system palette) and the X11 backend (an entry
 * of the system palette to a cell of a colormap it cannot write).
 */
#pragma once

#include <cstdint>

namespace platform {

// Squared distance of two 0x00RRGGBB colours.
inline int ColorDistance(uint32_t a, uint32_t b) {
  const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
  const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
  const int db = int(a & 0xFF) - int(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// The index of the colour of table nearest to rgb; the lowest index on ties.
inline int NearestIndex(const uint32_t* table, int count, uint32_t rgb) {
  int best = 0, bestDistance = ColorDistance(table[0], rgb);
  for (int i = 1; i < count && bestDistance != 0; ++i) {
    const int d = ColorDistance(table[i], rgb);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace platform
