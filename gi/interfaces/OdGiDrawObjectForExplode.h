#pragma once
// The explode collector: an entity draws itself into it and every primitive it draws becomes a new
// entity of a list: point lists become lines, 2D or 3D polylines, small polygons solids, circles
// and arcs themselves, shells faces or polyface meshes, grids polygon meshes, infinite lines rays
// and construction lines, texts texts or multi-line texts, nested entities transformed copies.
// Each piece carries the drawing properties it was drawn with. Built on the stack as
// OdStaticRxObject<...>, one per explode; the entities library defines the members.

#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbEntity;
class OdDbEntityImpl;
class OdDbObject;
class OdDbObjectId;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;
class OdGiPolyline;
class OdGiTextStyle;
class OdGiViewportDraw;
class OdGiConveyorGeometry;
struct OdGiClipBoundary;
struct OdGiEdgeData;
struct OdGiFaceData;
struct OdGiVertexData;
using OdRxObjectPtrArray = OdArray<OdRxObjectPtr, OdObjectsAllocator<OdRxObjectPtr>>;
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;

class OdGiDrawObjectForExplode : public OdGiWorldDraw {
 public:
  OdGiDrawObjectForExplode();
  ~OdGiDrawObjectForExplode() override;
  OdGiDrawObjectForExplode(const OdGiDrawObjectForExplode&) = delete;
  OdGiDrawObjectForExplode& operator=(const OdGiDrawObjectForExplode&) = delete;

  // Draws the entity for explode and appends the entities made of what it drew: eOk when pieces
  // were added, eCanNotExplodeEntity when none were or the drawing threw (nothing is appended then).
  OdResult gatherPieces(const OdDbEntity* entity, OdRxObjectPtrArray& pieces);

  OdInt32 regenerationKind() const override { return kGiRegenForExplode; }
  OdGiWorldGeometry* worldGeometry() const override;
  OdGiSubEntityTraits* entityTraits() const override;

  // The viewport drawing an entity draws into when its world drawing leaves the rest to it: its
  // geometry goes to the world geometry's operations, in the explode kind.
  OdGiViewportDraw* viewportDraw() const;

