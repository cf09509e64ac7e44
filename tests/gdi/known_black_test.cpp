/*
 * known_black_test.cpp: the raster skips what it knows to be black (clears
 * of black areas, black source stretches) and source pixels that change
 * nothing (white mask bytes, black indices).
 * Random drawing on long rows, checked after every step against a model
 * that keeps every pixel, shows that nothing it skips was in fact coloured.
 */
#include <algorithm>
#include <memory>
#include <random>

#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr int kHeight = 3;

class PixelModel {
 public:
  PixelModel(int width, int height) : width_(width), pixels_(size_t(width * height), kBlack) {}
  COLORREF& at(int x, int y) { return pixels_[size_t(y * width_ + x)]; }
  COLORREF at(int x, int y) const { return pixels_[size_t(y * width_ + x)]; }

 private:
  int width_;
  std::vector<COLORREF> pixels_;
};

// Draws on a colour surface from a colour source and a monochrome mask,
// mostly in long black or coloured runs, as the frames do.
class KnownBlack : public GdiTest, public ::testing::WithParamInterface<int> {
 protected:
  int width() const { return GetParam(); }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  COLORREF colour() { return pick(0, 2) == 0 ? kBlack : RGB(pick(1, 255), pick(0, 255), 7); }

  // A run of at least one pixel inside [0, width).
  void run(int* x, int* n) {
    *x = pick(0, width() - 1);
    const int longest = width() - *x;
    *n = pick(0, 3) == 0 ? pick(1, std::min(longest, 12)) : pick(1, longest);
  }

  void fill(Surface& surface, PixelModel& model) {
    int x, n;
    run(&x, &n);
    const int y = pick(0, kHeight - 1), rows = pick(1, kHeight - y);
    const COLORREF c = colour();
    HBRUSH brush = CreateSolidBrush(c);
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ oldBrush = SelectObject(surface.dc(), brush);
    HGDIOBJ oldPen = SelectObject(surface.dc(), pen);
    Rectangle(surface.dc(), x, y, x + n, y + rows);  // pen and brush alike: one fill
    SelectObject(surface.dc(), oldBrush);
    SelectObject(surface.dc(), oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    for (int j = y; j < y + rows; ++j)
      for (int i = x; i < x + n; ++i) model.at(i, j) = c;
  }

  void blitColour(Surface& target, PixelModel& model, Surface& source, const PixelModel& from) {
    static const DWORD kRops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT};
    const DWORD rop = kRops[pick(0, 3)];
    int x, n;
    run(&x, &n);
    const int sx = pick(0, width() - n), y = pick(0, kHeight - 1), sy = pick(0, kHeight - 1);
    ASSERT_TRUE(BitBlt(target.dc(), x, y, n, 1, source.dc(), sx, sy, rop));
    for (int i = 0; i < n; ++i)
      model.at(x + i, y) = ApplyRop(rop, model.at(x + i, y), from.at(sx + i, sy));
  }

  void blitMask(Surface& target, PixelModel& model, Surface& mask, const std::vector<bool>& bits) {
    static const DWORD kRops[] = {SRCAND, SRCCOPY, SRCPAINT};
    const DWORD rop = kRops[pick(0, 2)];
    const bool plain = pick(0, 1) == 0;  // black and white, as the face's mask
    const COLORREF zero = plain ? kBlack : colour(), one = plain ? kWhite : colour();
    SetTextColor(target.dc(), zero);
    SetBkColor(target.dc(), one);
    int x, n;
    run(&x, &n);
    const int sx = pick(0, width() - n), y = pick(0, kHeight - 1);
    ASSERT_TRUE(BitBlt(target.dc(), x, y, n, 1, mask.dc(), sx, 0, rop));
    for (int i = 0; i < n; ++i)
      model.at(x + i, y) = ApplyRop(rop, model.at(x + i, y), bits[size_t(sx + i)] ? one : zero);
  }

