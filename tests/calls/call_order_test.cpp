/*
 * call_order_test.cpp: the whole order of the platform calls the saver
 * makes, with their arguments, as the saver's documentation gives them: the
 * start of a full-screen and of a preview run, the scene's set-up and
 * tear-down, a full-screen and a preview frame, and the two palette
 * messages.  Each table is the documented sequence, call by call; the names
 * in it stand for the handles as they first appear (see call_match.h).
 */
#include <vector>

#include "tests/calls/calls_fixture.h"
#include "tests/calls/message_names.h"

namespace {

using calltrace::Matches;
using calltrace::MessageRecord;
using calltrace::Names;
using calltrace::Row;
using calltrace::TopLevel;
using calltrace::Within;

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/* ---- Start of the run, up to the message loop ------------------------------------ */

const std::vector<Row> kFullScreenStart = {
    {"GetVersionExA({148, 2}) -> TRUE"},   // the platform family: the NT family (2)
    {"LoadIconA(instance, 100) -> null"},  // the resources hold no icon 100
    {"GetStockObject(BLACK_BRUSH) -> blackBrush"},
    {"GetDC(null) -> screenDc"},  // the screen's clip box, released at once
    {"GetClipBox(screenDc, {0, 0, 1024, 768})"},
    {"ReleaseDC(null, screenDc)"},
    {"FindWindowA(\"WindowsScreenSaverClass\", \"Screen Saver\") -> null"},  // no saver runs yet
    {"RegisterClassA({0x2B, hostProc, 0, 0, instance, null, null, blackBrush, null, "
     "\"WindowsScreenSaverClass\"}) -> _"},
    {"CreateWindowExA(WS_EX_TOPMOST, \"WindowsScreenSaverClass\", \"Screen Saver\", 0x96000000, 0, "
     "0, "
     "1024, 768, null, null, instance, null) -> window"},
    {"SetForegroundWindow(window)"},
    {"GetMessageA(_, null, 0, 0) -> TRUE"},
};

const std::vector<Row> kPreviewStart = {
    {"GetVersionExA({148, 2}) -> TRUE"},
    {"IsWindow(parent) -> TRUE"},  // the switch's window number names a window
    {"LoadIconA(instance, 100) -> null"},
    {"GetStockObject(BLACK_BRUSH) -> blackBrush"},
    {"GetClientRect(parent, {0, 0, 152, 112})"},  // no single-instance test, no password hook
    {"RegisterClassA({0x2B, hostProc, 0, 0, instance, null, null, blackBrush, null, "
     "\"WindowsScreenSaverClass\"}) -> _"},
    {"CreateWindowExA(0, \"WindowsScreenSaverClass\", \"Preview\", 0x52000000, 0, 0, 152, 112, "
     "parent, "
     "null, instance, null) -> window"},
    {"GetMessageA(_, null, 0, 0) -> TRUE"},  // no SetForegroundWindow in preview
};

/* ---- Set-up, on WM_CREATE ----------------------------------------------------------- */

const std::vector<Row> kHostCreateFullScreen = {
    {"GetModuleHandleA(\"IMM32.DLL\") -> null"},  // not in the process: no input context detached
    {"GetCursorPos({512, 384}) -> TRUE"},         // the reference for mouse movement
    {"SetCursor(null)"},                          // full screen only
};
const std::vector<Row> kHostCreatePreview = {
    {"GetModuleHandleA(\"IMM32.DLL\") -> null"},
    {"GetCursorPos({512, 384}) -> TRUE"},
};

const std::vector<Row> kSceneWindowDc = {
    {"GetWindowsDirectoryA(_, 250)"},  // the settings file's folder
    {"ReadSmallFile(_, _, 1) -> 0"},   // no file: the byte 0x01
    {"GetDC(window) -> windowDc"},
};

// Any depth but 8: all three images from LoadBitmapA.
const std::vector<Row> kLoadedImages = {
    {"GetDeviceCaps(windowDc, BITSPIXEL) -> 32"},
    {"LoadBitmapA(instance, 172) -> faceBitmap"},
    {"LoadBitmapA(instance, 173) -> maskBitmap"},
    {"LoadBitmapA(instance, 169) -> ballBitmap"},
};

// 8 bits: the face's palette, and the face and the mask as DIB sections.
const std::vector<Row> kPaletteImages = {
    {"GetDeviceCaps(windowDc, BITSPIXEL) -> 8"},
    {"FindResourceA(instance, 172, RT_BITMAP) -> faceResource"},
    {"LoadResource(instance, faceResource)"},
    {"LockResource(_) -> faceDib"},
    {"FindResourceA(instance, 173, RT_BITMAP) -> maskResource"},
    {"LoadResource(instance, maskResource)"},
    {"LockResource(_) -> maskDib"},
    {"CreatePalette({0x300, 220}) -> palette"},  // the face's 220 colours
    {"SelectPalette(windowDc, palette, FALSE) -> _"},
    {"RealizePalette(windowDc) -> 220"},
    {"CreateDIBSection(null, faceDib, DIB_RGB_COLORS, _, null, 0) -> faceBitmap"},
    {"CreateDIBSection(null, maskDib, DIB_RGB_COLORS, _, null, 0) -> maskBitmap"},
    {"LoadBitmapA(instance, 169) -> ballBitmap"},  // only the balls are loaded
};

// Every memory DC starts with the one stock 1x1 monochrome bitmap.
const std::vector<Row> kSurfaces = {
    {"CreateCompatibleDC(windowDc) -> faceDc"},
    {"CreateCompatibleDC(windowDc) -> squareDc"},
    {"CreateCompatibleDC(windowDc) -> ballDc"},
    {"CreateCompatibleBitmap(windowDc, 326, 326) -> squareBitmap"},
    {"CreateCompatibleDC(windowDc) -> maskDc"},
    {"GetStockObject(BLACK_BRUSH) -> blackBrush"},
    {"SelectObject(squareDc, blackBrush) -> _"},
    {"SelectObject(faceDc, faceBitmap) -> monoBitmap"},
    {"SelectObject(squareDc, squareBitmap) -> monoBitmap"},
    {"SelectObject(maskDc, maskBitmap) -> monoBitmap"},
    {"SelectObject(ballDc, ballBitmap) -> monoBitmap"},
};

const std::vector<Row> kPensAndBrushesMade = {
    {"CreateSolidBrush(0x604040) -> hourBrush"},
    {"CreatePen(PS_SOLID, 1, 0x604040) -> hourPen"},
    {"CreateSolidBrush(0xA08080) -> minuteBrush"},
    {"CreatePen(PS_SOLID, 1, 0xA08080) -> minutePen"},
    {"CreateSolidBrush(0xE0C0C0) -> secondBrush"},
    {"CreatePen(PS_SOLID, 1, 0xE0C0C0) -> secondPen"},
};

// Full screen only: the monitors the window covers (the simulator's one,
// the screen), and the density of each, for the square's size there.
const std::vector<Row> kMonitorsRead = {
    {"EnumDisplayMonitors(windowDc, null, _, _) -> TRUE"},
    {"GetDpiForMonitor(_, MDT_EFFECTIVE_DPI, _, _) -> S_OK"},
};

const std::vector<Row> kFrameClockStarted = {
    {"ReleaseDC(window, windowDc)"},
    {"GetVersion()"},  // the NT family: the frame timer
    {"SetTimer(window, 1, 40, null) -> 1"},
    {"GetTickCount()"},  // the rings' first angles
};

const std::vector<Row> kFullScreenSetUp =
    kHostCreateFullScreen + kSceneWindowDc + kLoadedImages + kSurfaces +
    std::vector<Row>{{"GetClientRect(window, {0, 0, 1024, 768}) -> TRUE"}, {"ShowCursor(FALSE)"}} +
    kPensAndBrushesMade + kMonitorsRead + kFrameClockStarted;

/* ---- Tear-down, on WM_DESTROY ------------------------------------------------------- */

std::vector<Row> TearDownRows(bool fullScreen, bool palette) {
  std::vector<Row> rows = {{"PostQuitMessage(0)"}};  // the host: no input context to give back
  if (fullScreen) rows.push_back({"ShowCursor(TRUE)"});
  rows.push_back({"GetDC(window) -> windowDc"});
  if (palette) rows.push_back({"DeleteObject(palette) -> TRUE"});
  return rows + std::vector<Row>{
                    {"SelectObject(faceDc, monoBitmap) -> faceBitmap"},
                    {"DeleteDC(faceDc) -> TRUE"},
                    {"SelectObject(squareDc, monoBitmap) -> squareBitmap"},
                    {"DeleteDC(squareDc) -> TRUE"},
                    {"SelectObject(maskDc, monoBitmap) -> maskBitmap"},
                    {"DeleteDC(maskDc) -> TRUE"},
                    {"SelectObject(ballDc, monoBitmap) -> ballBitmap"},
                    {"DeleteDC(ballDc) -> TRUE"},
                    {"DeleteObject(faceBitmap) -> TRUE"},
                    {"DeleteObject(maskBitmap) -> TRUE"},
                    {"DeleteObject(squareBitmap) -> TRUE"},
                    {"DeleteObject(ballBitmap) -> TRUE"},
                    {"DeleteObject(hourBrush) -> TRUE"},
                    {"DeleteObject(hourPen) -> TRUE"},
                    {"DeleteObject(minuteBrush) -> TRUE"},
                    {"DeleteObject(minutePen) -> TRUE"},
                    {"DeleteObject(secondBrush) -> TRUE"},
                    {"DeleteObject(secondPen) -> TRUE"},
                    {"ReleaseDC(window, windowDc)"},
                    {"KillTimer(window, 1) -> TRUE"},
                    {"DefWindowProcA(window, WM_DESTROY, 0, 0)"},  // through the default processing
                };
}

/* ---- A frame, on WM_TIMER ----------------------------------------------------------- */

// Ring i takes the sprite at 70 - 10 i; the positions are the rings' arithmetic.
const std::vector<Row> kFrameComposition = {
    {"GetDC(window) -> windowDc"},
    {"GetTickCount()"},  // is a frame due
    {"GetTickCount()"},  // the frame's tick
    {"GetLocalTime(_)"},
    {"GetStockObject(BLACK_BRUSH) -> blackBrush"},
    {"SelectObject(squareDc, blackBrush)"},
    {"Rectangle(squareDc, 0, 0, 326, 326)"},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 70, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 60, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 50, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 40, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 30, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 20, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 10, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, _, _, 10, 10, ballDc, 0, 0, SRCPAINT)", 8},
    {"BitBlt(squareDc, 50, 50, 226, 226, maskDc, 0, 0, SRCAND)"},
    {"BitBlt(squareDc, 50, 50, 226, 226, faceDc, 0, 0, SRCPAINT)"},
    {"SelectObject(squareDc, hourBrush) -> blackBrush"},
    {"SelectObject(squareDc, hourPen) -> squarePen"},  // the square's own default pen
    {"Polygon(squareDc, hourPoints, 7)"},              // hexagonal hands: 7 points
    {"SelectObject(squareDc, minuteBrush)"},
    {"SelectObject(squareDc, minutePen)"},
    {"Polygon(squareDc, minutePoints, 7)"},
    {"SelectObject(squareDc, secondBrush)"},
    {"SelectObject(squareDc, secondPen)"},
    {"Polygon(squareDc, secondPoints, 7)"},
    {"SelectObject(squareDc, blackBrush) -> secondBrush"},  // what was there before the hands
    {"SelectObject(squareDc, squarePen) -> secondPen"},
};

