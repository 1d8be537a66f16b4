#pragma once
// The event object that hears of copies and loads of referenced drawings.

#include "database/core/OdRxEventImpl.h"
#include "runtime/containers/OdSmartPtr.h"

// Null when no event object is registered; OdError_NotThatKindOfClass when the registered one is
// of another class.
OdSmartPtr<OdRxEventImpl> copyEventObject();
