/*
 * xstall: an X server that stops answering in the middle of a client's
 * set-up, at a moment chosen exactly.  It relays one client's connection to
 * the real server on $DISPLAY until that client sends its first MIT-SHM
 * attach request; it passes that request on (so the real server attaches
 * the segment) and then relays nothing more in either direction, as a hung
 * server would.  When the client goes, it closes its side of the real
 * connection too, so the real server lets go of what the client had, and
 * ends.
 *
 *   xstall     prints ":N", the display it serves, and "stalled" once it stalls
 *
 * It takes its display number as X servers do: the first free lock file
 * /tmp/.XN-lock from 400 on, and the abstract socket that Xlib tries first.
 */
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kShmAttach = 1;  // MIT-SHM's minor opcode of ShmAttach

std::string gLockPath;

void RemoveLock(int) {
  if (!gLockPath.empty()) unlink(gLockPath.c_str());
  _exit(0);
}

sockaddr_un AbstractAddress(int display, socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  int n =
      snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", display);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return address;
}

// Listens as display N, the first one whose lock file and socket are free.
int ListenAsFreeDisplay(int* display) {
  for (int n = 400; n < 1000; ++n) {
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd < 0) continue;
    dprintf(fd, "%10d\n", static_cast<int>(getpid()));
    close(fd);
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    sockaddr_un address = AbstractAddress(n, &length);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        listen(listener, 1) == 0) {
      gLockPath = lock;
      *display = n;
      return listener;
    }
    close(listener);
    unlink(lock.c_str());
  }
  return -1;
}

int ConnectToDisplay(const char* name) {
  int n = atoi(name && name[0] == ':' ? name + 1 : "-1");
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t length = 0;
  sockaddr_un address = AbstractAddress(n, &length);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", n);
  return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t done = write(fd, data, size);
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// Splits the client's byte stream into its set-up block and its requests.
class RequestStream {
 public:
  explicit RequestStream(int shmMajor) : shmMajor_(shmMajor) {}

  // Takes bytes from the client; passes on to the server every whole item
  // up to and including the first shared-memory attach.  True once that
  // attach has been passed on.
  bool take(const char* data, size_t size, int server) {
    pending_.append(data, size);
    for (size_t whole; !stalled_ && (whole = nextItem()) > 0;) {
      if (!WriteAll(server, pending_.data(), whole)) return stalled_;
      stalled_ = setupDone_ && static_cast<unsigned char>(pending_[0]) == shmMajor_ &&
                 pending_[1] == kShmAttach;
      setupDone_ = true;
      pending_.erase(0, whole);
    }
    return stalled_;
  }

 private:
  unsigned card(size_t at, int bytes) const {
    unsigned value = 0;
    for (int i = 0; i < bytes; ++i) {
      unsigned byte = static_cast<unsigned char>(pending_[at + static_cast<size_t>(i)]);
      value |= lsbFirst_ ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
    }
    return value;
  }
  static size_t padded(unsigned n) { return (n + 3u) & ~3u; }

  // The length of the whole item at the front, or 0 while it is incomplete.
  size_t nextItem() {
    size_t have = pending_.size(), length = 0;
    if (!setupDone_) {
      if (have < 12) return 0;
      lsbFirst_ = pending_[0] == 'l';
      length = 12 + padded(card(6, 2)) + padded(card(8, 2));
    } else {
      if (have < 4) return 0;
      length = size_t(card(2, 2)) * 4;
      if (length == 0) {  // a big request: its length follows
        if (have < 8) return 0;
        length = size_t(card(4, 4)) * 4;
      }
    }
    return have >= length ? length : 0;
  }

  int shmMajor_;
  bool setupDone_ = false, lsbFirst_ = true, stalled_ = false;
  std::string pending_;
};

void Relay(int client, int server, int shmMajor) {
  RequestStream stream(shmMajor);
  bool stalled = false;
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (poll(fds, stalled ? 1 : 2, -1) < 0) return;
    if (fds[0].revents) {
      ssize_t got = read(client, buffer, sizeof buffer);
      if (got <= 0) return;  // the client has gone
      if (!stalled && stream.take(buffer, static_cast<size_t>(got), server)) {
        stalled = true;
        printf("stalled\n");
        fflush(stdout);
      }
    }
    if (!stalled && fds[1].revents) {
      ssize_t got = read(server, buffer, sizeof buffer);
      if (got <= 0 || !WriteAll(client, buffer, static_cast<size_t>(got))) return;
    }
  }
}

}  // namespace

int main() {
  const char* real = getenv("DISPLAY");
  Display* display = XOpenDisplay(real);
  int shmMajor = 0, event = 0, error = 0;
  if (!display || !XQueryExtension(display, "MIT-SHM", &shmMajor, &event, &error)) {
    fprintf(stderr, "xstall: no display with MIT-SHM\n");
    return 1;
  }
  XCloseDisplay(display);
  signal(SIGTERM, RemoveLock);
  signal(SIGPIPE, SIG_IGN);
  int number = 0;
  int listener = ListenAsFreeDisplay(&number);
  if (listener < 0) {
    fprintf(stderr, "xstall: no free display number\n");
    return 1;
  }
  printf(":%d\n", number);
  fflush(stdout);
  int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  int server = client < 0 ? -1 : ConnectToDisplay(real);
  if (server >= 0) Relay(client, server, shmMajor);
  close(client);
  close(server);
  RemoveLock(0);
}
