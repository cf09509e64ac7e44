/*
 * dib.h: questions about a packed DIB held in memory (header, colour table,
 * pixel rows), and the logical palette built from its colour table.  The
 * reader trusts the block: it is only given the module's own bitmaps.
 */
#pragma once

#include "platform/win32.h"

LONG DibWidth(const void* dib);
LONG DibHeight(const void* dib);  // always positive, also for top-down rows
LONG DibBitCount(const void* dib);
LONG DibRowStride(const void* dib);   // bytes per row, padded to 32-bit words
LONG DibHeaderSize(const void* dib);  // bytes up to the colour table
LONG DibColorsUsed(const void* dib);
LONG DibColorCount(const void* dib);
LONG DibColorTableSize(const void* dib);
const BYTE* DibColorTable(const void* dib);              // null without a colour table
const BYTE* DibColorEntry(const void* dib, LONG index);  // index not checked
const BYTE* DibBits(const void* dib);
LONG DibImageSize(const void* dib);

// A palette of the DIB's colour table in its order, or null when it has none
// or the palette cannot be made.
HPALETTE CreateDibPalette(const void* dib);