const std::vector<Row> kFullScreenFrame =
    std::vector<Row>{{"Sleep(0)"}} + kFrameComposition +
    std::vector<Row>{
        {"BitBlt(windowDc, _, _, 326, 326, squareDc, 0, 0, SRCCOPY)"},  // at the drift position
        // The second frame: one step right of the first, whose left column goes black.
        {"GetStockObject(BLACK_BRUSH) -> blackBrush"},
        {"FillRect(windowDc, {350, 441, 351, 767}, blackBrush)"},
        {"GetPixel(windowDc, 0, 0)"},  // the read-back, discarded
        {"ReleaseDC(window, windowDc)"},
    };

// 152 x 112: the square scaled to 112 x 112 at ((152 - 112) / 2, 0).
const std::vector<Row> kPreviewFrame =
    std::vector<Row>{{"Sleep(0)"}} + kFrameComposition +
    std::vector<Row>{
        {"StretchBlt(windowDc, 20, 0, 112, 112, squareDc, 0, 0, 326, 326, SRCCOPY)"},
        {"ReleaseDC(window, windowDc)"},
    };

/* ---- The tests ---------------------------------------------------------------------- */

class CallOrder : public SaverCalls {
 protected:
  // The calls the first (nth) message of this kind made, against the table.
  void expectWithin(UINT message, const std::vector<Row>& table, int nth = 0) {
    const calltrace::Record* record = MessageRecord(message, nth);
    ASSERT_NE(record, nullptr) << calltrace::MessageName(message) << " never came";
    EXPECT_TRUE(Matches(Within(record), table, names)) << "handling " << record->text();
  }
  void expectStart(const std::vector<Row>& table) {
    calltrace::Calls start = TopLevel();
    start.resize(std::min(start.size(), table.size()));
    EXPECT_TRUE(Matches(start, table, names));
  }

