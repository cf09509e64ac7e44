/*
 * dialog_bounds_test.cpp: a font of the template's face name that would make
 * the dialog larger than the screen.  The template's face comes from
 * fontconfig, so anyone who can put a font into ~/.fonts decides the dialog
 * units; here a copy of DejaVu Sans whose em is eight times smaller than its
 * glyphs (so every glyph is eight times larger) is the only font fontconfig
 * knows, in a child process of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/font.h"
#include "tests/common/processes.h"
#include "tests/common/test_files.h"
#include "tests/config/dialog_run_fixture.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t BigEndian(const restest::Bytes& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | b.at(at + i);
  return value;
}

// The font with its head table's unitsPerEm set to units; false when the
// file has no head table.
bool WithUnitsPerEm(restest::Bytes* font, uint16_t units) {
  const uint32_t tables = BigEndian(*font, 4, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * i;
    if (BigEndian(*font, record, 4) != 0x68656164) continue;  // 'head'
    const size_t unitsPerEm = BigEndian(*font, record + 8, 4) + 18;
    font->at(unitsPerEm) = static_cast<uint8_t>(units >> 8);
    font->at(unitsPerEm + 1) = static_cast<uint8_t>(units);
    return true;
  }
  return false;
}

// A fontconfig setup that knows only the fonts in folder/fonts.
std::string OnlyFontsIn(const std::string& folder) {
  const std::string file = folder + "/fonts.conf";
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                      << "<fontconfig><dir>" << folder << "/fonts</dir><cachedir>" << folder
                      << "/cache</cachedir></fontconfig>\n";
  return file;
}

constexpr int kFontNotInEffect = 77;  // fontconfig was set up before the child began

// Laid out with the built-in metrics instead (7 by 13 pixels a unit pair),
// the dialog is its usual 165 by 122 units, on the screen.
TEST_F(DialogRun, HugeFontOfTheTemplatesFaceGivesTheBuiltInLayout) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "no " << kDejaVuSans;
  restest::Bytes font = restest::ReadBytes(kDejaVuSans);
  ASSERT_TRUE(WithUnitsPerEm(&font, 256));  // DejaVu's em is 2048 units
  std::filesystem::create_directory(folder_ + "/fonts");
  restest::WriteBytes(folder_ + "/fonts/crafted.ttf", font);
  const std::string config = OnlyFontsIn(folder_);
  RECT shown = {};
  Then([&shown] {
    GetWindowRect(Dialog(), &shown);
    EndDialog(Dialog(), 5);
  });
  const int status = restest::InChild([&] {
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    if (platform::DialogBaseUnits(platform::DefaultDialogFont()).cx < 40) return kFontNotInEffect;
    if (Run() != 5) return 2;
    if (shown.right - shown.left != (165 * 7 + 2) / 4) return 3;
    return shown.bottom - shown.top == (122 * 13 + 4) / 8 ? 0 : 4;
  });
  if (status == kFontNotInEffect) GTEST_SKIP() << "fonts were loaded before this test";
  EXPECT_EQ(status, 0) << "2: the dialog did not run, 3: its width, 4: its height";
}

}  // namespace