  // An 8-bit DIB section whose index 0 is black and whose pixels run in
  // long stretches of one index, so that whole groups of eight pass over.
  struct IndexedSource {
    std::unique_ptr<Surface> surface;
    std::vector<uint8_t> indices;
    COLORREF colours[4] = {kBlack, RGB(0x11, 0x22, 0x33), RGB(0xFF, 0xFF, 0xFF),
                           RGB(0x80, 0, 0x40)};
  };
  IndexedSource makeIndexed() {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD table[4];
    } info = {};
    IndexedSource source;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width();
    info.header.biHeight = -1;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 4;
    for (int i = 0; i < 4; ++i)
      info.table[i] = {BYTE(GetBValue(source.colours[i])), BYTE(GetGValue(source.colours[i])),
                       BYTE(GetRValue(source.colours[i])), 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                       DIB_RGB_COLORS, &bits, nullptr, 0);
    source.indices.resize(size_t(width()));
    for (int x = 0; x < width(); x += 8) {
      const uint8_t index = uint8_t(pick(0, 2) == 0 ? pick(1, 3) : 0);
      for (int i = x; i < std::min(width(), x + pick(1, 16)); ++i)
        source.indices[size_t(i)] = index;
    }
    std::copy(source.indices.begin(), source.indices.end(), static_cast<uint8_t*>(bits));
    source.surface = std::make_unique<Surface>(section);
    return source;
  }

  void blitIndexed(Surface& target, PixelModel& model, const IndexedSource& source) {
    static const DWORD kRops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT};
    const DWORD rop = kRops[pick(0, 3)];
    int x, n;
    run(&x, &n);
    const int sx = pick(0, width() - n), y = pick(0, kHeight - 1);
    ASSERT_TRUE(BitBlt(target.dc(), x, y, n, 1, source.surface->dc(), sx, 0, rop));
    for (int i = 0; i < n; ++i)
      model.at(x + i, y) =
          ApplyRop(rop, model.at(x + i, y), source.colours[source.indices[size_t(sx + i)]]);
  }

  void expectSame(const Surface& surface, const PixelModel& model, int step) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < width(); ++x)
        ASSERT_EQ(surface.at(x, y), model.at(x, y))
            << "step " << step << " pixel " << x << "," << y;
  }

  std::mt19937 random_{20261222};
};

TEST_P(KnownBlack, RandomDrawingMatchesAModelOfEveryPixel) {
  Surface target(ColourBitmap(width(), kHeight)), source(ColourBitmap(width(), kHeight));
  PixelModel onTarget(width(), kHeight), onSource(width(), kHeight);
  std::vector<bool> bits(static_cast<size_t>(width()));
  std::vector<uint8_t> maskBytes(size_t((width() + 15) / 16 * 2));
  for (size_t i = 0; i < bits.size(); ++i) {  // whole white and black bytes, and mixed ones
    const size_t byte = i / 8;
    bits[i] = byte % 3 == 0 || (byte % 3 == 2 && pick(0, 1) == 1);
    if (bits[i]) maskBytes[byte] |= uint8_t(0x80 >> (i % 8));
  }
  Surface mask(CreateBitmap(width(), 1, 1, 1, maskBytes.data()));
  const IndexedSource indexed = makeIndexed();
  for (int step = 0; step < 600; ++step) {
    switch (pick(0, 5)) {
      case 0: fill(target, onTarget); break;
      case 1: fill(source, onSource); break;
      case 2: blitMask(target, onTarget, mask, bits); break;
      case 3: blitIndexed(target, onTarget, indexed); break;
      default: blitColour(target, onTarget, source, onSource); break;
    }
    expectSame(target, onTarget, step);
    if (HasFatalFailure()) return;
  }
  expectSame(source, onSource, -1);
}

// A DIB section's memory is the program's, so nothing is known black there,
// and every write clears the top bytes of its words, over black or not.
TEST_F(GdiTest, DibSectionRowsAreWrittenWholeUnderABlackSource) {
  constexpr int kWidth = 100;
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = kWidth;
  header.biHeight = -1;
  header.biPlanes = 1;
  header.biBitCount = 32;
  void* bits = nullptr;
  Surface dib(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                               &bits, nullptr, 0));
  auto* words = static_cast<uint32_t*>(bits);
  Surface black(ColourBitmap(kWidth, 1));
  for (DWORD rop : {DWORD(SRCPAINT), DWORD(SRCINVERT), DWORD(SRCAND), DWORD(SRCCOPY)}) {
    std::fill(words, words + kWidth, 0xFF123456u);
    ASSERT_TRUE(BitBlt(dib.dc(), 0, 0, kWidth, 1, black.dc(), 0, 0, rop));
    const uint32_t want = rop == SRCPAINT || rop == SRCINVERT ? 0x123456u : 0;
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(words[x], want) << "rop " << std::hex << rop << std::dec << " pixel " << x;
  }
}

// 300 pixels: rows of 19 blocks; 1500: more than 64 blocks of the least size.
INSTANTIATE_TEST_SUITE_P(RowWidths, KnownBlack, ::testing::Values(300, 1500));

}  // namespace
}  // namespace gdi_test
