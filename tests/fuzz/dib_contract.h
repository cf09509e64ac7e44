/*
 * dib_contract.h: what the scene's DIB reader may assume of a block.  The
 * reader trusts its input, since it only ever reads the module's own bitmaps,
 * so the fuzz targets hand it just the blocks a module could carry: a core
 * or info header with sane fields, followed by the colour table and the
 * pixel rows it declares, all inside the block.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {

inline uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline bool SaneDepth(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// True when the block is a packed DIB as the reader is promised one.
inline bool IsModuleDib(const std::vector<uint8_t>& b) {
  if (b.size() < 12) return false;
  const uint32_t headerSize = Le32(b.data());
  int64_t width, height;
  uint32_t bits, used = 0, imageSize = 0, compression = 0, entry;
  if (headerSize == 12) {
    width = Le16(&b[4]);
    height = Le16(&b[6]);
    if (Le16(&b[8]) != 1) return false;
    bits = Le16(&b[10]);
    entry = 3;
  } else {
    if (headerSize != 40 && headerSize != 108 && headerSize != 124) return false;
    if (b.size() < headerSize) return false;
    width = int32_t(Le32(&b[4]));
    height = std::llabs(int32_t(Le32(&b[8])));
    if (Le16(&b[12]) != 1) return false;
    bits = Le16(&b[14]);
    compression = Le32(&b[16]);
    imageSize = Le32(&b[20]);
    used = Le32(&b[32]);
    entry = 4;
  }
  if (!SaneDepth(bits) || width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return false;
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
  const uint32_t maxColours = bits <= 8 ? 1u << bits : 256;
  if (used > maxColours) return false;
  const int64_t colours = used ? used : (bits < 16 ? int64_t(1) << bits : 0);
  const int64_t header = headerSize + (headerSize == 40 && compression == 3 ? 12 : 0);
  const int64_t stride = (bits * width + 31) / 32 * 4;
  const int64_t image = imageSize ? imageSize : stride * height;
  return header + colours * entry + image <= int64_t(b.size());
}

}  // namespace fuzz
