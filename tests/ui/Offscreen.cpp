// These tests drive windows that nobody sees: they run on the offscreen platform even where a
// display is at hand, so that no window waits for a user.

#include <cstdlib>

namespace {

const bool kOffscreen = setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;

}  // namespace
