/*
 * Keeps one process-wide table of OpenedLibrary objects by first name, which each object enters
 * from its constructor, and turns a library's shortage into text for messages.
 */
#include "platform/OpenedLibrary.h"

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/ImageLibrary.h"

namespace {

struct Made {
  std::mutex lock;
  std::map<std::string, const OpenedLibrary*> libraries;
};
// Built at the first call, so a library constructed during static initialization can already
// register.
Made& made() {
  static Made m;
  return m;
}

}  // namespace

void noteOpenedLibrary(const char* firstName, const OpenedLibrary* library) {
  Made& m = made();
  const std::lock_guard<std::mutex> guard(m.lock);
  m.libraries[firstName] = library;
}

std::string shortageOfOpenedLibrary(const char* firstName) {
  const OpenedLibrary* library = nullptr;
  {
    Made& m = made();
    const std::lock_guard<std::mutex> guard(m.lock);
    const auto found = m.libraries.find(firstName);
    if (found != m.libraries.end()) library = found->second;
  }
  // Asked after the table's lock is released: shortage() takes the library's own lock, which
  // open() holds while loading.
  return library ? library->shortage() : std::string();
}

std::string imageLibraryShortage() { return shortageOfOpenedLibrary(kImageLibrary); }

std::string undecodedPictureText() {
  const std::string shortage = imageLibraryShortage();
  return shortage.empty() ? std::string("does not decode as a picture")
                          : "could not be decoded: the image library could not be opened (" + shortage + ")";
}
