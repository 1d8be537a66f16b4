/*
 * Two stages receive primitives, change their coordinates and pass them to their destination: one
 * with a full matrix, the other with a plain shift. The matrix stage owns the translation stage
 * and routes its sources there when the matrix is a pure translation, while the translation stage
 * keeps only a plain pointer back. Each is both a node that sources are attached to and the
 * receiver those sources call. Loading a matrix may re-point the sources, so it belongs between
 * primitives, not inside one. Both reuse member buffers for their output and therefore handle one
 * primitive at a time.
 */
#pragma once
// The transform stage and the translation stage. Stages that need a private coordinate change
// embed an OdStaticRxObject<OdGiXformImpl>; chains get one through the class "OdGiXform".

#include <memory>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/conveyor/OdGiXform.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbIdStub;

class OdGeCircArc3d;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;

// The node base manages sources and destination, the geometry base is the receiving side. Since
// feedTarget may name another receiver, sources do not necessarily call this object although they
// are attached to it.
class OdGiXformImpl : public OdGiConveyorNodeImpl<OdGiXformImpl, OdGiXform>, public OdGiConveyorGeometry {
 public:
  // Matrix kinds.
  enum Kind : OdInt32 {
    // The values are compared as a range when bounding box flags are chosen, so 2 to 4 must stay
    // together.
    kIdentity = 0,
    kUniformScale = 1,  // rotation with uniform scale, mirroring allowed
    // Columns are orthogonal but of different lengths, as in diag(1, 1, 2); circles become
    // ellipses.
    kNonUniformScale = 2,
    // Two columns are not at right angles to each other, whatever their lengths.
    kSkewed = 3,
    // A column vanishes or two columns are parallel, so solids collapse at least to a plane.
    kDegenerate = 4,
    // Pure shift with an identity 3x3 part; primitives go to the inner translation stage.
    kTranslation = 5
  };

  OdGiXformImpl();
  ~OdGiXformImpl() override;

  static OdRxObjectPtr pseudoConstructor();

  // Can be called repeatedly. A projective bottom row is not a kind of its own but a flag beside
  // the kind.
  void loadMatrix(const OdGeMatrix3d& matrix) override;
  void loadedMatrix(OdGeMatrix3d& matrix) const override { matrix = m_matrix; }
  // Read when a polyline or polygon arrives, so a change takes effect with the next one and does
  // not re-point any source.
  void setOptionByte(OdUInt8 option) override { m_option = option; }
  OdUInt8 optionByte() const override { return m_option; }

  // The receiver that sources should call for the current kind, which may be the destination or
  // the inner stage.
  OdGiConveyorGeometry& feedTarget();
  Kind matrixKind() const { return m_kind; }
  // Meaningful only while matrixKind() is kUniformScale. The other kinds leave the last value in
  // place: after scale 2 and then a skewed matrix it still answers 2.
  double uniformScale() const { return m_scale; }
  // True when the 3x3 part has a negative determinant; shells then get their face loops reversed.
  bool isMirrored() const { return m_mirrored; }
  // Independent of matrixKind(): a projective matrix can be reported as kUniformScale, so code
  // that relies on the kind has to ask for this as well.
  bool isProjective() const { return m_projective; }
  const OdGeMatrix3d& matrix() const { return m_matrix; }

  // Receiver.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  // Swallowed here; nothing reaches the destination.
  void receiveUnusedPrimitive(OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  OdInt32 queryDownstream() override;
  bool offerPointWithBox(OdUInt32 value, const OdGePoint3d& point, const OdGeBoundBlock3d* block) override;
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override;

 private:
  // For positions, which take the translation; directions, normals and extrusions must use
  // vector() instead.
  OdGePoint3d point(const OdGePoint3d& p) const { return OdGeMatrix3d::transformPoint(m_matrix, p); }
  // For directions: the translation column has no influence, and the result keeps whatever length
  // the matrix gives it.
  OdGeVector3d vector(const OdGeVector3d& v) const { return OdGeMatrix3d::transformVector(m_matrix, v); }
  // Transformed extrusion into the slot, or null when it becomes (or was) no vector.
  const OdGeVector3d* extrusion(const OdGeVector3d* e, OdGeVector3d& slot) const;
  // Transformed normal made unit length into the slot; null when it becomes (or was) no vector.
  const OdGeVector3d* unitNormal(const OdGeVector3d* normal, OdGeVector3d& slot) const;
  // Transforms into m_points and returns its storage, or returns the source itself when there is
  // nothing to transform. The next call invalidates the result.
  const OdGePoint3d* points(OdInt32 count, const OdGePoint3d* source, bool flatten);
  // Builds a new block from the transformed base and sides; the given one is not changed.
  OdGeBoundBlock3d remadeBlock(const OdGeBoundBlock3d& block) const;
  // Expects curve, normal and extrusion in source coordinates, because the polyline it produces is
  // transformed on its way out.
  void sampleCurve(const OdGeEllipArc3d& arc, double from, double to, bool closeLoop, const OdGeVector3d& normal,
                   const OdGeVector3d* extrusion);
  // Common path of receiveShell and receiveFaceShell. The flag chooses the outgoing call; data
  // that the chosen call does not take is passed as null.
  void passShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData,
                 const OdUInt8* pointKinds, bool faceShell);

