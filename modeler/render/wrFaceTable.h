#pragma once
// Every face of a B-rep, in traversal order, with the renderer surface made for it and whether
// all its coedges carry parameter curves that run between their edges' vertices. The passes of one
// shaded rendering find a face's surface here and name the face by its index.

#include <memory>
#include <vector>

#include "modeler/brep/OdBrEntity.h"
#include "modeler/render/wrSurface.h"

struct wrFaceEntry {
  OdBrFace face;
  std::unique_ptr<wrSurface> surface;
  bool hasParamCurves = false;
};

class wrFaceTable {
 public:
  // Fills an empty table; a face without a surface keeps an empty entry at its position.
  void build(const OdBrBrep& brep, const wrRenderSettings* settings);
  // The position of the face (true), or false with index left as it was.
  bool findFace(const OdBrFace& face, OdInt32& index) const;
  size_t size() const { return m_entries.size(); }
  // Past the end raises InvalidIndex.
  const wrFaceEntry& at(size_t index) const;
  wrSurface* surfaceAt(size_t index) const { return at(index).surface.get(); }

 private:
  std::vector<wrFaceEntry> m_entries;
};

// Whether every coedge of the face has a parameter curve whose ends, on the surface, lie at its
// edge's vertices (within 0.5, run either way).
bool wrFaceParamCurvesOk(const OdBrFace& face, const OdGeSurface& surface);
