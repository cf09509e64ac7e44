/*
 * app_icon.cpp: the application's icon as the desktop wants it, for the
 * native top-level windows: the module's first icon group, each image
 * decoded from its DIB (colour table and transparency mask) into 0xAARRGGBB
 * pixels, and a 48-pixel image made from the largest one, since the group
 * holds 16 and 32 and desktops show 48 in their switchers.
 */
#include <algorithm>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

constexpr int kMadeSize = 48;
constexpr size_t kGroupHeader = 6, kGroupEntry = 14, kInfoHeader = 40;

unsigned Read16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t Read32(const unsigned char* p) { return Read16(p) | uint32_t(Read16(p + 2)) << 16; }

const ResourceEntry* FindEntry(uint16_t type, int id) {
  for (int i = 0; i < kResourceCount; ++i)
    if (kResourceTable[i].type == type && (id < 0 || kResourceTable[i].id == id))
      return &kResourceTable[i];
  return nullptr;
}

struct DecodedIcon {
  int size = 0;
  std::vector<uint32_t> argb;
};

size_t RowBytes(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

// One pixel of a bottom-up DIB row as 0x00RRGGBB.
uint32_t ColourAt(const unsigned char* row, int x, int bits, const unsigned char* table) {
  if (bits >= 24) {
    const unsigned char* p = row + size_t(x) * size_t(bits / 8);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  int perByte = 8 / bits;
  int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
  const unsigned char* quad = table + index * 4;
  return uint32_t(quad[2]) << 16 | uint32_t(quad[1]) << 8 | quad[0];
}

// A square icon image (BITMAPINFOHEADER, colour table, colour rows, mask
// rows); false when it is not one this decoder knows.
bool DecodeImage(const ResourceEntry& entry, DecodedIcon* icon) {
  const unsigned char* data = entry.data;
  if (entry.size < kInfoHeader) return false;
  auto width = static_cast<int>(Read32(data + 4));
  auto height = static_cast<int>(Read32(data + 8)) / 2;  // colour rows, then mask rows
  int bits = static_cast<int>(Read16(data + 14));
  uint32_t used = Read32(data + 32);
  if (width <= 0 || width > 256 || width != height || Read32(data) != kInfoHeader ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return false;
  size_t tableBytes = bits <= 8 ? size_t(used ? used : 1u << bits) * 4 : 0;
  const unsigned char* colours = data + kInfoHeader + tableBytes;
  const unsigned char* mask = colours + RowBytes(width, bits) * size_t(height);
  if (mask + RowBytes(width, 1) * size_t(height) > data + entry.size) return false;
  icon->size = width;
  icon->argb.resize(size_t(width) * size_t(width));
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = colours + RowBytes(width, bits) * size_t(height - 1 - y);
    const unsigned char* maskRow = mask + RowBytes(width, 1) * size_t(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
      uint32_t colour = ColourAt(row, x, bits, data + kInfoHeader);
      icon->argb[size_t(y) * size_t(width) + size_t(x)] = transparent ? 0 : 0xFF000000u | colour;
    }
  }
  return true;
}

// The source scaled to size by the average over each target pixel's area,
// weighted by opacity, so that the edge of the disc blends into transparency.
DecodedIcon Resampled(const DecodedIcon& source, int size) {
  DecodedIcon out;
  out.size = size;
  out.argb.resize(size_t(size) * size_t(size));
  const double scale = double(source.size) / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (int sy = int(y * scale); sy < source.size && sy < (y + 1) * scale; ++sy)
        for (int sx = int(x * scale); sx < source.size && sx < (x + 1) * scale; ++sx) {
          double w = (std::min<double>(sx + 1, (x + 1) * scale) - std::max<double>(sx, x * scale)) *
                     (std::min<double>(sy + 1, (y + 1) * scale) - std::max<double>(sy, y * scale));
          uint32_t p = source.argb[size_t(sy) * size_t(source.size) + size_t(sx)];
          double alpha = (p >> 24) / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += w * alpha * ((p >> (16 - 8 * c)) & 0xFF);
          sum[3] += w * alpha;
          area += w;
        }
      uint32_t pixel = 0;
      if (sum[3] > 0) {
        pixel = uint32_t(sum[3] / area * 255 + 0.5) << 24;
        for (int c = 0; c < 3; ++c) pixel |= uint32_t(sum[c] / sum[3] + 0.5) << (16 - 8 * c);
      }
      out.argb[size_t(y) * size_t(size) + size_t(x)] = pixel;
    }
  return out;
}

std::vector<DecodedIcon> DecodeGroup() {
  std::vector<DecodedIcon> icons;
  const ResourceEntry* group = FindEntry(14, -1);  // RT_GROUP_ICON
  if (!group || group->size < kGroupHeader) return icons;
  unsigned count = Read16(group->data + 4);
  for (unsigned i = 0; i < count && kGroupHeader + (i + 1) * kGroupEntry <= group->size; ++i) {
    const unsigned char* entry = group->data + kGroupHeader + i * kGroupEntry;
    const ResourceEntry* image = FindEntry(3, static_cast<int>(Read16(entry + 12)));  // RT_ICON
    DecodedIcon icon;
    if (image && DecodeImage(*image, &icon)) icons.push_back(std::move(icon));
  }
  const DecodedIcon* largest = nullptr;
  for (const DecodedIcon& icon : icons) {
    if (icon.size == kMadeSize) return icons;
    if (!largest || icon.size > largest->size) largest = &icon;
  }
  if (largest) icons.push_back(Resampled(*largest, kMadeSize));
  return icons;
}

}  // namespace

// Decoded once; the images live as long as the process.
const NativeIcon* ApplicationIcons(int* count) {
  static const std::vector<DecodedIcon> decoded = DecodeGroup();
  static const std::vector<NativeIcon> icons = [] {
    std::vector<NativeIcon> list;
    for (const DecodedIcon& icon : decoded) list.push_back(NativeIcon{icon.size, icon.argb.data()});
    return list;
  }();
  *count = static_cast<int>(icons.size());
  return icons.data();
}

}  // namespace platform