  Names names;
};

TEST_F(CallOrder, FullScreenFromStartToEnd) {
  install();
  sim_->keyDown(after(130), 'A');
  ASSERT_EQ(run("/s"), 0);
  expectStart(kFullScreenStart);
  expectWithin(WM_CREATE, kFullScreenSetUp);
  expectWithin(WM_TIMER, kFullScreenFrame);
  expectWithin(WM_DESTROY, TearDownRows(true, false));
  // The loop ends on the quit message, and on the NT family nothing follows.
  const calltrace::Calls all = TopLevel();
  EXPECT_TRUE(
      Matches({all.back()}, {{"GetMessageA({null, WM_QUIT, 0, 0}, null, 0, 0) -> 0"}}, names));
}

TEST_F(CallOrder, PreviewFromStartToEnd) {
  install();
  const platform::NativeId parent = previewParent();
  sim_->destroyForeign(after(130), parent);
  ASSERT_EQ(run("/p " + std::to_string(parent)), 0);
  expectStart(kPreviewStart);
  expectWithin(WM_CREATE,
               kHostCreatePreview + kSceneWindowDc + kLoadedImages + kSurfaces +
                   std::vector<Row>{{"GetClientRect(window, {0, 0, 152, 112}) -> TRUE"}} +
                   kPensAndBrushesMade +
                   kFrameClockStarted);  // no cursor hidden, no monitors read in preview
  expectWithin(WM_TIMER, kPreviewFrame);
  expectWithin(WM_DESTROY, TearDownRows(false, false));
}

