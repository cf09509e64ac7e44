/*
 * x11_present.cpp: moving presented pixels to the X server.  A span that
 * lies in a bitmap's own shared segment (allocatePixels) is put from there
 * without a copy.  Any other span is copied into one image, as large as the
 * largest span so far: in a shared-memory segment (XShmPutImage) where the
 * server can attach it, otherwise an ordinary XImage sent over the connection
 * (a remote display).  The client never holds a copy of the screen.  On an
 * 8-bit display with a fixed colormap, palette indices become the pixels of
 * their nearest cells on the way, through a table made when the palette is.
 */
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/backend/common/termination.h"
#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {

namespace {

// The largest put: the clock's 326-pixel square goes in one piece, and the
// image grows no larger than that square.
constexpr int kTileSide = 326;

bool NativeIsLsbFirst() { return std::endian::native == std::endian::little; }

// One 8-bit channel scaled into a TrueColor mask.
unsigned long Channel(unsigned value, unsigned long mask) {
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long scaled =
      bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

// On a 32-bit visual the bits beside the colour masks are alpha, made opaque.
unsigned long PixelFor(uint32_t rgb, int bytesPerPixel, const Visual* visual, int depth) {
  bool trueColor = visual->c_class == TrueColor || visual->c_class == DirectColor;
  if (!trueColor) return bytesPerPixel == 1 ? rgb : rgb & 0xFF;
  if (bytesPerPixel == 1) rgb = rgb * 0x010101u;  // an index shown as grey
  unsigned long colourBits = visual->red_mask | visual->green_mask | visual->blue_mask;
  unsigned long alpha = depth == 32 ? ~colourBits & 0xFFFFFFFFul : 0;
  return alpha | Channel((rgb >> 16) & 0xFF, visual->red_mask) |
         Channel((rgb >> 8) & 0xFF, visual->green_mask) | Channel(rgb & 0xFF, visual->blue_mask);
}

namespace {

// Whether the span's bytes are already the image's: on an 8-bit visual, only
// where the pixels are the palette indices themselves.
bool CopiesDirectly(const XImage* image, const Visual* visual, int bytesPerPixel,
                    bool pixelsAreIndices) {
  if (bytesPerPixel == 1) return image->bits_per_pixel == 8 && pixelsAreIndices;
  if (image->depth != 24) return false;  // a 32-bit visual wants an alpha byte
  bool lsb = (image->byte_order == LSBFirst) == NativeIsLsbFirst();
  return image->bits_per_pixel == 32 && lsb && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

// A private segment mapped here and already marked for removal, or null.
// Linux lets the server attach a marked segment by its id while we hold it,
// so the kernel removes it once both have let go, however either ends.  The
// signals that end a process wait from shmget to the mark; SIGKILL cannot
// wait, but that span is a few system calls, with no server in it.
char* MakeMarkedSegment(size_t bytes, int* id) {
  sigset_t endings, previous;
  sigfillset(&endings);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    sigdelset(&endings, fault);  // the fault guard's
  pthread_sigmask(SIG_BLOCK, &endings, &previous);
  void* address = reinterpret_cast<void*>(-1);
  *id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (*id >= 0) {
    address = shmat(*id, nullptr, 0);
    shmctl(*id, IPC_RMID, nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return address == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(address);
}

// A new segment of this size, attached by the server synchronously.
bool AttachSegment(Display* display, XShmSegmentInfo& shm, size_t bytes) {
  shm = XShmSegmentInfo{};
  shm.shmaddr = MakeMarkedSegment(bytes, &shm.shmid);
  if (!shm.shmaddr) return false;
  shm.readOnly = False;
  ErrorTrap trap(display);
  XShmAttach(display, &shm);
  if (trap.finish() == 0) return true;
  shmdt(shm.shmaddr);
  shm.shmaddr = nullptr;
  return false;
}

Bool MatchesNothing(Display*, XEvent*, XPointer) { return False; }

// Sends what is queued for the server and reads what it has sent, without
// waiting for either: XEventsQueued reads nothing while events are queued,
// whereas a search of the queue that finds nothing reads the connection.
void ReadWithoutWaiting(Display* display) {
  XEvent unused;
  XCheckIfEvent(display, &unused, MatchesNothing, nullptr);
}

}  // namespace

// Puts the span at (x, y) of the window's client area.  A span larger than
// a tile goes in tiles, so that the image never grows with the screen.
void X11Backend::present(NativeId id, int x, int y, const PixelSpan& span) {
  checkTermination();  // long work too ends promptly on SIGTERM
  WindowRecord* rec = recordOf(id);
  if (!rec || rec->dead || !display_ || !span.pixels || span.width <= 0 || span.height <= 0) return;
  if (presentFromSegment(static_cast<Window>(id), *rec, x, y, span)) return;
  auto pixels = static_cast<const unsigned char*>(span.pixels);
  for (int top = 0; top < span.height; top += kTileSide)
    for (int left = 0; left < span.width; left += kTileSide) {
      PixelSpan tile = span;
      tile.pixels = pixels + static_cast<ptrdiff_t>(top) * span.strideBytes +
                    static_cast<ptrdiff_t>(left) * span.bytesPerPixel;
      tile.width = std::min(kTileSide, span.width - left);
      tile.height = std::min(kTileSide, span.height - top);
      presentTile(static_cast<Window>(id), *rec, x + left, y + top, tile);
    }
}

void X11Backend::presentTile(Window window, const WindowRecord& rec, int x, int y,
                             const PixelSpan& tile) {
  if (!ensureImage(window, rec, tile.width, tile.height)) return;
  waitForPendingPut();
  copySpan(tile);
  auto width = static_cast<unsigned>(tile.width), height = static_cast<unsigned>(tile.height);
  if (present_.shared) {
    present_.putSerial = NextRequest(display_);
    // The completion event is what the wait for this put reads (erases go
    // to the server as fills, so puts stay few).
    XShmPutImage(display_, window, present_.gc, present_.image, 0, 0, x, y, width, height, True);
    present_.putPending = true;
  } else {
    XPutImage(display_, window, present_.gc, present_.image, 0, 0, x, y, width, height);
  }
}

// Sends everything queued for the server now.
void X11Backend::flush() {
  if (display_) sendRequests();
}

// The server reads the segment when it runs the put; before we write the
// next span into it, that put must have run.
void X11Backend::waitForPendingPut() {
  if (!present_.putPending) return;
  waitForRequest(present_.putSerial);
  present_.putPending = false;
}

// A shared put whose completion the server has not reported yet.
bool X11Backend::putUnconfirmed() {
  unsigned long done = LastKnownRequestProcessed(display_);
  if (present_.putPending && done < present_.putSerial) return true;
  for (auto& [address, segment] : segments_)
    if (segment.putPending && done < segment.putSerial) return true;
  return false;
}

// Every shared put sends a completion event (or an error), read with the
// frame's other events, so the answer is usually known already; otherwise
// what arrives is read until it comes.  The wait is a poll() that SIGTERM
// ends, so a server that stops answering cannot hold the process.
void X11Backend::waitForRequest(unsigned long serial) {
  while (LastKnownRequestProcessed(display_) < serial) {
    ReadWithoutWaiting(display_);
    if (LastKnownRequestProcessed(display_) >= serial) return;
    PollOrEnd(ConnectionNumber(display_), POLLIN, -1);
  }
}

bool X11Backend::ensureImage(Window window, const WindowRecord& rec, int width, int height) {
  XImage* image = present_.image;
  bool sameFormat = image && present_.depth == rec.depth && present_.visual == rec.visual;
  if (sameFormat && image->width >= width && image->height >= height) return true;
  if (sameFormat) {
    width = std::max(width, image->width);
    height = std::max(height, image->height);
  }
  releaseImage();
  present_.depth = rec.depth;
  present_.visual = rec.visual;
  if (!present_.visual) return false;
  if (!(shmAvailable_ && makeSharedImage(width, height)) && !makePlainImage(width, height))
    return false;
  XGCValues values{};
  values.graphics_exposures = False;
  present_.gc = XCreateGC(display_, window, GCGraphicsExposures, &values);
  return present_.gc != nullptr;
}

// BadAccess (a remote server) turns shared memory off for good.
bool X11Backend::makeSharedImage(int width, int height) {
  XShmSegmentInfo& shm = present_.shm;
  XImage* image =
      XShmCreateImage(display_, present_.visual, static_cast<unsigned>(present_.depth), ZPixmap,
                      nullptr, &shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  if (!AttachSegment(display_, shm, static_cast<size_t>(image->bytes_per_line) * image->height)) {
    XDestroyImage(image);
    shmAvailable_ = false;
    return false;
  }
  image->data = shm.shmaddr;
  present_.image = image;
  present_.shared = true;
  return true;
}

bool X11Backend::makePlainImage(int width, int height) {
  int pad = present_.depth > 16 ? 32 : present_.depth > 8 ? 16 : 8;
  XImage* image =
      XCreateImage(display_, present_.visual, static_cast<unsigned>(present_.depth), ZPixmap, 0,
                   nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), pad, 0);
  if (!image) return false;
  image->data = static_cast<char*>(
      calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(height)));
  if (!image->data) {
    XDestroyImage(image);
    return false;
  }
  present_.image = image;
  present_.shared = false;
  return true;
}

void X11Backend::releaseImage() {
  if (present_.gc) XFreeGC(display_, present_.gc);
  present_.gc = nullptr;
  XImage* image = present_.image;
  if (!image) return;
  if (present_.shared) {
    waitForPendingPut();  // after it the server reads the segment no more
    XShmDetach(display_, &present_.shm);
    shmdt(present_.shm.shmaddr);
    image->data = nullptr;
  }
  XDestroyImage(image);
  present_ = PresentImage{};
}

void X11Backend::copySpan(const PixelSpan& span) {
  XImage* image = present_.image;
  auto source = static_cast<const unsigned char*>(span.pixels);
  if (CopiesDirectly(image, present_.visual, span.bytesPerPixel, pixelsAreIndices_)) {
    size_t rowBytes = static_cast<size_t>(span.width) * static_cast<size_t>(span.bytesPerPixel);
    for (int row = 0; row < span.height; ++row)
      memcpy(image->data + static_cast<ptrdiff_t>(row) * image->bytes_per_line,
             source + static_cast<ptrdiff_t>(row) * span.strideBytes, rowBytes);
    return;
  }
  if (span.bytesPerPixel == 1 && image->bits_per_pixel == 8) {  // indices through the table
    for (int row = 0; row < span.height; ++row) {
      const unsigned char* line = source + static_cast<ptrdiff_t>(row) * span.strideBytes;
      auto out = reinterpret_cast<uint8_t*>(image->data +
                                            static_cast<ptrdiff_t>(row) * image->bytes_per_line);
      for (int column = 0; column < span.width; ++column) out[column] = pixelOfIndex_[line[column]];
    }
    return;
  }
  for (int row = 0; row < span.height; ++row) {
    const unsigned char* line = source + static_cast<ptrdiff_t>(row) * span.strideBytes;
    for (int column = 0; column < span.width; ++column) {
      uint32_t value = 0;
      if (span.bytesPerPixel == 1)
        value = pixelOfIndex_[line[column]];
      else
        memcpy(&value, line + static_cast<ptrdiff_t>(column) * 4, 4);
      XPutPixel(image, column, row,
                PixelFor(value, span.bytesPerPixel, present_.visual, present_.depth));
    }
  }
}

// Bitmap memory in a segment of its own; null where the server shares none.
void* X11Backend::allocatePixels(size_t bytes) {
  if (bytes == 0 || shutDown_) return nullptr;
  display();
  if (!shmAvailable_) return nullptr;
  XShmSegmentInfo shm;
  if (!AttachSegment(display_, shm, bytes)) {
    shmAvailable_ = false;
    return nullptr;
  }
  PixelSegment& segment = segments_[shm.shmaddr];
  segment.shm = shm;
  segment.bytes = bytes;
  return shm.shmaddr;
}

// Once the last put from the segment has run, the server reads it no more,
// so it can be unmapped here while the server detaches its own mapping.
void X11Backend::freePixels(void* pixels) {
  auto found = segments_.find(static_cast<const char*>(pixels));
  if (found == segments_.end()) return;
  PixelSegment& segment = found->second;
  dropSegmentImage(segment);
  if (display_) {
    if (segment.putPending) waitForRequest(segment.putSerial);
    XShmDetach(display_, &segment.shm);
    XFlush(display_);
  }
  shmdt(segment.shm.shmaddr);
  segments_.erase(found);
}

void X11Backend::waitPixelsRead(const void* pixels) {
  PixelSegment* segment = segmentHolding(pixels, 1);
  if (!segment || !segment->putPending || !display_) return;
  waitForRequest(segment->putSerial);
  segment->putPending = false;
}

// The segment that holds all of [first, first + bytes), or null.
PixelSegment* X11Backend::segmentHolding(const void* first, size_t bytes) {
  auto start = static_cast<const char*>(first);
  auto after = segments_.upper_bound(start);
  if (after == segments_.begin()) return nullptr;
  PixelSegment& segment = std::prev(after)->second;
  size_t offset = static_cast<size_t>(start - segment.shm.shmaddr);
  return offset + bytes <= segment.bytes ? &segment : nullptr;
}

// A span inside a segment, in the window's own format, goes from there.
bool X11Backend::presentFromSegment(Window window, const WindowRecord& rec, int x, int y,
                                    const PixelSpan& span) {
  if (segments_.empty() || span.strideBytes <= 0) return false;
  size_t extent = static_cast<size_t>(span.height - 1) * static_cast<size_t>(span.strideBytes) +
                  static_cast<size_t>(span.width) * static_cast<size_t>(span.bytesPerPixel);
  PixelSegment* segment = segmentHolding(span.pixels, extent);
  if (!segment || !segmentImageFor(*segment, window, rec, span)) return false;
  auto offset = static_cast<size_t>(static_cast<const char*>(span.pixels) - segment->shm.shmaddr);
  int sourceY = static_cast<int>(offset / static_cast<size_t>(span.strideBytes));
  int sourceX =
      static_cast<int>(offset % static_cast<size_t>(span.strideBytes)) / span.bytesPerPixel;
  segment->putSerial = NextRequest(display_);
  XShmPutImage(display_, window, segment->gc, segment->image, sourceX, sourceY, x, y,
               static_cast<unsigned>(span.width), static_cast<unsigned>(span.height), True);
  segment->putPending = true;
  return true;
}

// An image header over the whole segment whose rows are the span's rows;
// false when the window's format differs from the span's.
bool X11Backend::segmentImageFor(PixelSegment& segment, Window window, const WindowRecord& rec,
                                 const PixelSpan& span) {
  if (segment.image && segment.depth == rec.depth && segment.visual == rec.visual &&
      segment.image->bytes_per_line == span.strideBytes)
    return CopiesDirectly(segment.image, segment.visual, span.bytesPerPixel, pixelsAreIndices_);
  dropSegmentImage(segment);
  if (!rec.visual || span.strideBytes % span.bytesPerPixel != 0) return false;
  auto rows = static_cast<unsigned>(segment.bytes / static_cast<size_t>(span.strideBytes));
  XImage* image = XShmCreateImage(
      display_, rec.visual, static_cast<unsigned>(rec.depth), ZPixmap, segment.shm.shmaddr,
      &segment.shm, static_cast<unsigned>(span.strideBytes / span.bytesPerPixel), rows);
  if (!image) return false;
  segment.image = image;
  segment.depth = rec.depth;
  segment.visual = rec.visual;
  XGCValues values{};
  values.graphics_exposures = False;
  segment.gc = XCreateGC(display_, window, GCGraphicsExposures, &values);
  return segment.gc && image->bytes_per_line == span.strideBytes &&
         CopiesDirectly(image, rec.visual, span.bytesPerPixel, pixelsAreIndices_);
}

void X11Backend::dropSegmentImage(PixelSegment& segment) {
  if (segment.gc && display_) XFreeGC(display_, segment.gc);
  segment.gc = nullptr;
  if (segment.image) {
    segment.image->data = nullptr;  // the segment is not the image's to free
    XDestroyImage(segment.image);
  }
  segment.image = nullptr;
}

}  // namespace platform::x11
