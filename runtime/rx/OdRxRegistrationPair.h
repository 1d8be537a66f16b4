#pragma once
// A registration step and the step that undoes it. A list of them is run forwards to register and
// backwards to unregister, so that the two orders cannot drift apart.

#include <cstddef>

struct OdRxRegistrationPair {
  void (*registerStep)();
  void (*unregisterStep)();
};

// A class's own pair.
#define ODRX_CLASS_REGISTRATION(ClassName) \
  OdRxRegistrationPair { &ClassName::rxInit, &ClassName::rxUninit }

// Every register step in order; an exception stops the run and passes on.
inline void runRegistrations(const OdRxRegistrationPair* pairs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pairs[i].registerStep();
}
// Every unregister step in reverse order.
inline void runUnregistrations(const OdRxRegistrationPair* pairs, std::size_t count) {
  for (std::size_t i = count; i > 0; --i) pairs[i - 1].unregisterStep();
}

template <std::size_t N>
void runRegistrations(const OdRxRegistrationPair (&pairs)[N]) {
  runRegistrations(pairs, N);
}
template <std::size_t N>
void runUnregistrations(const OdRxRegistrationPair (&pairs)[N]) {
  runUnregistrations(pairs, N);
}
