/*
 * bitmaps.cpp: device-compatible and monochrome bitmaps, DIB sections, and
 * bitmaps loaded from the resource table.
 *
 * A DIB section keeps its header's layout (bottom-up unless the height is
 * negative, rows padded to 32 bits) and its colour table, so a packed DIB's
 * pixels can be copied into it as they are.  LoadBitmapA turns a packed DIB
 * into a bitmap of the display's format (a 1-bit one into a monochrome one).
 * Device bitmaps keep a zero map of their rows.  Their pixels are the
 * process's own: what goes to a window is drawn or copied into the window
 * scratch (canvas.cpp), which is the backend's memory, whatever the size.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

constexpr int kMaxSide = 16384;

// What a BITMAPINFOHEADER and its colour table say about the pixels.
struct DibLayout {
  int width = 0, height = 0, bitsPerPixel = 0;
  bool bottomUp = true;
  int colorCount = 0;  // entries stored after the header
  int strideBytes = 0;
  size_t headerBytes = 0, imageBytes = 0;
};

bool SupportedDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

bool ReadLayout(const BITMAPINFOHEADER& h, DibLayout* out) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB)
    return false;
  if (!SupportedDepth(h.biBitCount) || h.biWidth <= 0 || h.biWidth > kMaxSide) return false;
  if (h.biHeight == 0 || h.biHeight > kMaxSide || h.biHeight < -kMaxSide) return false;
  const int maxColors = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
  if (h.biClrUsed > 256 || (maxColors && int(h.biClrUsed) > maxColors)) return false;
  out->width = h.biWidth;
  out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out->bottomUp = h.biHeight > 0;
  out->bitsPerPixel = h.biBitCount;
  out->colorCount = h.biClrUsed ? int(h.biClrUsed) : maxColors;
  out->strideBytes = (out->width * out->bitsPerPixel + 31) / 32 * 4;
  out->headerBytes = h.biSize + size_t(out->colorCount) * sizeof(RGBQUAD);
  out->imageBytes = size_t(out->strideBytes) * size_t(out->height);
  return true;
}

// The layout of a section that has no pixel memory: nothing to draw into.
DibLayout WithoutPixels(DibLayout layout) {
  layout.width = layout.height = layout.strideBytes = 0;
  layout.imageBytes = 0;
  return layout;
}

// A DIB section's storage and colour table, zero pixels.
Bitmap* NewDib(const BITMAPINFO& info, const DibLayout& layout) {
  auto* b = new Bitmap;
  b->width = layout.width;
  b->height = layout.height;
  b->bitsPerPixel = layout.bitsPerPixel;
  b->strideBytes = layout.strideBytes;
  b->bottomUp = layout.bottomUp;
  b->dibSection = true;
  if (layout.bitsPerPixel <= 8) {
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(&info) +
                                                         info.bmiHeader.biSize);
    b->colors.assign(table, table + layout.colorCount);
  }
  b->storage.assign(layout.imageBytes);
  return b;
}

Bitmap* NewDeviceBitmap(int width, int height, int bits) {
  auto* b = new Bitmap;
  ShapeDeviceBitmap(*b, width, height, bits);
  return b;
}

// Rows in the device layout, as CreateBitmap takes them; 32-bit words keep
// their top byte clear, as every device bitmap's do.
void CopyDeviceRows(Bitmap& b, const uint8_t* from) {
  std::memcpy(b.bits(), from, size_t(b.strideBytes) * size_t(b.height));
  if (b.bitsPerPixel == 32) {
    auto* words = reinterpret_cast<uint32_t*>(b.bits());
    for (size_t i = 0; i < size_t(b.width) * size_t(b.height); ++i) words[i] &= 0xFFFFFFu;
  }
  for (int y = 0; y < b.height; ++y) b.written(y, 0, b.width);
}

HBITMAP Publish(Bitmap* bitmap) {
  Register(bitmap);
  return reinterpret_cast<HBITMAP>(bitmap);
}

// Copies a DIB's pixels into a device bitmap, each colour to its nearest value.
void ConvertInto(const Bitmap& dib, Bitmap& device) {
  uint32_t table[256];
  if (dib.bitsPerPixel <= 8)
    for (int i = 0; i < (1 << dib.bitsPerPixel); ++i)
      table[i] = NativeOf(device, ColorRefOf(IndexRgb(dib, uint32_t(i))));
  std::vector<uint32_t> row(size_t(dib.width));
  for (int y = 0; y < dib.height; ++y) {
    ReadRow(dib, 0, y, dib.width, row.data());
    for (uint32_t& v : row)
      v = dib.bitsPerPixel <= 8 ? table[v & 0xFF] : NativeOf(device, ColorRefOf(v));
    WriteRow(device, 0, y, dib.width, row.data(), Rop::Copy);
  }
}

const BITMAPINFO* FindBitmapResource(HINSTANCE instance, LPCSTR name, DibLayout* layout) {
  HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
  if (!resource) return nullptr;
  const DWORD size = SizeofResource(instance, resource);
  const auto* info = static_cast<const BITMAPINFO*>(LockResource(LoadResource(instance, resource)));
  if (!info || size < sizeof(BITMAPINFOHEADER) || !ReadLayout(info->bmiHeader, layout))
    return nullptr;
  if (layout->headerBytes + layout->imageBytes > size) return nullptr;
  return info;
}

}  // namespace

/* ---- Pixel storage ---------------------------------------------------- */

