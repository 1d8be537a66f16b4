#pragma once
// The audit that leaders and feature control frames share: the entity's own audit, a dimension
// style that must open as one (else the drawing's first style), and the override list.

#include "database/entity/OdDbEntityImpl.h"
#include "dimension/OdDbDimStyleRef.h"

class OdDbAuditInfo;
class OdDbEntity;

void auditAnnotationStyle(DimStyleRef<OdDbEntityImpl>* impl, OdDbEntity* entity, OdDbAuditInfo* auditInfo);
