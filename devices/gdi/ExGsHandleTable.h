#pragma once
// 32-bit handles for device contexts and windows (GdiWindow) handed to devices through their properties
// ("WindowHDC", "WindowHWND"). A property holds a 32-bit integer, so a pointer never travels in
// it: the owner registers its object here and passes the id. The table does not keep objects
// alive; an id whose object is gone resolves to nothing.

#include <memory>

#include "runtime/base/OdTypes.h"

class GdiDC;
class GdiWindow;

namespace ExGsHandleTable {

// A new id (never 0) for the context.
OdUInt32 registerDc(const std::shared_ptr<GdiDC>& dc);
// A new id (never 0) for the window.
OdUInt32 registerWindow(const std::shared_ptr<GdiWindow>& window);
// The context of an id; null for 0, an unknown id, a window's id or a context that is gone.
std::shared_ptr<GdiDC> dcOf(OdUInt32 id);
// The window of an id; null for 0, an unknown id, a context's id or a window that is gone.
std::shared_ptr<GdiWindow> windowOf(OdUInt32 id);
// Forgets an id; unknown ids are ignored.
void releaseId(OdUInt32 id);

}  // namespace ExGsHandleTable
