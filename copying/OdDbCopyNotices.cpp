/*
 * Narrows the registered event object to its implementation class, keeping an absent one (null
 * result) apart from one of a wrong class (throws).
 */
#include "copying/OdDbCopyNotices.h"

#include "database/core/OdRxEvent.h"
#include "runtime/errors/OdError.h"

OdSmartPtr<OdRxEventImpl> copyEventObject() {
  OdSmartPtr<OdRxEvent> found = findRxEventObject();
  if (found.isNull()) return OdSmartPtr<OdRxEventImpl>();
  OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(found);
  if (events.isNull()) throw OdError_NotThatKindOfClass(found->classDescriptor(), OdRxEventImpl::desc());
  return events;
}
