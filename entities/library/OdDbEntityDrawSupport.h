#pragma once
// Small helpers the drawing code of the simple entities shares.

#include "database/core/OdDbDatabase.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"

class OdDbObject;

namespace entdraw {

// The database of the drawing context; null when there is none. OdError_NotThatKindOfClass when
// the context draws something that is not a drawing database.
OdDbDatabase* contextDatabase(const OdGiCommonDraw* draw);
// The entity's own database, else the drawing context's (same rule).
OdDbDatabase* drawingDatabaseFor(const OdDbObject* entity, const OdGiCommonDraw* draw);

// Pops the model transform it pushed, also when drawing throws.
class MatrixScope {
 public:
  MatrixScope(OdGiGeometry* geometry, const OdGeMatrix3d& xform) : m_geometry(geometry) {
    if (m_geometry) m_geometry->stackMatrix(xform);
  }
  ~MatrixScope() {
    if (m_geometry) m_geometry->unstackMatrix();
  }
  MatrixScope(const MatrixScope&) = delete;
  MatrixScope& operator=(const MatrixScope&) = delete;

 private:
  OdGiGeometry* m_geometry;
};

// Pops a clip boundary when one was pushed, also when drawing throws.
class ClipScope {
 public:
  ClipScope(OdGiGeometry* geometry, bool pushed) : m_geometry(geometry), m_pushed(pushed) {}
  ~ClipScope() {
    if (m_pushed && m_geometry) m_geometry->unstackClipOutline();
  }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  OdGiGeometry* m_geometry;
  bool m_pushed;
};

}  // namespace entdraw
