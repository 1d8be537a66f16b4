/*
 * Clones an inverted clip boundary into a new heap object, returned as a raw pointer.
 */
#include "gi/interfaces/OdGiInvertedClipBoundary.h"

OdGiInvertedClipBoundary::~OdGiInvertedClipBoundary() = default;

OdGiAbstractClipBoundary* OdGiInvertedClipBoundary::copyBoundary() const {
  return new OdGiInvertedClipBoundary(m_points);
}
