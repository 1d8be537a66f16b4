#pragma once
// The whole DSTYLE override list of an entity at once: rewritten so that the entity's variables in
// force equal a record's, and the audit of a tolerance's list.

#include "database/object/OdDbObjectId.h"

class OdDbAuditInfo;
class OdDbDimStyleTableRecord;
class OdDbObject;

// The entity (open for write) keeps, in table order, exactly the variables in which the record
// (open for read, in a database or not) differs from the style (the drawing's first style for a
// null id); the rest of its "ACAD" data stays. OdError_NotThatKindOfClass when the style id opens
// to another class.
void setDimStyleOverridesFromRecord(const OdDbObjectId& styleId, OdDbObject* entity,
                                    const OdDbDimStyleTableRecord* record);

// Checks each override pair of the object's list against the type its code expects; values of the
// wrong type are reported and, when fixing, set to the variable's default; a list that cannot be
// walked loses the object's whole "ACAD" data. Never throws for bad list contents.
void auditToleranceDimOverrides(OdDbAuditInfo* auditInfo, const OdDbObjectId& objectId);
