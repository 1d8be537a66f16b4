/*
 * Stores the conflicting record's id in the error context and reads it back through a checked
 * cast, giving a null id otherwise.
 */
#include "database/tables/OdError_DuplicateRecordName.h"

OdError_DuplicateRecordName::OdError_DuplicateRecordName(const OdDbObjectId& existingId)
    : OdError_WithId(eDuplicateRecordName, existingId) {}

OdDbObjectId OdError_DuplicateRecordName::existingRecordId() const {
  const OdErrorContextPtr held = context();
  const auto* withId = dynamic_cast<const OdErrorContextWithId*>(held.get());
  return withId ? withId->objectId() : OdDbObjectId();
}
