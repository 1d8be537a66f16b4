/*
 * Fixes the error code to eInvalidResBuf, so throwers pass nothing.
 */
#include "database/xdata/OdError_InvalidResBuf.h"

OdError_InvalidResBuf::OdError_InvalidResBuf() : OdError(eInvalidResBuf) {}
