/*
 * fuzz_input.h: small helpers the fuzz targets share to cut one input into
 * the pieces a target needs (a text, a few numbers, several blocks), without
 * any library, so that the same targets build with g++ for replay.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// Reads the input front to back; past the end every read yields zeros.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  uint32_t word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(byte()) << (8 * i);
    return value;
  }
  bool done() const { return offset_ >= size_; }
  size_t left() const { return size_ - offset_; }
  // Everything not yet read.
  std::vector<uint8_t> rest() {
    std::vector<uint8_t> out(data_ + offset_, data_ + size_);
    offset_ = size_;
    return out;
  }
  // The bytes up to the next zero byte (which is consumed) or the end.
  std::string text() {
    std::string out;
    while (offset_ < size_ && data_[offset_] != 0) out += char(data_[offset_++]);
    if (offset_ < size_) ++offset_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

// The blocks of data between occurrences of the four-byte separator below;
// at most `limit` blocks, the last one taking the remainder.
inline std::vector<std::vector<uint8_t>> SplitBlocks(const uint8_t* data, size_t size,
                                                     size_t limit) {
  static const uint8_t kSeparator[4] = {0xFF, 0xFE, 0xFD, 0xFC};
  std::vector<std::vector<uint8_t>> blocks(1);
  for (size_t i = 0; i < size; ++i) {
    if (blocks.size() < limit && i + 4 <= size && std::memcmp(data + i, kSeparator, 4) == 0) {
      blocks.emplace_back();
      i += 3;
      continue;
    }
    blocks.back().push_back(data[i]);
  }
  return blocks;
}

// Stops the process with a message: an invariant a target checks failed.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

// A private temporary folder for one input, removed with everything in it.
class ScopedFolder {
 public:
  ScopedFolder() {
    char pattern[] = "/tmp/brovelin-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) Fail("no temporary folder");
    path_ = pattern;
  }
  ~ScopedFolder() { std::filesystem::remove_all(path_); }
  ScopedFolder(const ScopedFolder&) = delete;
  ScopedFolder& operator=(const ScopedFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fuzz
