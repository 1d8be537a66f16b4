#pragma once
// One level of the path of nested drawables being drawn, seen from outside.

#include "runtime/base/OdTypes.h"

class OdDbIdStub;
class OdGiDrawable;

class OdGiPathNode {
 public:
  // Virtual operations in their fixed order.
  // The node of the enclosing drawable; null at the top.
  virtual const OdGiPathNode* parentNode() const = 0;
  // The id of the drawable of this node; null for a drawable that is not in a database.
  virtual OdDbIdStub* drawableObjectId() const = 0;
  virtual const OdGiDrawable* drawableObject() const = 0;
  // The selection marker recorded for the node; 0 when none.
  virtual OdInt32 nodeSelectionMarker() const { return 0; }

 protected:
  virtual ~OdGiPathNode() = default;
};