namespace {

// Most blocks are one 64-byte line: four stores, without a call.
void ZeroBytes(uint8_t* p, int count) {
  if (count != 64) {
    std::memset(p, 0, size_t(count));
    return;
  }
  const Words4 zero = {0, 0, 0, 0};
  for (int i = 0; i < 64; i += 16) std::memcpy(p + i, &zero, sizeof zero);
}

uint64_t BlockRange(int first, int last) {  // bits first..last
  const uint64_t upTo = last >= 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
  return upTo & ~((uint64_t(1) << first) - 1);
}

}  // namespace

void ZeroMap::track(int rows, int rowBytes) {
  rowBytes_ = rowBytes;
  shift_ = 6;
  while ((rowBytes >> shift_) >= 64) ++shift_;
  rows_.assign(size_t(std::max(rows, 0)), 0);
}

uint64_t ZeroMap::blocksOf(int first, int count) const {
  return count > 0 ? BlockRange(first >> shift_, (first + count - 1) >> shift_) : 0;
}

void ZeroMap::zeroBytes(uint8_t* row, int y, int first, int count) {
  if (count <= 0) return;
  if (size_t(y) >= rows_.size()) {
    std::memset(row + first, 0, size_t(count));
    return;
  }
  uint64_t& blocks = rows_[size_t(y)];
  const int end = first + count;
  const int firstBlock = first >> shift_, lastBlock = (end - 1) >> shift_;
  uint64_t pending = blocks & BlockRange(firstBlock, lastBlock);
  if (pending == 0) return;
  for (; pending; pending &= pending - 1) {
    const int block = __builtin_ctzll(pending);
    const int from = std::max(first, block << shift_), to = std::min(end, (block + 1) << shift_);
    ZeroBytes(row + from, to - from);
  }
  // Blocks cut by either end of the span keep their mark.
  const int wholeFirst = (first + (1 << shift_) - 1) >> shift_;
  const int wholeLast = end >= rowBytes_ ? lastBlock : (end >> shift_) - 1;
  if (wholeFirst <= wholeLast) blocks &= ~BlockRange(wholeFirst, wholeLast);
}

bool BackendPixels::allocate(size_t bytes) {
  release();
  data_ = static_cast<uint8_t*>(CurrentBackend().allocatePixels(bytes));
  return data_ != nullptr;
}

// After the backend is gone (the process ends) there is nobody to give it to.
void BackendPixels::release() {
  if (!data_) return;
  if (Backend* backend = InstalledBackend()) backend->freePixels(data_);
  data_ = nullptr;
}

void ShapeDeviceBitmap(Bitmap& b, int width, int height, int bitsPerPixel) {
  b.width = width;
  b.height = height;
  b.bitsPerPixel = bitsPerPixel;
  b.strideBytes = (width * bitsPerPixel + 15) / 16 * 2;
  b.bottomUp = false;
  b.zeros = ZeroMap();
  if (bitsPerPixel == 8 || bitsPerPixel == 32) b.zeros.track(height, b.strideBytes);
  b.storage.assign(size_t(b.strideBytes) * size_t(height));
}

}  // namespace platform::gdi

using namespace platform::gdi;

// A 1, 8 or 32-bit device bitmap from 16-bit padded rows; zero size: 1x1 mono.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || planes != 1)
    return nullptr;
  if (bitCount != 1 && bitCount != 8 && bitCount != 32) return nullptr;
  if (width == 0 || height == 0) return Publish(NewDeviceBitmap(1, 1, 1));
  Bitmap* b = NewDeviceBitmap(width, height, int(bitCount));
  if (bits) CopyDeviceRows(*b, static_cast<const uint8_t*>(bits));
  return Publish(b);
}

// The DC's format: mono for a memory DC holding a mono bitmap, else the display's.
HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  Dc* dc = DcFrom(handle);
  if (!dc || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (width == 0 || height == 0) return Publish(NewDeviceBitmap(1, 1, 1));
  const bool mono = dc->memory && dc->bitmap->bitsPerPixel == 1;
  return Publish(NewDeviceBitmap(width, height, mono ? 1 : DeviceColorBits()));
}

// A 1, 4, 8, 24 or 32-bit BI_RGB DIB; *bits gets its memory in the header's row order,
// or null when the backend grants none (the section then has no pixels to draw).
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  if (bits) *bits = nullptr;
  DibLayout layout;
  if (!info || usage != DIB_RGB_COLORS || section || !ReadLayout(info->bmiHeader, &layout))
    return nullptr;
  if (!platform::CurrentBackend().grantsSectionMemory()) layout = WithoutPixels(layout);
  Bitmap* b = NewDib(*info, layout);
  if (bits) *bits = b->storage.empty() ? nullptr : b->storage.data();
  return Publish(b);
}

// The packed DIB of a bitmap resource as a device bitmap (monochrome for 1 bit).
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  DibLayout layout;
  const BITMAPINFO* info = FindBitmapResource(instance, name, &layout);
  if (!info) return nullptr;
  const std::unique_ptr<Bitmap> dib(NewDib(*info, layout));
  const auto* pixels = reinterpret_cast<const uint8_t*>(info) + layout.headerBytes;
  std::memcpy(dib->storage.data(), pixels, layout.imageBytes);
  Bitmap* device = NewDeviceBitmap(layout.width, layout.height,
                                   layout.bitsPerPixel == 1 ? 1 : DeviceColorBits());
  ConvertInto(*dib, *device);
  return Publish(device);
}
