#pragma once
// A step over a model that may be damaged. A damaged model fails it with the model's own error or
// with an engine error from the geometry it gives; that costs only what the step would have made.
// Anything else (memory running out, also as the engine's eOutOfMemory, a prompt the batch must
// hand on, a fault) is not the model's and reaches the caller.

#include "acis/file/ABException.h"
#include "runtime/errors/OdError.h"

namespace ACIS {

// What the step returns, or `failed` when the model fails it.
template <class Result, class Step>
Result orIfDamaged(Result failed, Step&& step) {
  try {
    return step();
  } catch (const OdError& error) {
    if (error.code() == eOutOfMemory) throw;
    return failed;
  } catch (const ABException&) {
    return failed;
  }
}

// True when the step ran, false when the model failed it.
template <class Step>
bool ranUndamaged(Step&& step) {
  return orIfDamaged(false, [&] {
    step();
    return true;
  });
}

}  // namespace ACIS