// On an 8-bit display the set-up takes the palette path and the tear-down
// deletes the palette; the palette messages realise it again, each its way.
TEST_F(CallOrder, PaletteDisplay) {
  headless::Config config;
  config.bitsPerPixel = 8;
  install(config);
  const platform::NativeId other =
      sim_->createForeign("Other", "Another application", RECT{0, 0, 10, 10});
  sim_->at(after(60), [] { SendMessageA(hostState.saverWindow, WM_QUERYNEWPALETTE, 0, 0); });
  sim_->at(after(70), [other] {
    SendMessageA(hostState.saverWindow, WM_PALETTECHANGED, WPARAM(other), 0);  // another window's
    SendMessageA(hostState.saverWindow, WM_PALETTECHANGED, WPARAM(hostState.saverWindow),
                 0);  // its own
  });
  sim_->keyDown(after(130), 'A');
  ASSERT_EQ(run("/s"), 0);
  names.handleOf["other"] = calltrace::Handle(reinterpret_cast<void*>(other));
  names.nameOf[names.handleOf["other"]] = "other";
  expectStart(kFullScreenStart);
  expectWithin(WM_CREATE, kHostCreateFullScreen + kSceneWindowDc + kPaletteImages + kSurfaces +
                              std::vector<Row>{{"GetClientRect(window, {0, 0, 1024, 768}) -> TRUE"},
                                               {"ShowCursor(FALSE)"}} +
                              kPensAndBrushesMade + kMonitorsRead + kFrameClockStarted);
  // About to become active: realised again, and the whole window repainted from black.
  expectWithin(WM_QUERYNEWPALETTE, {
                                       {"GetDC(window) -> windowDc"},
                                       {"SelectPalette(windowDc, palette, FALSE)"},
                                       {"RealizePalette(windowDc)"},
                                       {"InvalidateRect(window, null, TRUE)"},
                                       {"ReleaseDC(window, windowDc)"},
                                   });
  EXPECT_TRUE(Matches({MessageRecord(WM_QUERYNEWPALETTE)},
                      {{"WM_QUERYNEWPALETTE(window, 0, 0) -> 1"}}, names));
  // Another window realised its palette: ours again, and the pixels remapped.
  expectWithin(WM_PALETTECHANGED, {
                                      {"GetDC(window) -> windowDc"},
                                      {"SelectPalette(windowDc, palette, FALSE)"},
                                      {"RealizePalette(windowDc)"},
                                      {"UpdateColors(windowDc)"},
                                      {"ReleaseDC(window, windowDc)"},
                                      {"DefWindowProcA(window, WM_PALETTECHANGED, other, 0)"},
                                  });
  // Its own realisation changes nothing; the default processing still runs.
  expectWithin(WM_PALETTECHANGED, {{"DefWindowProcA(window, WM_PALETTECHANGED, window, 0)"}}, 1);
  expectWithin(WM_DESTROY, TearDownRows(true, true));
}

