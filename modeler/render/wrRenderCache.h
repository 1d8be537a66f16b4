#pragma once
// The triangulated faces of one body, kept between shaded draws while the settings they were made
// with still hold, and the shaded pass that makes and replays them.

#include <memory>
#include <vector>

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "modeler/render/wrRenderSettings.h"

#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiMapper.h"

class OdDbIdStub;
class OdGiGeometry;

class OdGiCommonDraw;
class OdGiViewportDraw;

// Indices stored in the narrowest of 8, 16 or 32 bits that holds the count they were sized for.
class wrCompactIndexArray {
 public:
  enum Width : OdUInt8 { kEmpty = 0, k32 = 1, k16 = 2, k8 = 3 };
  // Room for size entries of values up to count.
  void reset(size_t size, OdUInt64 count);
  size_t size() const { return m_size; }
  Width width() const { return m_width; }
  // Out of range raises InvalidIndex.
  OdInt32 at(size_t i) const;
  void set(size_t i, OdInt32 value);
  // Removes the entries [from, from + n).
  void erase(size_t from, size_t n);
  static Width widthFor(OdUInt64 count) { return count <= 254 ? k8 : (count <= 65534 ? k16 : k32); }

 private:
  size_t bytesPer() const { return m_width == k8 ? 1 : (m_width == k16 ? 2 : 4); }
  std::vector<OdUInt8> m_bytes;
  size_t m_size = 0;
  Width m_width = kEmpty;
};

// Edge flags 0 hidden, 1 boundary, 2 crease: two bits each when any is 2, else one bit each.
class wrPackedFlags {
 public:
  enum Packing : OdUInt8 { kNone = 0, kTwoBits = 1, kOneBit = 2 };
  void pack(const std::vector<OdUInt8>& flags);
  void unpack(std::vector<OdUInt8>& flags) const;
  size_t size() const { return m_size; }
  Packing packing() const { return m_packing; }
  size_t byteCount() const { return m_bytes.size(); }
  // Past the end raises InvalidIndex.
  OdUInt8 at(size_t i) const;

 private:
  std::vector<OdUInt8> m_bytes;
  size_t m_size = 0;
  Packing m_packing = kNone;
};

struct wrFaceMesh {
  OdInt32 marker = -1;
  bool hasColor = false;
  // The face's colour word; "none" (method 0xC8) when the face has no colour of its own.
  OdUInt32 rawColor = 0xC8000000u;
  bool planar = false;
  std::vector<OdGePoint3d> points;
  // One per point for curved faces, pointing out of the body; empty for plane faces.
  std::vector<OdGeVector3d> vertexNormals;
  // Three indices per triangle, turned so that their normals point out of the body.
  std::vector<OdInt32> triangles;
  // One per triangle; a plane face keeps one for all.
  std::vector<OdGeVector3d> triangleNormals;
  // Per triangle edge (from corner k to k + 1): the triangle across it + 1, 0 for none.
  wrCompactIndexArray neighbours;
  wrPackedFlags edgeFlags;
  // What the draw that made the element had as material and mapper for the face. An element made
  // without a draw (for silhouettes) knows neither, and leaves the replaying draw's own in place.
  bool withTraits = false;
  // The mapper is the face's own mapping.
  bool ownMapper = false;
  OdDbIdStub* material = nullptr;
  std::shared_ptr<const OdGiMapper> mapper;

  // Normals, neighbours and flags from the triangles.
  void classifyEdges();
  const OdGeVector3d& triangleNormal(size_t t) const {
    return triangleNormals.size() == 1 ? triangleNormals[0] : triangleNormals.at(t);
  }
  // Draws the triangles as one shell with their normals and edge visibilities.
  void drawShell(OdGiGeometry& geometry) const;
};

class wrRenderCache {
 public:
  std::vector<wrFaceMesh> faces;
  wrRenderSettings settings;
  // Applied to the faces when they are drawn: the body's placement, and what moved the body since.
  OdGeMatrix3d transform;
  // Triangles left out because the body asked for more than the cap.
  OdUInt64 droppedTriangles = 0;
  // Faces the parameter-space tessellation made (the others went through the strips).
  OdUInt32 paramSpaceFaces = 0;
  // Of those, the closed faces whose loops were cut at the seams and stitched along the box sides.
  OdUInt32 stitchedFaces = 0;
  // transform := matrix x transform.
  void transformBy(const OdGeMatrix3d& matrix);
  OdUInt64 triangleCount() const;
  // The crease edges whose two triangles face opposite ways from the viewport's direction.
  void drawSilhouettes(OdGiViewportDraw* draw) const;
  // Draws every face with its colour, material, mapper and marker.
  void replay(OdGiCommonDraw* draw) const;
};

// Triangles one body may make; a model asking for more is cut off there.
inline constexpr OdUInt64 kWrMaxTrianglesPerBody = 10000000;

// Tessellates (or replays) the faces. cacheHolder: the renderer's cache, or null for no cache; a
// null draw only fills the cache.
void wrRenderShaded(const OdBrBrep& brep, OdGiCommonDraw* draw, const wrRenderSettings& settings,
                    std::unique_ptr<wrRenderCache>* cacheHolder);
// Which tessellation makes the faces: strips across the sweep direction, or the parameter-space
// graph with the strips for the faces it does not take (loops across a seam, closed surfaces).
enum class wrTessellator { kStrips, kParamSpace };

// The faces of the body as triangles, without drawing (what a shaded draw would draw). With a draw,
// each face keeps the material and mapper the draw's traits take for it.
void wrTessellateBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation, wrRenderCache& out,
                      OdGiCommonDraw* draw = nullptr, wrTessellator method = wrTessellator::kStrips);
