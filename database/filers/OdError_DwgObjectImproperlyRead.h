#pragma once
// The failure of a DWG read that runs past the data of an object, or leaves it unread: code 83.

#include "runtime/errors/OdError.h"

class OdError_DwgObjectImproperlyRead : public OdError {
 public:
  OdError_DwgObjectImproperlyRead();
};
