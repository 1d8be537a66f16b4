#pragma once
// One step of the path of nested drawables being drawn, innermost first.

#include "runtime/OdTypes.h"

class OdDbIdStub;
class OdGiDrawable;

class OdGiPathNode {
public:
  // The node of the drawable that draws this one; null at the outermost.
  virtual const OdGiPathNode* parent() const = 0;
  // The id of the drawable of this node; null for a drawable that is not in a database.
  virtual OdDbIdStub* persistentDrawableId() const = 0;
  virtual const OdGiDrawable* transientDrawable() const = 0;
  // The selection marker in force at this node; 0 when none.
  virtual OdInt32 selectionMarker() const { return 0; }

protected:
  virtual ~OdGiPathNode() = default;
};