// The display's monitors changed: the client size and the monitors are read
// again, and the window is painted black once; the next frame starts afresh.
TEST_F(CallOrder, DisplayChange) {
  install();
  sim_->displayChange(after(60), {platform::NativeMonitor{{0, 0, 1024, 768}, 1}});
  sim_->keyDown(after(130), 'A');
  ASSERT_EQ(run("/s"), 0);
  expectStart(kFullScreenStart);
  expectWithin(
      WM_DISPLAYCHANGE,
      std::vector<Row>{
          {"GetDC(window) -> windowDc"},
          {"GetClientRect(window, {0, 0, 1024, 768}) -> TRUE"},
          {"GetStockObject(BLACK_BRUSH) -> blackBrush"},
          {"FillRect(windowDc, {0, 0, 1024, 768}, blackBrush)"},
      } + kMonitorsRead +
          std::vector<Row>{
              {"ReleaseDC(window, windowDc)"},
              {"DefWindowProcA(window, WM_DISPLAYCHANGE, 32, _)"},  // the default processing
          });
}

// Without a palette both messages leave the DCs alone.
TEST_F(CallOrder, PaletteMessagesWithoutAPalette) {
  install();
  sim_->at(after(60), [] {
    SendMessageA(hostState.saverWindow, WM_QUERYNEWPALETTE, 0, 0);
    SendMessageA(hostState.saverWindow, WM_PALETTECHANGED, 0x1234, 0);
  });
  sim_->keyDown(after(130), 'A');
  ASSERT_EQ(run("/s"), 0);
  expectStart(kFullScreenStart);
  expectWithin(WM_QUERYNEWPALETTE, {});
  EXPECT_TRUE(Matches({MessageRecord(WM_QUERYNEWPALETTE)},
                      {{"WM_QUERYNEWPALETTE(window, 0, 0) -> 0"}}, names));
  expectWithin(WM_PALETTECHANGED, {{"DefWindowProcA(window, WM_PALETTECHANGED, 0x1234, 0)"}});
}

}  // namespace
