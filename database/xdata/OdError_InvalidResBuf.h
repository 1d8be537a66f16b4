#pragma once
// The failure of a result-buffer accessor used on a value of another kind: code 68.

#include "runtime/errors/OdError.h"

class OdError_InvalidResBuf : public OdError {
 public:
  OdError_InvalidResBuf();
};
