// Playing recorded graphics into a world draw of the graphics interface: the player's calls are
// handed to the world draw's geometry and sub-entity traits, so that recorded graphics reach a view
// like any other entity's drawing.
#include <vector>

#include "database/entity/OdDbEntity.h"
#include "database/proxies/GrDataDrawer.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Flattens ids into the stub pointers that the graphics interface takes, in the same order. The
// caller must pass a count that matches the array, as nothing here can check it. A null array and
// a count of 0 both give an empty vector, so callers test the source pointer, not the result, to
// tell "not given" from "given but empty".
std::vector<OdDbIdStub*> stubsOf(const OdDbObjectId* ids, OdUInt64 count) {
  std::vector<OdDbIdStub*> stubs;
  if (!ids) return stubs;
  stubs.reserve(static_cast<std::size_t>(count));
  for (OdUInt64 i = 0; i < count; ++i) stubs.push_back(ids[i].stub());
  return stubs;
}

// Mesh and shell data in the graphics interface's form; the stub arrays live as long as this.
struct MeshData {
  // These three only hold pointers: into the caller's arrays for colors, markers, visibilities and
  // normals, and into the vectors below for layers and linetypes. The caller's arrays must
  // therefore outlive this object too.
  OdGiEdgeData edges;
  OdGiFaceData faces;
  OdGiVertexData vertices;
  // Owners of the converted stubs. A copy of a MeshData would still point into the vectors of the
  // object it was copied from, so build it in place and pass it on by address.
  std::vector<OdDbIdStub*> edgeLayers, edgeLinetypes, faceLayers;

  // edgeCount and faceCount decide how many ids are read from the layer and linetype arrays, so
  // they must be derived from the same grid or face list that is drawn. A null group leaves its
  // member as default-constructed.
  MeshData(const GrDataEdgeData* e, OdUInt64 edgeCount, const GrDataFaceData* f, OdUInt64 faceCount,
           const GrDataVertexData* v) {
    if (e) {
      edges.colors = e->colors;
      edgeLayers = stubsOf(e->layers, edgeCount);
      edgeLinetypes = stubsOf(e->linetypes, edgeCount);
      // The source pointer is tested because data() of an empty vector need not be null, and a
      // null array is how the interface is told that the data is absent.
      edges.layers = e->layers ? edgeLayers.data() : nullptr;
      edges.linetypes = e->linetypes ? edgeLinetypes.data() : nullptr;
      edges.selectionMarkers = e->selectionMarkers;
      edges.visibilities = e->visibilities;
    }
    if (f) {
      faces.colors = f->colors;
      faceLayers = stubsOf(f->layers, faceCount);
      faces.layers = f->layers ? faceLayers.data() : nullptr;
      faces.selectionMarkers = f->selectionMarkers;
      faces.normals = f->normals;
      faces.visibilities = f->visibilities;
    }
    if (v) {
      vertices.normals = v->normals;
      vertices.orientation = v->hasOrientation ? v->orientation : 0;
    }
  }
};

// Edges and faces of a shell face list that the player has already checked.
void countShell(OdInt32 listSize, const OdInt32* list, OdUInt64& edges, OdUInt64& faces) {
  // The list is a run of groups, each a count followed by that many vertex indices. For
  // {4,0,1,2,3,-3,4,5,6} the first group gives 1 face and 4 edges and moves i to 5; the second
  // adds 3 edges but no face, leaving edges 7 and faces 1.
  edges = faces = 0;
  for (OdInt32 i = 0; list && i < listSize;) {
    const OdInt64 c = list[i++];
    // The count is widened to 64 bits first, so that negating the smallest 32-bit value cannot
    // overflow.
    const OdInt64 n = c < 0 ? -c : c;
    if (c > 0) ++faces;
    edges += static_cast<OdUInt64>(n);
    // The step is capped at the entries left, so i ends at listSize at the latest and the cast
    // back to 32 bits always fits. A count of 0 steps over itself only.
    i += static_cast<OdInt32>(n < listSize - i ? n : listSize - i);
  }
}

// Geometry and traits are guarded separately, so a target that lacks one still receives the calls
// meant for the other. proxyShowSetting is not overridden, so the base class answers it whatever
// the target is.
class ForwardingDraw : public GrDataWorldDraw {
 public:
  // The target must not be null: it is dereferenced here at once. Its geometry and traits are
  // fetched a single time and used for the whole playback.
  explicit ForwardingDraw(OdGiWorldDraw* target)
      : m_target(target), m_geometry(target->worldGeometry()), m_traits(target->entityTraits()) {}

  OdInt32 regenerationKind() const override { return m_target->regenerationKind(); }
  OdGiContext* drawContext() const override { return m_target->drawContext(); }

