#pragma once
// Memory that runs out is no one step's failure: a step that answers its own failures with a
// fallback hands this one on, so that the drawing fails with it rather than come out short.

#include <new>

#include "runtime/errors/OdError.h"

// Called inside a catch handler: rethrows the error being handled when it is memory running out
// (std::bad_alloc, or the engine's eOutOfMemory), and returns otherwise.
inline void odRethrowIfOutOfMemory() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const OdError& error) {
    if (error.code() == eOutOfMemory) throw;
  } catch (...) {
    // Any other error is the caller's to answer.
  }
}
