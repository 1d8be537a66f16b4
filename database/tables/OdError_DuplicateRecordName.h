#pragma once
// The exception of a record name that a live record of the table already holds.

#include "database/object/OdDbObjectId.h"
#include "database/object/OdError_WithId.h"

class OdError_DuplicateRecordName : public OdError_WithId {
 public:
  // Code 104; the context carries the id of the record that has the name.
  explicit OdError_DuplicateRecordName(const OdDbObjectId& existingId);

  OdDbObjectId existingRecordId() const;
};