  void declareDrawableBox(const OdGePoint3d& a, const OdGePoint3d& b) override {
    if (m_geometry) m_geometry->declareDrawableBox(a, b);
  }
  void drawCircleByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n) override {
    if (m_geometry) m_geometry->drawCircleByCenter(c, r, n);
  }
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
    if (m_geometry) m_geometry->drawCircleBy3Points(a, b, c);
  }
  void drawArcByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& start, double sweep,
                       OdInt32 kind) override {
    if (m_geometry) m_geometry->drawArcByCenter(c, r, n, start, sweep, kind);
  }
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind) override {
    if (m_geometry) m_geometry->drawArcBy3Points(a, b, c, kind);
  }
  void drawPolylinePoints(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* normal, OdInt32 marker) override {
    if (m_geometry) m_geometry->drawPolylinePoints(n, p, normal, marker);
  }
  void drawPolygonPoints(OdInt32 n, const OdGePoint3d* p) override {
    if (m_geometry) m_geometry->drawPolygonPoints(n, p);
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* p, const GrDataEdgeData* e,
                    const GrDataFaceData* f, const GrDataVertexData* v) override {
    if (!m_geometry) return;
    const OdUInt64 r = static_cast<OdUInt64>(rows), c = static_cast<OdUInt64>(columns);
    // A grid of 3 rows and 4 columns has 4*2 + 3*3 = 17 edges and 2*3 = 6 faces. The zero test is
    // needed because r - 1 is unsigned and would wrap to a huge count.
    const OdUInt64 edges = r && c ? c * (r - 1) + r * (c - 1) : 0;
    const OdUInt64 faces = r && c ? (r - 1) * (c - 1) : 0;
    const MeshData data(e, edges, f, faces, v);
    // Groups that the record did not give are passed as null rather than as a structure with empty
    // members. data stays alive until the call returns, which keeps its stub arrays valid.
    m_geometry->drawMeshGrid(rows, columns, p, e ? &data.edges : nullptr, f ? &data.faces : nullptr,
                             v ? &data.vertices : nullptr);
  }
  void drawShellFaces(OdInt32 n, const OdGePoint3d* p, OdInt32 listSize, const OdInt32* list, const GrDataEdgeData* e,
                      const GrDataFaceData* f, const GrDataVertexData* v) override {
    if (!m_geometry) return;
    OdUInt64 edges = 0, faces = 0;
    // The interface passes no edge or face totals, so they are recovered from the face list before
    // the per-edge and per-face ids can be converted.
    countShell(listSize, list, edges, faces);
    const MeshData data(e, edges, f, faces, v);
    m_geometry->drawShellFaces(n, p, listSize, list, e ? &data.edges : nullptr, f ? &data.faces : nullptr,
                               v ? &data.vertices : nullptr);
  }
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double width, double oblique, const OdString& text) override {
    if (m_geometry) m_geometry->drawTextScaled(position, normal, direction, height, width, oblique, text.c_str());
  }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdString& text, OdInt32 length, bool raw, const OdGiTextStyle& style) override {
    if (m_geometry) m_geometry->drawTextStyled(position, normal, direction, text.c_str(), length, raw, &style);
  }
  void drawInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    if (m_geometry) m_geometry->drawInfiniteLine(a, b);
  }
  void drawRayLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    if (m_geometry) m_geometry->drawRayLine(a, b);
  }
  void stackClipOutline(const GrDataClipBoundary& b) override {
    if (!m_geometry) return;
    OdGiClipBoundary clip;
    clip.normal = b.normal;
    clip.origin = b.origin;
    clip.points = b.points;
    clip.toClipSpace = b.toClipSpace;
    clip.inverseBlockTransform = b.inverseBlockTransform;
    clip.frontClipOn = b.frontClipOn;
    clip.backClipOn = b.backClipOn;
    clip.frontClipDistance = b.frontClipDistance;
    clip.backClipDistance = b.backClipDistance;
    clip.drawBoundary = b.drawBoundary;
    m_geometry->stackClipOutline(clip);
  }
  void unstackClipOutline() override {
    if (m_geometry) m_geometry->unstackClipOutline();
  }
  void stackMatrix(const OdGeMatrix3d& m) override {
    if (m_geometry) m_geometry->stackMatrix(m);
  }
  void stackMatrixFromNormal(const OdGeVector3d& n) override {
    if (m_geometry) m_geometry->stackMatrixFromNormal(n);
  }
  void unstackMatrix() override {
    if (m_geometry) m_geometry->unstackMatrix();
  }
  void drawRecordedEntity(const OdDbEntity* entity) override {
    // The entity draws straight into the target, not through this forwarder. It starts from the
    // traits that earlier records have already set there.
    if (entity) entity->produceWorldGeometry(m_target);
  }

  void assignColorIndex(OdUInt16 index) override {
    if (m_traits) m_traits->assignColorIndex(index);
  }
  void assignTrueColor(const OdCmRawColor& color) override {
    if (m_traits) m_traits->assignTrueColor(color);
  }
  void assignLayer(const OdDbObjectId& id) override {
    if (m_traits) m_traits->assignLayer(id.stub());
  }
  void assignLinetype(const OdDbObjectId& id) override {
    if (m_traits) m_traits->assignLinetype(id.stub());
  }
  void assignSelectionMarker(OdInt32 marker) override {
    if (m_traits) m_traits->assignSelectionMarker(marker);
  }
  void assignFillMode(OdInt32 mode) override {
    if (m_traits) m_traits->assignFillMode(mode);
  }
  void assignLineWeight(OdInt32 lineweight) override {
    if (m_traits) m_traits->assignLineWeight(lineweight);
  }
  void assignLinetypeScale(double scale) override {
    if (m_traits) m_traits->assignLinetypeScale(scale);
  }
  void assignThickness(double thickness) override {
    if (m_traits) m_traits->assignThickness(thickness);
  }
  void assignPlotStyle(OdInt32 kind, const OdDbObjectId& id) override {
    if (m_traits) m_traits->assignPlotStyle(static_cast<OdUInt32>(kind), id.stub());
  }
  void assignMaterial(const OdDbObjectId& id) override {
    if (m_traits) m_traits->assignMaterial(id.stub());
  }
  void assignMapper(const GrDataMapper& m) override {
    if (!m_traits) return;
    OdGiMapper mapper;
    mapper.projection = m.projection;
    // The record holds one tiling value, which serves both directions.
    mapper.uTiling = mapper.vTiling = m.tiling;
    mapper.autoTransform = m.autoTransform;
    mapper.transform = m.transform;
    // The mapper is a local, so the address handed over is good for this call only.
    m_traits->assignMapper(&mapper);
  }

 private:
  // Borrowed pointers, never released here; the target has to outlive the forwarder.
  OdGiWorldDraw* m_target;
  OdGiWorldGeometry* m_geometry;
  OdGiSubEntityTraits* m_traits;
};

}  // namespace

