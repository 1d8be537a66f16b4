#include "app/WizardModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "app/AppText.h"
#include "app/CRastovaApp.h"
#include "app/MyServices.h"

namespace {

using WizardEntry = bool (*)(CRastovaApp&, int&);
using PasswordEntry = int (*)(const OdString&, bool, OdString&);

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the environment names a display, judged without loading the toolkit.
bool displayNamed() {
  const std::string platform = environmentValue("QT_QPA_PLATFORM");
  if (platform == "offscreen" || platform == "minimal") return false;
  return !environmentValue("DISPLAY").empty() || !environmentValue("WAYLAND_DISPLAY").empty();
}

// Connects within the time, or says why not.
bool connectWithin(int fd, const sockaddr* address, socklen_t length, int milliseconds, std::string& reason) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (::connect(fd, address, length) == 0) return true;
  if (errno != EINPROGRESS) {
    reason = std::strerror(errno);
    return false;
  }
  pollfd waiting{fd, POLLOUT, 0};
  if (::poll(&waiting, 1, milliseconds) != 1) {
    reason = "no answer";
    return false;
  }
  int error = 0;
  socklen_t size = sizeof error;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

// Connects a stream socket within the time; the connected socket (to be closed by the caller), or
// -1 with the reason.
int connectedSocket(int family, int type, int protocol, const sockaddr* address, socklen_t length,
                    std::string& reason) {
  const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  if (connectWithin(fd, address, length, 2000, reason)) return fd;
  ::close(fd);
  return -1;
}

int unixSocketConnection(const std::string& path, bool abstract, std::string& reason) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof address.sun_path) {
    reason = "the socket's name is too long";
    return -1;
  }
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  return connectedSocket(AF_UNIX, SOCK_STREAM, 0, reinterpret_cast<const sockaddr*>(&address), length, reason);
}

bool unixSocketAnswers(const std::string& path, bool abstract, std::string& reason) {
  const int fd = unixSocketConnection(path, abstract, reason);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// An X display "[host]:number[.screen]": a connection to its socket, or -1 with the reason. No
// host (or "unix") is the local socket, else the TCP port 6000 + number (an ssh forwarding is
// "localhost:10").
int xSocketConnection(const std::string& display, std::string& reason) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 >= display.size()) {
    reason = "it is no display name";
    return -1;
  }
  const std::string host = display.substr(0, colon);
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) {
    reason = "it is no display name";
    return -1;
  }
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    std::string abstractReason;
    const int fd = unixSocketConnection(path, true, abstractReason);
    return fd >= 0 ? fd : unixSocketConnection(path, false, reason);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(6000 + std::stoi(number));
  if (const int error = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found)) {
    reason = ::gai_strerror(error);
    return -1;
  }
  int fd = -1;
  for (addrinfo* at = found; at && fd < 0; at = at->ai_next)
    fd = connectedSocket(at->ai_family, at->ai_socktype, at->ai_protocol, at->ai_addr, at->ai_addrlen, reason);
  ::freeaddrinfo(found);
  return fd;
}

// The probe's X connection, kept open while the toolkit may still connect: a server that resets
// when its last client leaves (Xvfb, xvfb-run) would refuse the toolkit's connection in its reset
// if the probe's were the last to close.
struct HeldXConnection {
  void* library = nullptr;
  void* connection = nullptr;
  void (*disconnect)(void*) = nullptr;
};

HeldXConnection& heldXConnection() {
  static HeldXConnection held;
  return held;
}

// A server in the middle of the reset that another client's leaving began drops the connections
// it takes then; it answers again a moment later.
constexpr int kHandshakeAttempts = 10;
constexpr int kHandshakePauseMs = 100;

// The X server takes a client: its socket answers and, where the X client library is there, the
// connection's handshake succeeds (a stale forwarding accepts the socket and then closes it). The
// socket's connection stays open until the handshake's has been made, and that one is held.
bool xDisplayOpens(const std::string& display, std::string& reason) {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connectTo = xcb ? reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect")) : nullptr;
  const auto hasError = xcb ? reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error")) : nullptr;
  const auto disconnect = xcb ? reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect")) : nullptr;
  if (!connectTo || !hasError || !disconnect) {
    if (xcb) dlclose(xcb);
    const int fd = xSocketConnection(display, reason);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }
  for (int attempt = 0; attempt < kHandshakeAttempts; ++attempt) {
    if (attempt > 0) ::poll(nullptr, 0, kHandshakePauseMs);
    const int fd = xSocketConnection(display, reason);
    if (fd < 0) break;
    void* connection = connectTo(display.c_str(), nullptr);
    const bool opened = connection && hasError(connection) == 0;
    ::close(fd);
    if (opened) {
      heldXConnection() = {xcb, connection, disconnect};
      return true;
    }
    if (connection) disconnect(connection);
    reason = "the server refused the connection";
  }
  dlclose(xcb);
  return false;
}

}  // namespace

