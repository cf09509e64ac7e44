/*
 * x11_translation_test: the X11 backend's pure translations, which need no
 * display: X11's keysyms to Windows virtual-key codes, the
 * XSCREENSAVER_WINDOW value, the palette's pixels on a fixed colormap, and
 * which focus changes count as a switch away.
 */
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/x11/x11_backend.h"

namespace {

using platform::kGenericVirtualKey;
using platform::VirtualKeyForKeysym;
using platform::x11::FocusLeftForElsewhere;
using platform::x11::GreyOf;
using platform::x11::MatchPaletteToCells;
using platform::x11::ParseWindowVariable;

TEST(X11Keys, KeysymsMapToVirtualKeys) {
  struct Case {
    KeySym keysym;
    UINT virtualKey;
  } cases[] = {
      {XK_a, 'A'},
      {XK_z, 'Z'},  // letters come unshifted from the event
      {XK_Q, 'Q'},  // an upper-case keysym too
      {XK_0, '0'},
      {XK_9, '9'},
      {XK_KP_5, '5'},
      {XK_Tab, VK_TAB},
      {XK_ISO_Left_Tab, VK_TAB},  // Shift+Tab on many layouts
      {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN},
      {XK_Escape, VK_ESCAPE},
      {XK_space, VK_SPACE},
      {XK_BackSpace, VK_BACK},
      {XK_Left, VK_LEFT},
      {XK_Up, VK_UP},
      {XK_Right, VK_RIGHT},
      {XK_Down, VK_DOWN},
      {XK_Shift_L, VK_SHIFT},
      {XK_Shift_R, VK_SHIFT},
      {XK_Control_L, VK_CONTROL},
      {XK_Control_R, VK_CONTROL},
      {XK_Alt_L, VK_MENU},
      {XK_Alt_R, VK_MENU},
      {XK_Meta_L, VK_MENU},
      {XK_F5, kGenericVirtualKey},  // no code of its own, still a key
      {XK_Caps_Lock, kGenericVirtualKey},
      {NoSymbol, kGenericVirtualKey},  // a key without any keysym
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
}

TEST(X11HackWindow, VariableIsHexOrDecimal) {
  struct Case {
    const char* text;
    Window window;
  } cases[] = {
      {"0x2a00007", 0x2a00007},    // as xscreensaver writes it
      {"44040199", 44040199},      // decimal
      {"0x2A00007\n", 0x2a00007},  // trailing blanks are tolerated
      {"", 0},
      {"window", 0},                   // not a number
      {"0x2a00007z", 0},               // trailing junk
      {"-5", 0},                       // negative
      {"-18446744073705357311", 0},    // a negation that wraps to a real id
      {"+44040199", 0},                // a sign
      {" 44040199", 0},                // leading blanks
      {"0x20000000", 0},               // beyond the 29 bits of an X id
      {"99999999999999999999999", 0},  // overflows
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseWindowVariable(c.text), c.window) << '"' << c.text << '"';
  EXPECT_EQ(ParseWindowVariable(nullptr), 0u);
}

// A StaticColor map of 3 bits red, 3 green and 2 blue: cell rrrgggbb.
std::vector<uint32_t> ColourCube() {
  std::vector<uint32_t> cells;
  for (uint32_t i = 0; i < 256; ++i)
    cells.push_back((i >> 5) * 255 / 7 << 16 | (i >> 2 & 7) * 255 / 7 << 8 | (i & 3) * 255 / 3);
  return cells;
}

// A StaticGray map whose ramp runs from white down to black, so that a
// pixel is never the index itself by chance.
std::vector<uint32_t> FallingGreys(int count) {
  std::vector<uint32_t> cells;
  for (int i = 0; i < count; ++i)
    cells.push_back(uint32_t(255 - 255 * i / (count - 1)) * 0x010101u);
  return cells;
}

TEST(X11Palette, EntriesTakeTheNearestFixedCell) {
  struct Case {
    PALETTEENTRY entry;
    std::vector<uint32_t> cells;
    bool grey;
    uint8_t pixel;
    const char* why;
  } cases[] = {
      {{0, 0, 0, 0}, ColourCube(), false, 0x00, "black"},
      {{255, 255, 255, 0}, ColourCube(), false, 0xFF, "white"},
      {{255, 0, 0, 0}, ColourCube(), false, 0xE0, "pure red: the top three bits"},
      {{0, 160, 236, 0},
       ColourCube(),
       false,
       0x13,
       "the hour dots' blue: green 4 of 7, blue 3 of 3"},
      {{0xC0, 0xC0, 0xC0, 0}, ColourCube(), false, 0xB6, "the static light grey: 5, 5, 2"},
      {{0, 0, 0, 0}, FallingGreys(256), true, 255, "black at the ramp's end"},
      {{255, 0, 0, 0}, FallingGreys(256), true, 255 - 76, "red is as bright as grey 76"},
      {{0, 255, 0, 0}, FallingGreys(256), true, 255 - 150, "green as grey 150"},
      {{0, 0, 255, 0}, FallingGreys(256), true, 255 - 29, "blue as grey 29"},
      {{160, 215, 241, 0},
       FallingGreys(4),
       true,
       1,
       "grey 202 is nearest to 170 of 0, 85, 170, 255"},
      {{255, 0, 0, 0}, FallingGreys(4), false, 2, "matched by colour, red is nearer 85 than 170"},
      {{9, 9, 9, 0}, {0x000000, 0x000000, 0x121212}, false, 0, "a tie goes to the lower cell"},
  };
  for (const Case& c : cases) {
    uint8_t pixel = 0xAA;
    MatchPaletteToCells(&c.entry, 1, c.cells.data(), int(c.cells.size()), c.grey, &pixel);
    EXPECT_EQ(int(pixel), int(c.pixel)) << c.why;
  }
}

TEST(X11Palette, GreyKeepsTheBrightness) {
  struct Case {
    PALETTEENTRY entry;
    uint32_t grey;
  } cases[] = {
      {{0, 0, 0, 0}, 0x000000},   {{255, 255, 255, 0}, 0xFFFFFF},
      {{255, 0, 0, 0}, 0x4C4C4C}, {{0, 255, 0, 0}, 0x969696},
      {{0, 0, 255, 0}, 0x1D1D1D}, {{128, 128, 128, 0}, 0x808080},  // a grey stays itself
  };
  for (const Case& c : cases)
    EXPECT_EQ(GreyOf(c.entry), c.grey)
        << int(c.entry.peRed) << " " << int(c.entry.peGreen) << " " << int(c.entry.peBlue);
}

}  // namespace

TEST(X11Focus, OnlyAFocusThatWentElsewhereCountsAsASwitchAway) {
  struct Case {
    int mode, detail;
    bool elsewhere;
    const char* what;
  } cases[] = {
      {NotifyNormal, NotifyNonlinear, true, "another client took the focus"},
      {NotifyNormal, NotifyAncestor, true, "the focus went to the root"},
      {NotifyWhileGrabbed, NotifyNonlinear, true, "another client took it while our grab is held"},
      {NotifyWhileGrabbed, NotifyAncestor, true, "to the root while our grab is held"},
      {NotifyGrab, NotifyNonlinear, false, "a grab starts (ours, or another client's)"},
      {NotifyGrab, NotifyAncestor, false, "a grab starts on the root"},
      {NotifyUngrab, NotifyNonlinear, false, "a grab ends"},
      {NotifyNormal, NotifyInferior, false, "into a child of the window"},
      {NotifyNormal, NotifyPointer, false, "to the window under the pointer"},
      {NotifyWhileGrabbed, NotifyPointer, false, "to the pointer's window during a grab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FocusLeftForElsewhere(c.mode, c.detail), c.elsewhere) << c.what;
}