  // Own operations, in their fixed order.
  // Draws the source entity into this collector: its world drawing, and its viewport drawing when
  // the world drawing answers false.
  virtual bool drawSource(const OdDbEntity* entity);
  // A drawable the entity draws nested: a transformed copy of an entity; an entity that must be
  // exploded before it transforms is exploded and its pieces drawn nested in turn; other drawables
  // draw themselves. With ownDrawingOnly false an entity that gives no copy draws itself too.
  virtual void explodeNestedEntity(const OdGiDrawable* drawable, bool ownDrawingOnly);
  // Appends the object as it is (no traits, no transform); OdError_NotThatKindOfClass for an
  // object that is no database object.
  virtual void addToResult(OdRxObject* object);
  // A text style of the drawing whose fonts and mirror and vertical flags match; null when none.
  virtual OdDbObjectId textStyleIdFor(const OdGiTextStyle& style);
  // Whether clip boundaries apply to the primitives; never here.
  virtual bool clippingActive() const { return false; }
  // A clip boundary the entity stacks around what it draws next, and its end; ignored here.
  virtual void clipOutline(const OdGiClipBoundary& boundary) { (void)boundary; }
  virtual void unclipOutline() {}
  // The world geometry's nested drawable: explodeNestedEntity, own drawing only.
  virtual void nestedDrawable(const OdGiDrawable* drawable);
  // Curves are followed within this deviation (0: a fixed number of samples).
  virtual double curveDeviation() const { return 0.0; }
  // A shell as drawn (vertices in the drawn coordinates, currentTransform() maps them): true when
  // the override made its own pieces of it.
  virtual bool receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                            const OdInt32* faceList) {
    (void)vertexCount, (void)vertices, (void)faceListSize, (void)faceList;
    return false;
  }

  // The primitives as the world geometry hands them on (model coordinates of the drawn entity).
  virtual void polylinePoints(OdInt32 count, const OdGePoint3d* points);
  virtual void polygonPoints(OdInt32 count, const OdGePoint3d* points);
  virtual void lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount);
  // An infinite line (ray false) or a ray from the first point through the second.
  virtual void infiniteLine(const OdGePoint3d& first, const OdGePoint3d& second, bool ray);
  virtual void styledText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                          const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style);
  virtual void scaledText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                          double height, double widthFactor, double oblique, const OdChar* text);
  virtual void nurbsCurve(const OdGeNurbCurve3d& curve);
  // The matrix the world geometry stacked.
  virtual OdGeMatrix3d modelMatrix() const { return m_transform; }

  // The primitives after the transform (the points are in the result's coordinates), except
  // circles and arcs, which keep the drawn coordinates and are moved by the model matrix.
  virtual void polylineOut(OdInt32 count, const OdGePoint3d* points);
  virtual void shellOut(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData);
  virtual void meshOut(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                       const OdGiFaceData* faces, const OdGiVertexData* vertexData);
  virtual void circleOut(const OdGePoint3d& center, double radius, const OdGeVector3d& normal);
  virtual void arcOut(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                      const OdGeVector3d& startVector, double sweep, OdInt32 arcKind);
  // Curves are sampled into point lists here (drawn coordinates).
  virtual void ellipticalArcOut(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind);
  virtual void nurbsCurveOut(const OdGeNurbCurve3d& curve);
  // One face of up to four vertices (count, then indices into the loaded shell) of the polyface
  // mesh being built; a negative edge index hides that edge.
  virtual void faceRecordOut(const OdInt32* countAndIndices, const OdInt32* edgeIndices);

  // The conversions the variants share.
  // A line for two points; for more a 2D polyline in their plane, else a 3D polyline; closed when
  // the last point repeats the first. Null for fewer than two points.
  OdDbEntityPtr entityFromPoints(OdInt32 count, const OdGePoint3d* points);
  // A solid of three or four points following their outline; null for other counts.
  OdDbEntityPtr makeSolid(OdInt32 count, const OdGePoint3d* points);
  // One line per pair of neighbouring points (one zero-length line for a single point).
  void makeSegmentLines(OdInt32 count, const OdGePoint3d* points, bool transformFlag);
  // The styled text as one single-line text.
  void makeTextEntity(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style);
  // A new text style record of the drawing with the style's fonts, named EXPLODED<n>.
  OdDbObjectId addTextStyleFor(const OdGiTextStyle& style);
  // A spline with the curve's NURBS data.
  OdDbEntityPtr makeSpline(const OdGeNurbCurve3d& curve);
  // The drawing properties of the pieces onto the entity.
  void copyTraitsTo(OdDbEntity* entity);
  // With transformFlag the piece is moved by the model matrix first (a transformed copy when it
  // cannot move itself; dropped when neither works); then it takes the traits and is appended.
  void addPiece(OdDbEntity* piece, bool transformFlag);
  void addPiece(OdDbEntity* piece) { addPiece(piece, false); }

  void pushTransform(const OdGeMatrix3d& xform);
  void popTransform();
  const OdGeMatrix3d& currentTransform() const { return m_transform; }
  // The database of the entity being exploded; null outside one.
  OdDbDatabase* database() const { return m_database; }
  // The entity being exploded; null outside gatherPieces.
  const OdDbEntity* source() const { return m_source; }

  // What the entity set as drawing properties, and which of them.
  struct Traits {
    enum : OdUInt32 {
      kColor = 1,
      kLayer = 2,
      kLinetype = 4,
      kLineweight = 8,
      kLinetypeScale = 16,
      kThickness = 32,
      kTransparency = 64,
      kMaterial = 128
    };
    OdUInt32 set = 0;
    OdCmRawColor color;
    OdDbIdStub* layer = nullptr;
    OdDbIdStub* linetype = nullptr;
    int lineweight = -1;
    double linetypeScale = 1.0;
    double thickness = 0.0;
    OdUInt32 transparency = 0;
    OdDbIdStub* material = nullptr;
    OdInt32 fillMode = kGiFillNever;
  };
  Traits& traits() { return m_traits; }

  // Nested drawables drawn in so far along the current path; bounded.
  int m_nestingDepth = 0;

 protected:
  // The clip stage of the variants that honour clip boundaries: boundaries stacked in the current
  // model transform cut the primitives routed through clipInput, whose inside pieces come back
  // through the outputs (polylineOut, shellOut, circleOut, ...) in world coordinates.
  void pushClipStage(const OdGiClipBoundary& boundary);
  void popClipStage();
  bool clipStageActive() const;
  // Where a primitive goes to be clipped (model coordinates of the drawn entity); null while no
  // boundary is stacked and while the clipped pieces are handed back.
  OdGiConveyorGeometry* clipInput();
  // Runs the drawing of a nested drawable into this collector within the nesting bound.
  void drawNestedInto(const OdGiDrawable* drawable, bool viewportToo);
  // The face data of one face as the current traits.
  void faceTraits(const OdGiFaceData* faces, OdInt64 face);

 private:
  class Geometry;
  class TraitsPart;
  class ViewportPart;
  class ClipStage;
  ViewportPart* m_viewportPart;
  // The viewport the viewport drawing answers: the layout's current one for an annotative entity
  // exploded in paper space, else none.
  OdDbIdStub* m_viewportId = nullptr;
  ClipStage* m_clip = nullptr;
  Geometry* m_geometry;
  TraitsPart* m_traitsPart;
  const OdDbEntity* m_source = nullptr;
  OdDbDatabase* m_database = nullptr;
  OdRxObjectPtrArray* m_pieces = nullptr;
  OdGeMatrix3d m_transform;
  OdArray<OdGeMatrix3d> m_transforms;
  Traits m_traits;
  // The polyface mesh a shell is being turned into, with the shell's edge data.
  OdDbEntity* m_faceMesh = nullptr;
  const OdGiEdgeData* m_faceEdges = nullptr;
};

// What the collector needs of the text library to make texts; installed by it (null removes).
struct OdGiExplodeTextFields {
  OdDbIdStub* styleId = nullptr;
  OdGeVector3d normal{0.0, 0.0, 1.0};
  OdGePoint3d position;
  double rotation = 0.0;
  double thickness = 0.0;
  double height = 1.0;
  double widthFactor = 1.0;
  double oblique = 0.0;
  bool mirrorX = false;
  bool mirrorY = false;
  OdString text;
};
struct OdGiExplodeMTextFields {
  OdDbIdStub* styleId = nullptr;
  bool hasBoxWidth = false;
  double boxWidth = 0.0;
  OdGeVector3d normal{0.0, 0.0, 1.0};
  OdGePoint3d location;
  double rotation = 0.0;
  double height = 1.0;
  OdString contents;
};
struct OdGiExplodeTextMakers {
  OdDbEntityPtr (*singleLineText)(const OdGiExplodeTextFields& fields);
  OdDbEntityPtr (*multiLineText)(const OdGiExplodeMTextFields& fields);
  // The ink box and end position of the text in the style; false when it cannot be measured.
  bool (*measureText)(const OdGiTextStyle& style, const OdString& text, OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                      OdGePoint3d& endPosition);
};
void odGiInstallExplodeTextMakers(const OdGiExplodeTextMakers* makers);
