#pragma once
// Lookups shared by the layout sources.

#include "database/object/OdDbObjectId.h"

class OdDbDatabase;
class OdDbObject;
class OdDbLayoutImpl;

// The model space and paper space block records of a database; null without one.
OdDbObjectId layoutModelSpaceId(const OdDbDatabase* database);
OdDbObjectId layoutPaperSpaceId(const OdDbDatabase* database);
// Whether the id opens (erased ones too) as a viewport entity.
bool isViewportId(const OdDbObjectId& id);
// Whether a shade plot object plots as wires: render settings do not; a visual style does when it is
// one of the wireframe kinds (4, 5) or shows no faces (shading 0) with isolines (edge model 1).
// OdError_NotThatKindOfClass for an object of another class.
bool shadePlotObjectPlotsWires(const OdDbObject* object);
// The kind of a visual style object (its graphics style's type); -1 for an object that hands over no
// visual style.
int visualStyleKindOf(const OdDbObject* object);
