#pragma once
// Lookups shared by the layout sources.

#include "database/object/OdDbObjectId.h"

class OdDbDatabase;
class OdDbLayoutImpl;

// The model space and paper space block records of a database; null without one.
OdDbObjectId layoutModelSpaceId(const OdDbDatabase* database);
OdDbObjectId layoutPaperSpaceId(const OdDbDatabase* database);
// Whether the id opens (erased ones too) as a viewport entity.
bool isViewportId(const OdDbObjectId& id);
