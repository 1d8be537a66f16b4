#pragma once
// Scope guards of the renderer's passes: each changes one piece of the draw's state (model
// transform, colour, material and mapper) and puts it back when the face, edge or body is done,
// also when the drawing code throws.

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdBrBrep;
class OdBrEdge;
class OdBrFace;

// Pushes a matrix (or the body's own placement) onto a geometry for the guard's life.
class wrModelTransformGuard {
 public:
  wrModelTransformGuard(const OdBrBrep& brep, OdGiGeometry* geometry);
  // Nothing is pushed for the identity.
  wrModelTransformGuard(const OdGeMatrix3d& matrix, OdGiGeometry* geometry);
  ~wrModelTransformGuard() {
    if (m_geometry) m_geometry->unstackMatrix();
  }
  bool pushed() const { return m_geometry != nullptr; }
  wrModelTransformGuard(const wrModelTransformGuard&) = delete;
  wrModelTransformGuard& operator=(const wrModelTransformGuard&) = delete;

 private:
  void push(const OdGeMatrix3d& matrix, OdGiGeometry* geometry);
  OdGiGeometry* m_geometry = nullptr;
};

// Whether a colour word names a colour of its own: not "none" (0xC8) and not index 257.
inline bool wrColorIsOwn(OdUInt32 raw) {
  const OdUInt32 method = raw >> 24;
  return method != OdCmRawColor::kNone && raw != ((OdUInt32(OdCmRawColor::kColorIndex) << 24) | 257u);
}

// Sets a face's or edge's colour word as the traits' colour while it is drawn. The whole word goes
// to the traits, so that by-layer and by-block words resolve against the entity's layer and block
// reference, and the saved word (a true colour too) comes back afterwards.
class wrFaceColorGuard {
 public:
  // The face's or edge's own colour, when it has one (a damaged record has none).
  wrFaceColorGuard(const OdBrFace& face, OdGiSubEntityTraits* traits);
  wrFaceColorGuard(const OdBrEdge& edge, OdGiSubEntityTraits* traits);
  wrFaceColorGuard(OdGiSubEntityTraits* traits, OdUInt32 raw) { apply(traits, raw); }
  wrFaceColorGuard(OdGiSubEntityTraits* traits, bool hasColor, OdUInt32 raw) {
    if (hasColor) apply(traits, raw);
  }
  ~wrFaceColorGuard() {
    if (m_traits) m_traits->assignTrueColor(m_saved);
  }
  wrFaceColorGuard(const wrFaceColorGuard&) = delete;
  wrFaceColorGuard& operator=(const wrFaceColorGuard&) = delete;

 private:
  void apply(OdGiSubEntityTraits* traits, OdUInt32 raw) {
    if (!traits || !wrColorIsOwn(raw)) return;
    m_saved = traits->currentTrueColor();
    m_traits = traits;
    traits->assignTrueColor(OdCmRawColor(raw));
  }
  OdGiSubEntityTraits* m_traits = nullptr;
  OdCmRawColor m_saved{OdUInt32(OdCmRawColor::kNone) << 24};
};

// Saves the traits' material and mapper and puts them back (a mapper that was not set is cleared).
class AutoMaterial {
 public:
  explicit AutoMaterial(OdGiCommonDraw* draw) {
    m_traits = draw ? draw->entityTraits() : nullptr;
    if (!m_traits) return;
    m_material = m_traits->currentMaterial();
    if (const OdGiMapper* mapper = m_traits->currentMapper()) {
      m_mapper = *mapper;
      m_mapperSaved = true;
    }
  }
  virtual ~AutoMaterial() {
    if (!m_traits) return;
    m_traits->assignMaterial(m_material);
    m_traits->assignMapper(m_mapperSaved ? &m_mapper : nullptr);
  }
  AutoMaterial(const AutoMaterial&) = delete;
  AutoMaterial& operator=(const AutoMaterial&) = delete;

 private:
  OdGiSubEntityTraits* m_traits = nullptr;
  OdDbIdStub* m_material = nullptr;
  OdGiMapper m_mapper;
  bool m_mapperSaved = false;
};