bool GrDataDrawer::playInto(OdGiWorldDraw* worldDraw) {
  if (!worldDraw) return true;
  // A world draw that already is a GrDataWorldDraw needs no forwarder. On this path no traits are
  // saved or put back, so what the recording assigned last stays set.
  OdSmartPtr<GrDataWorldDraw> own = OdSmartPtr<GrDataWorldDraw>::cast(worldDraw);
  if (!own.isNull()) return playBack(own.get());
  // What the recording assigns stays with this entity: the traits are put back afterwards.
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  // The initializer below fills this by position, so the order of the fields must match the order
  // of the calls there.
  struct Saved {
    OdUInt16 colorIndex;
    OdCmRawColor color;
    OdDbIdStub *layer, *linetype, *plotStyle, *material;
    OdInt32 fill;
    int lineweight;
    double linetypeScale, thickness;
    OdUInt32 plotStyleKind;
  } saved{};
  // Without traits the structure stays zeroed and is not read, since the restore tests the same
  // pointer.
  if (traits)
    saved = {traits->currentColorIndex(), traits->currentTrueColor(),    traits->currentLayer(),
             traits->currentLinetype(),   traits->currentPlotStyleId(),  traits->currentMaterial(),
             traits->currentFillMode(),   traits->currentLineWeight(),   traits->currentLinetypeScale(),
             traits->currentThickness(),  traits->currentPlotStyleKind()};
  OdStaticRxObject<ForwardingDraw> forwarder(worldDraw);
  // The answer is kept, not returned at once, so that the traits can be restored first.
  const bool answer = playBack(&forwarder);
  if (traits) {
    // An index above 257 is not handed back: a saved 256 restores both index and true color, a
    // saved 300 the true color alone. The true color comes second, so it is the last color
    // assignment made.
    if (saved.colorIndex <= 257) traits->assignColorIndex(saved.colorIndex);
    traits->assignTrueColor(saved.color);
    // The saved values are already stubs, as the traits returned them, so they go back without
    // passing through object ids.
    traits->assignLayer(saved.layer);
    traits->assignLinetype(saved.linetype);
    traits->assignFillMode(saved.fill);
    traits->assignLineWeight(saved.lineweight);
    traits->assignLinetypeScale(saved.linetypeScale);
    traits->assignThickness(saved.thickness);
    // Kind and id were read as a pair and are put back in one call.
    traits->assignPlotStyle(saved.plotStyleKind, saved.plotStyle);
    traits->assignMaterial(saved.material);
  }
  return answer;
}
