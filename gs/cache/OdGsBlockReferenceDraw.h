#pragma once
// The drawing surfaces of a block reference's regeneration: the drawable wrappers through which
// the reference and its nested drawables reach the vectorizer, and the world draw that splits what
// the reference draws into its own geometry, its block's content and its attributes.

#include <vector>

#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"

class OdGsBlockReferenceNode;
struct OdGsRegenContext;

// A drawable that stands for another: traits, identity and kind are the held drawable's.
class OdGsDrawableWrapper : public OdGiDrawable {
 public:
  explicit OdGsDrawableWrapper(const OdGiDrawable* held) : m_held(held) {}
  const OdGiDrawable* held() const { return m_held; }
  // The drawable a path entry stands for.
  static const OdGiDrawable* unwrapped(const OdGiDrawable* drawable);

  void addReference() override {}
  void releaseReference() override {}
  OdUInt32 drawableKind() const override { return m_held->drawableKind(); }
  bool isDatabaseResident() const override { return m_held->isDatabaseResident(); }
  OdDbIdStub* objectIdentity() const override { return m_held->objectIdentity(); }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return m_held->attachedGsNode(); }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override { return m_held->setDrawTraits(traits); }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override { m_held->produceViewportGeometry(draw); }

 protected:
  const OdGiDrawable* m_held;
};

class WorldDrawBlockRef : public OdGiWorldDraw, public OdGiWorldGeometry {
 public:
  // Mode flags.
  enum : OdUInt32 { kBlockDiverted = 0x1, kRecordingOwn = 0x2, kAttributePhase = 0x4, kStop = 0x8 };

  WorldDrawBlockRef(OdGsRegenContext& context, OdGsBlockReferenceNode& node);
  ~WorldDrawBlockRef() override;

  OdRxObject* queryInterface(const OdRxClass* asked) const override;
  void addReference() override {}
  void releaseReference() override {}

  // Common draw: forwarded, except that a stop request answers an abort.
  OdInt32 regenerationKind() const override { return m_draw.regenerationKind(); }
  bool isAbortRequested() const override;
  OdGiSubEntityTraits* entityTraits() const override { return m_draw.entityTraits(); }
  OdGiGeometry* baseGeometry() const override { return worldGeometry(); }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_draw.tessellationDeviation(kind, point);
  }
  OdUInt32 isolineCount() const override { return m_draw.isolineCount(); }
  OdGiContext* drawContext() const override { return m_draw.drawContext(); }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<WorldDrawBlockRef*>(this); }

  // Geometry: transforms always go through; primitives only outside the attribute phase.
  OdGeMatrix3d stackedModelMatrix() const override { return m_v.stackedModelMatrix(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return m_v.stackedInverseModelMatrix(); }
  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;
  void unstackMatrix() override { m_v.unstackMatrix(); }
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override;
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind) override;
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                       double sweep, OdInt32 kind) override;
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 marker) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 from, OdUInt32 count) override;
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* data) override;
  void drawShellFaces(OdInt32 count, const OdGePoint3d* vertices, OdInt32 size, const OdInt32* faces,
                      const OdGiEdgeData* edges, const OdGiFaceData* faceData, const OdGiVertexData* data) override;
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double width, double oblique, const OdChar* text) override;
  void drawInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override;
  void drawRayLine(const OdGePoint3d& a, const OdGePoint3d& b) override;
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) override;
  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* extra) override;
  void stackClipOutline(const OdGiClipBoundary& boundary) override;
  void unstackClipOutline() override { m_v.unstackClipOutline(); }
  void drawLineInWorldCoords(const OdGePoint3d* points) override;
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override;
  void markAttributesFollow() override;

  // Ends the drawing: the reference's own chunks, in order, with a null-geometry chunk where the
  // block's content is played, and the layers the own drawing consulted.
  void finishRecording(std::vector<OdGsMetafileChain>& chunks, std::vector<OdDbIdStub*>& layers, OdUInt32& awareness);

  OdUInt32 modeFlags() const { return m_mode; }
  void requestStop() { m_mode |= kStop; }
  int blockDrawCount() const { return m_blockDraws; }

  // Used by the nested drawable wrapper.
  void divertBlock();
  // Block table records are told apart by their container flag, or by the model's accessor.
  bool isBlockTableRecord(const OdGiDrawable* drawable) const;
  // Whether the model's accessor takes the drawable for an attribute.
  bool isAttribute(const OdGiDrawable* drawable) const;
  bool isBlockDiverted() const { return (m_mode & kBlockDiverted) != 0; }
  void afterNested();
  OdGsBlockReferenceNode& node() { return m_node; }
  OdGsRegenContext& context() { return m_context; }

 private:
  bool ownGeometryAllowed();
  void pauseOwn();
  void resumeOwn();
  void drawAttribute(const OdGiDrawable* drawable);

  OdGsRegenContext& m_context;
  OdGsBlockReferenceNode& m_node;
  OdGsBaseVectorizer& m_v;
  const OdGiWorldDraw& m_draw;
  OdUInt32 m_mode = 0;
  int m_blockDraws = 0;
  int m_attributePosition = 0;
  int m_attributeCell = 0;
  bool m_markerPlaced = false;
  const OdGiDrawable* m_firstAttribute = nullptr;
  OdDbIdStub* m_firstAttributeId = nullptr;
  std::vector<OdGsMetafileChain> m_chunks;
  std::vector<OdDbIdStub*> m_layers;
  OdUInt32 m_awareness = 0;
};
