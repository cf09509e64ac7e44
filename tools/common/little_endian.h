/*
 * little_endian.h: the byte order of every resource and image format the
 * tools write: 16- and 32-bit values, low byte first.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace little_endian {

using Bytes = std::vector<uint8_t>;

inline void PutWord(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void PutDword(Bytes& out, uint32_t v) {
  PutWord(out, v & 0xFFFF);
  PutWord(out, v >> 16);
}

}  // namespace little_endian