  // The fields from m_scale to m_axisAligned are derived from this matrix, so it must be changed
  // only through loadMatrix.
  OdGeMatrix3d m_matrix;
  // Length of the matrix columns, applied to radii; without a sign even when the matrix mirrors.
  double m_scale = 1.0;
  Kind m_kind = kIdentity;
  bool m_mirrored = false;
  bool m_projective = false;
  // Allows the short point formula with one product per coordinate. Set only for identity and
  // uniform scale, so diag(1, 2, 3) uses the full formula.
  bool m_axisAligned = true;
  OdUInt8 m_option = 0;
  // Output buffers kept between primitives so that their storage is reused. They hold the last
  // primitive's data, not state of the stage, and pointers into them go to the destination.
  std::vector<OdGePoint3d> m_points;
  std::vector<OdGeVector3d> m_faceNormals;
  std::vector<OdGeVector3d> m_vertexNormals;
  // Copy of the face list with reversed loops, filled only for mirrored shells because the
  // caller's list is const.
  std::vector<OdInt32> m_faceList;
  // The six edge buffers are filled only for mirrored shells with edge data, each only if the
  // caller supplied that array.
  std::vector<OdUInt16> m_edgeColors;
  std::vector<OdCmRawColor> m_edgeTrueColors;
  std::vector<OdDbIdStub*> m_edgeLayers;
  std::vector<OdDbIdStub*> m_edgeLinetypes;
  std::vector<OdInt32> m_edgeMarkers;
  std::vector<OdUInt8> m_edgeVisibilities;
  // Null until the first pure translation is loaded, then kept whatever kind follows.
  OdSmartPtr<OdGiTranslationXform> m_translation;
  // Working copies for curves, created on first use, so stages that never meet such a curve do not
  // pay for them.
  std::unique_ptr<OdGeEllipArc3d> m_ellipse;
  std::unique_ptr<OdGeNurbCurve3d> m_nurbs;
};

// A shift leaves directions, normals, radii and extrusions as they are, so only positions need
// work. It can stand alone in a chain or serve a transform stage, and m_owner tells the two cases
// apart.
class OdGiTranslationXformImpl : public OdGiConveyorNodeImpl<OdGiTranslationXformImpl, OdGiTranslationXform>,
                                 public OdGiConveyorGeometry {
  using Base = OdGiConveyorNodeImpl<OdGiTranslationXformImpl, OdGiTranslationXform>;

 public:
  OdGiTranslationXformImpl();
  ~OdGiTranslationXformImpl() override;

  static OdRxObjectPtr pseudoConstructor();

  void loadMatrix(const OdGeMatrix3d& matrix) override;
  void loadedMatrix(OdGeMatrix3d& matrix) const override;
  void attachToTransform(OdGiXform* owner) override;
  OdGiConveyorGeometry& feedReceiver() override;
  // Same effect as setTranslation; both interface names lead to one implementation.
  void assignTranslation(const OdGeVector3d& translation) override { setTranslation(translation); }
  void setTranslation(const OdGeVector3d& translation) override;
  OdGeVector3d translation() const override { return m_vector; }
  OdGeVector3d translationVector() const override { return m_vector; }

  // With an owner, the owner's sides act for this stage.
  void attachSource(OdGiConveyorOutput& source) override;
  // Overridden together with attachSource, so that a source is removed on the same side on which
  // it was attached.
  void detachSource(OdGiConveyorOutput& source) override;
  void routeTo(OdGiConveyorGeometry& destination) override;
  OdGiConveyorGeometry& routedTo() override;
  // Like its namesake in the transform stage, names the receiver that the sources are to call.
  OdGiConveyorGeometry& feedTarget();
  bool isActive() const { return m_active; }

  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  // Swallowed, as in the transform stage.
  void receiveUnusedPrimitive(OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  OdInt32 queryDownstream() override;
  bool offerPointWithBox(OdUInt32 value, const OdGePoint3d& point, const OdGeBoundBlock3d* block) override;
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override;

 private:
  // Counterpart of points() in the transform stage, with m_points as its buffer; there is no
  // flatten choice.
  const OdGePoint3d* moved(OdInt32 count, const OdGePoint3d* source);

  // Starts false, which agrees with having no translation loaded.
  bool m_active = false;
  OdGeVector3d m_vector;
  // A plain pointer, not a smart one: the owner already holds this stage by smart pointer, and
  // counting both ways would keep the pair alive for ever. The owner's destructor calls
  // attachToTransform(nullptr), since this stage may outlive it while others hold a reference.
  OdGiXform* m_owner = nullptr;
  // Separate from the owner's buffers of the same names; the two stages share no working storage.
  std::vector<OdGePoint3d> m_points;
  std::unique_ptr<OdGeEllipArc3d> m_ellipse;
  std::unique_ptr<OdGeNurbCurve3d> m_nurbs;
};