void releaseDisplayProbe() {
  HeldXConnection& held = heldXConnection();
  if (held.connection) held.disconnect(held.connection);
  if (held.library) dlclose(held.library);
  held = HeldXConnection();
}

bool displayCanBeOpened(std::string& reason) {
  reason.clear();
  if (!displayNamed()) {
    reason = "no display is named (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
  }
  // Asked once: the answer does not change within a run, and the probe takes time.
  static const std::pair<bool, std::string> answer = [] {
    std::string why;
    const std::string wayland = environmentValue("WAYLAND_DISPLAY");
    const std::string platform = environmentValue("QT_QPA_PLATFORM");
    if (!wayland.empty() && platform.rfind("xcb", 0) != 0) {
      const std::string runtime = environmentValue("XDG_RUNTIME_DIR");
      const std::string path = wayland[0] == '/' ? wayland : runtime + "/" + wayland;
      if ((wayland[0] == '/' || !runtime.empty()) && unixSocketAnswers(path, false, why))
        return std::pair(true, std::string());
      why = "the Wayland display " + wayland + " cannot be opened: " + (why.empty() ? "XDG_RUNTIME_DIR is unset" : why);
    }
    const std::string x = environmentValue("DISPLAY");
    if (!x.empty()) {
      std::string xWhy;
      if (xDisplayOpens(x, xWhy)) return std::pair(true, std::string());
      why = "the display " + x + " cannot be opened: " + xWhy;
    }
    return std::pair(false, why);
  }();
  reason = answer.second;
  return answer.first;
}

namespace {

// The module, loaded once and kept to the end of the process (the toolkit does not unload
// cleanly); null with the reason said once on standard error when it cannot be loaded.
void* wizardModule() {
  static void* module = nullptr;
  static bool tried = false;
  if (tried) return module;
  tried = true;
  const std::string path = programFile(kWizardModuleName, "lib/rastova");
  if (path.empty()) {
    std::cerr << "rastova: " << kWizardModuleName << " was not found: the program's folder is unknown\n";
    return nullptr;
  }
  module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();
    std::cerr << "rastova: " << kWizardModuleName << " was not found beside the program (" << path
              << "): the wizard and the password dialog cannot be shown"
              << (reason && !std::string(reason).empty() ? std::string(" (") + reason + ")" : std::string()) << '\n';
  }
  return module;
}

template <class Entry>
Entry moduleEntry(const char* name) {
  void* module = wizardModule();
  if (!module) return nullptr;
  const auto entry = reinterpret_cast<Entry>(dlsym(module, name));
  if (!entry) std::cerr << "rastova: " << kWizardModuleName << " has no entry " << name << '\n';
  return entry;
}

bool runWizardFromModule(CRastovaApp& app, int& exitStatus) {
  if (!displayNamed()) return false;
  const auto entry = moduleEntry<WizardEntry>(kWizardModuleEntry);
  if (!entry) {
    // Said once above; not also that a display is wanted, which there is.
    exitStatus = 2;
    return true;
  }
  // The toolkit ends the process when its display does not open: a display that cannot be opened
  // counts as none.
  std::string reason;
  if (!displayCanBeOpened(reason)) {
    std::cerr << "rastova: " << reason << '\n';
    return false;
  }
  const bool shown = entry(app, exitStatus);
  releaseDisplayProbe();
  return shown;
}

MyServices::PromptAnswer askPasswordThroughModule(const OdString& drawingName, bool wrongBefore, OdString& password) {
  std::string reason;
  if (!displayCanBeOpened(reason)) return MyServices::PromptAnswer::kCannotAsk;
  const auto entry = moduleEntry<PasswordEntry>(kPasswordEntry);
  if (!entry) return MyServices::PromptAnswer::kCannotAsk;
  return static_cast<MyServices::PromptAnswer>(entry(drawingName, wrongBefore, password));
}

}  // namespace

void installWizardModule() {
  CRastovaApp::setWizardRunner(&runWizardFromModule);
  MyServices::setPasswordPrompt(&askPasswordThroughModule);
}
