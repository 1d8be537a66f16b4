#pragma once
// 32-bit handles for device contexts and windows handed to devices through their properties
// ("WindowHDC", "WindowHWND"). A property holds a 32-bit integer, so a pointer never travels in
// it: the owner registers its object here and passes the id. The table does not keep objects
// alive; an id whose object is gone resolves to nothing.

#include <memory>

#include "runtime/base/OdTypes.h"

class GdiDC;

namespace ExGsHandleTable {

// A new id (never 0) for the context.
OdUInt32 registerDc(const std::shared_ptr<GdiDC>& dc);
// The context of an id; null for 0, an unknown id or a context that is gone.
std::shared_ptr<GdiDC> dcOf(OdUInt32 id);
// Forgets an id; unknown ids are ignored.
void releaseId(OdUInt32 id);

}  // namespace ExGsHandleTable
