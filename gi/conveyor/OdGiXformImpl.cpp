// The transform stage: classifies its matrix so that the identity costs nothing, translations go to
// the cheaper translation stage, circles stay curves where the matrix allows and become elliptical
// arcs or samples where it does not, and mirrored shells keep their face orientation.

#include "gi/conveyor/OdGiXformImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/math/OdGeArrays.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Primitives enter through the receive methods, are moved by m_matrix and leave at once for the
// same or a substitute method of m_destination. loadMatrix steers this: it sorts the matrix into a
// kind, and the kind decides where the sources are pointed and which branch the circle and arc
// methods take. Until it runs the stage counts as the identity. Transformed arrays and curves live
// in member buffers that the next primitive overwrites, so a destination must use what it gets
// during the call and must not feed this stage from within it.
ODRX_DEFINE_MEMBERS(OdGiXform, OdGiConveyorNode, OD_T("OdGiXform"), OdGiXformImpl::pseudoConstructor, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_RTTI(OdGiXformOptimizer, OdGiConveyorNode, OD_T("OdGiXformOptimizer"))
ODRX_DEFINE_MEMBERS(OdGiTranslationXform, OdGiXformOptimizer, OD_T("OdGiTranslationXform"),
                    OdGiTranslationXformImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Near 1.0 this is far below the spacing of doubles, so the diagonal tests amount to equality;
// near 0.0 it still admits tiny residues.
constexpr double kClassifyTolerance = 1e-25;
// Applied to dot products of unit columns, so it limits the cosine of the angle between two axes.
constexpr double kOrthogonalTolerance = 1e-14;
// Absolute when column lengths or matrix entries are compared, but relative to the vector's length
// in axisParallel.
constexpr double kScaleTolerance = 1e-10;

// Exact test, because callers divide by the length afterwards or drop the vector; a very short
// vector still counts as one.
bool isZeroVector(const OdGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// Expects unit vectors: only then does equality of components up to sign mean that two columns are
// parallel.
bool sameOrOpposite(const OdGeVector3d& a, const OdGeVector3d& b) {
  const auto near = [](const OdGeVector3d& p, const OdGeVector3d& q) {
    return std::fabs(p.x - q.x) <= kClassifyTolerance && std::fabs(p.y - q.y) <= kClassifyTolerance &&
           std::fabs(p.z - q.z) <= kClassifyTolerance;
  };
  return near(a, b) || near(a, -b);
}

// Counts the components that matter next to the length. (5, 1e-12, 0) has a threshold of 5e-10,
// leaves one component and passes; (1, 1, 0) leaves two and fails. A zero vector passes, so a flat
// block can still count as axis-parallel.
bool axisParallel(const OdGeVector3d& v) {
  if (isZeroVector(v)) return true;
  int nonZero = 0;
  const double length = v.length();
  for (double c : {v.x, v.y, v.z})
    if (std::fabs(c) > kScaleTolerance * length) ++nonZero;
  return nonZero <= 1;
}

}  // namespace

OdGiXformImpl::OdGiXformImpl() = default;
OdGiXformImpl::~OdGiXformImpl() {
  // The inner stage has no sources of its own; it only stops serving this stage.
  if (m_translation) m_translation->attachToTransform(nullptr);
}

OdRxObjectPtr OdGiXformImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiXformImpl, OdGiXform>::createObject());
}

// Lets sources bypass this stage: for the identity they feed the destination itself, for a
// translation the inner stage. The other kinds need this object as receiver. The answer depends on
// m_kind and m_destination, so sources must be pointed again when it changes.
OdGiConveyorGeometry& OdGiXformImpl::feedTarget() {
  switch (m_kind) {
    case kIdentity: return *m_destination;
    case kTranslation: return m_translation->feedReceiver();
    default: return *this;
  }
}

// Works from the cheapest kind to the most general: identity, translation, then the 3x3 part by
// its columns. Flags are reset first because not every branch sets them.
void OdGiXformImpl::loadMatrix(const OdGeMatrix3d& matrix) {
  // Stored before anything else: the tests below read m_matrix, and attachToTransform is given
  // only this owner, no vector.
  m_matrix = matrix;
  // The old kind must be remembered before it is overwritten, since the last step compares old and
  // new to decide about the sources.
  const bool wasIdentity = m_kind == kIdentity;
  const bool wasTranslation = m_kind == kTranslation;
  bool created = false;
  m_axisAligned = false;
  m_projective = false;

  bool linearIdentity = true;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(m_matrix.entry[r][c] - (r == c ? 1.0 : 0.0)) > kClassifyTolerance) linearIdentity = false;
  const bool bottomIdentity = std::fabs(m_matrix.entry[3][0]) <= kClassifyTolerance &&
                              std::fabs(m_matrix.entry[3][1]) <= kClassifyTolerance &&
                              std::fabs(m_matrix.entry[3][2]) <= kClassifyTolerance &&
                              std::fabs(m_matrix.entry[3][3] - 1.0) <= kClassifyTolerance;
  // Any bottom row other than 0, 0, 0, 1 counts as projective, even a mere 2 in the corner.
  // Clearing linearIdentity keeps such a matrix off both shortcuts. An identity 3x3 part with a
  // bottom row of 0, 0, -0.1, 1 therefore ends as kUniformScale with scale 1 and m_projective set,
  // which is why the curve methods must look at both.
  if (!bottomIdentity) {
    m_projective = true;
    linearIdentity = false;
  }

  if (linearIdentity) {
    m_mirrored = false;
    const bool noTranslation = std::fabs(m_matrix.entry[0][3]) <= kClassifyTolerance &&
                               std::fabs(m_matrix.entry[1][3]) <= kClassifyTolerance &&
                               std::fabs(m_matrix.entry[2][3]) <= kClassifyTolerance;
    if (noTranslation) {
      m_kind = kIdentity;
      m_axisAligned = true;
    } else {
      // Created on the first translation and kept afterwards, so that switching between
      // translations and other matrices does not build a new stage each time.
      if (!m_translation) {
        m_translation = odGiCreateStage<OdGiTranslationXform>();
        created = true;
      }
      m_kind = kTranslation;
      // Called for every matrix that ends as a translation, not only for the first, because the
      // vector may differ while the kind stays the same.
      m_translation->attachToTransform(this);
    }
  } else {
    // A negative determinant means that the handedness flips, as with diag(1, 1, -1). A
    // determinant of zero does not count as mirrored.
    m_mirrored = m_matrix.determinantOf3x3() < 0.0;
    OdGeVector3d axes[3] = {m_matrix.axisX(), m_matrix.axisY(), m_matrix.axisZ()};
    double scales[3] = {1.0, 1.0, 1.0};
    bool unitScaled = true;
    bool degenerate = false;
    // Splits each column into a length and a unit direction. Column (0, 3, 4) has squared length
    // 25 and gives scale 5 and direction (0, 0.6, 0.8). The unit directions let the following
    // tests judge angles regardless of scale.
    for (int i = 0; i < 3; ++i) {
      const double squared = axes[i].lengthSqrd();
      // The squared length is compared with the squared tolerance. A collapsed column is only
      // flagged and not divided, since its length may be zero.
      if (squared <= kClassifyTolerance * kClassifyTolerance)
        degenerate = true;
      else if (squared != 1.0) {
        scales[i] = std::sqrt(squared);
        axes[i] *= 1.0 / scales[i];
        unitScaled = false;
      }
    }
    const OdGeVector3d& x = axes[0];
    const OdGeVector3d& y = axes[1];
    const OdGeVector3d& z = axes[2];
    // Parallel columns lose a dimension whatever their lengths: (1, 0, 0) and (-3, 0, 0) become
    // opposite unit vectors and match. This must come before the orthogonality test, which would
    // class them as skewed.
    if (degenerate || sameOrOpposite(y, x) || sameOrOpposite(z, y) || sameOrOpposite(x, z)) {
      m_kind = kDegenerate;
    } else if (std::fabs(x.dot(y)) > kOrthogonalTolerance || std::fabs(z.dot(y)) > kOrthogonalTolerance ||
               std::fabs(x.dot(z)) > kOrthogonalTolerance) {
      // X.Z is tested with the other pairs for every scale: a skewed matrix of scale 1 or more must
      // not draw circles as circles.
      m_kind = kSkewed;
    } else {
      // With equal lengths the maximum is simply the common scale; with unequal ones the next test
      // chooses the kind and this value is not stored.
      const double scale = unitScaled ? 1.0 : std::fmax(scales[0], std::fmax(scales[1], scales[2]));
      // Lengths are compared by absolute difference. diag(2, 2, 3) is non-uniform, while diag(2,
      // 2, -2) is uniform with scale 2, because lengths carry no sign; the mirroring is recorded
      // separately.
      if (!unitScaled &&
          (std::fabs(scales[0] - scales[1]) > kScaleTolerance || std::fabs(scales[0] - scales[2]) > kScaleTolerance)) {
        m_kind = kNonUniformScale;
      } else if (scale < 1.0 && (std::fabs(y.dot(x)) > kScaleTolerance || std::fabs(z.dot(y)) > kScaleTolerance ||
                                 std::fabs(x.dot(z)) > kScaleTolerance)) {
        m_kind = kNonUniformScale;
      } else {
        m_kind = kUniformScale;
        m_scale = scale;
        // Looking above the diagonal is enough here: the columns are orthogonal and of equal
        // length, so zeros above it force zeros below it. A quarter turn about Z is uniform but
        // has an entry there and is not axis-aligned.
        m_axisAligned = std::fabs(m_matrix.entry[0][1]) <= kScaleTolerance &&
                        std::fabs(m_matrix.entry[0][2]) <= kScaleTolerance &&
                        std::fabs(m_matrix.entry[1][2]) <= kScaleTolerance;
      }
    }
  }

  // Sources move only when the feed target can have changed. Going from uniform to skewed keeps
  // this object as receiver, so nothing is re-pointed; going from identity to uniform must put
  // this stage into the path.
  if (wasIdentity != (m_kind == kIdentity) || wasTranslation != (m_kind == kTranslation) || created)
    pointSourcesAt(feedTarget());
}

// The result points into slot, so the caller's variable must live until the destination call is
// over. A normal that the matrix collapses to zero becomes null instead of being divided by its
// zero length.
const OdGeVector3d* OdGiXformImpl::unitNormal(const OdGeVector3d* normal, OdGeVector3d& slot) const {
  if (!normal) return nullptr;
  slot = vector(*normal);
  if (isZeroVector(slot)) return nullptr;
  if (slot.lengthSqrd() != 1.0) slot *= 1.0 / slot.length();
  return &slot;
}

// The length is kept, unlike in unitNormal, because it is the depth of the extrusion and has to
// scale with the matrix: (0, 0, 3) under scale 2 becomes (0, 0, 6).
const OdGeVector3d* OdGiXformImpl::extrusion(const OdGeVector3d* e, OdGeVector3d& slot) const {
  if (!e) return nullptr;
  slot = vector(*e);
  return isZeroVector(slot) ? nullptr : &slot;
}

// Writes into m_points and returns its storage, valid until the next call. The source must not be
// that buffer itself, because resize may move it. An empty or null input is handed back as it
// came.
const OdGePoint3d* OdGiXformImpl::points(OdInt32 count, const OdGePoint3d* source, bool flatten) {
  if (count <= 0 || !source) return source;
  m_points.resize(static_cast<std::size_t>(count));
  const auto& m = m_matrix.entry;
  for (OdInt32 i = 0; i < count; ++i) {
    const OdGePoint3d& p = source[i];
    OdGePoint3d& q = m_points[static_cast<std::size_t>(i)];
    // Tested first, because a projective matrix can also carry m_axisAligned, and the short
    // formulas leave out the bottom row.
    if (m_projective) {
      q = OdGeMatrix3d::transformPoint(m_matrix, p);
    } else if (m_axisAligned) {
      // Only the diagonal and the translation count here: scale 2 with translation (1, 0, 0) takes
      // (3, 4, 5) to (7, 8, 10).
      q.set(m[0][0] * p.x + m[0][3], m[1][1] * p.y + m[1][3], m[2][2] * p.z + m[2][3]);
    } else {
      q.set(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
    }
    // Flattening is done after the transformation, so z = 0 holds in the destination's
    // coordinates; it has no effect while the matrix is projective.
    if (flatten && !m_projective) q.z = 0.0;
  }
  return m_points.data();
}

// Moves the base as a point and the sides as vectors, so a rotated or skewed block stays a tight
// block instead of growing into an axis-aligned box.
OdGeBoundBlock3d OdGiXformImpl::remadeBlock(const OdGeBoundBlock3d& block) const {
  OdGePoint3d base;
  OdGeVector3d sides[3];
  block.getBaseAndSides(base, sides[0], sides[1], sides[2]);
  for (OdGeVector3d& side : sides) side = vector(side);
  OdGeBoundBlock3d result(point(base), sides[0], sides[1], sides[2]);
  // The box mark is set only if all three sides still run along coordinate axes: a quarter turn
  // about Z keeps it, a 30 degree turn does not.
  if (axisParallel(sides[0]) && axisParallel(sides[1]) && axisParallel(sides[2])) result.setToBox(true);
  return result;
}

void OdGiXformImpl::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                      OdUInt32 firstSegment, OdUInt32 segmentCount) {
  // The polyline itself is left alone and the matrices are combined instead. Points are column
  // vectors, so the right-hand factor, the caller's transform, acts first and this stage's matrix
  // second. The destination gets the address of a local, valid only during the call.
  const OdGeMatrix3d combined = transform ? m_matrix * *transform : m_matrix;
  m_destination->receiveLwPolyline(polyline, &combined, firstSegment, segmentCount);
}

// Also the way out for sampleCurve and the three-point fallbacks, so the points must arrive
// untransformed.
void OdGiXformImpl::receivePolyline(OdInt32 count, const OdGePoint3d* pts, const OdGeVector3d* normal,
                                    const OdGeVector3d* extr, OdInt32 baseMarker) {
  OdGeVector3d n, e;
  const OdGeVector3d* outNormal = unitNormal(normal, n);
  // Any non-zero option flattens. Normal and extrusion are not flattened with the points.
  const OdGePoint3d* moved = points(count, pts, m_option != 0);
  m_destination->receivePolyline(count, moved, outNormal, extrusion(extr, e), baseMarker);
}

void OdGiXformImpl::receivePolygon(OdInt32 count, const OdGePoint3d* pts, const OdGeVector3d* normal,
                                   const OdGeVector3d* extr) {
  OdGeVector3d n, e;
  const OdGeVector3d* outNormal = unitNormal(normal, n);
  const OdGePoint3d* moved = points(count, pts, m_option != 0);
  m_destination->receivePolygon(count, moved, outNormal, extrusion(extr, e));
}

void OdGiXformImpl::receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  m_destination->receiveInfiniteLine(point(first), point(second));
}

void OdGiXformImpl::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  m_destination->receiveRay(point(first), point(second));
}

void OdGiXformImpl::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                                const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  OdGiFaceData faceCopy;
  OdGiVertexData vertexCopy;
  // Computed in 64 bits, as the product of two 32-bit counts may not fit in 32.
  const OdInt64 vertexCount = OdInt64(rows) * columns;
  // A grid has one face fewer than vertices in each direction: 3 rows by 4 columns give 12
  // vertices but 2 * 3 = 6 face normals. With a single row or column there are no faces, and the
  // face data passes unchanged.
  if (faces && faces->normals && rows > 1 && columns > 1) {
    faceCopy = *faces;
    m_faceNormals.resize(static_cast<std::size_t>((rows - 1) * OdInt64(columns - 1)));
    for (std::size_t i = 0; i < m_faceNormals.size(); ++i) m_faceNormals[i] = vector(faces->normals[i]);
    // Only the local copy is redirected to the buffer. The caller's structure stays as it was, and
    // its other fields go along with the copy.
    faceCopy.normals = m_faceNormals.data();
    faces = &faceCopy;
  }
  if (vertexData && vertexData->normals && vertexCount > 0) {
    vertexCopy = *vertexData;
    m_vertexNormals.resize(static_cast<std::size_t>(vertexCount));
    for (std::size_t i = 0; i < m_vertexNormals.size(); ++i) m_vertexNormals[i] = vector(vertexData->normals[i]);
    vertexCopy.normals = m_vertexNormals.data();
    vertexData = &vertexCopy;
  }
  const OdGePoint3d* moved = vertexCount > 0 && vertexCount <= 0x7FFFFFFF
                                 ? points(static_cast<OdInt32>(vertexCount), vertices, false)
                                 : vertices;
  m_destination->receiveMesh(rows, columns, moved, edges, faces, vertexData);
}

// Shared by both shell kinds, which differ only in the final call and in the data they bring. The
// order of vertices never changes; a mirrored shell is corrected through its face list, so data
// stored per vertex needs no reordering.
void OdGiXformImpl::passShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                              const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                              const OdGiVertexData* vertexData, const OdUInt8* pointKinds, bool faceShell) {
  OdGiFaceData faceCopy;
  OdGiVertexData vertexCopy;
  OdGiEdgeData edgeCopy;
  if (vertexData && vertexData->normals && vertexCount > 0) {
    vertexCopy = *vertexData;
    m_vertexNormals.resize(static_cast<std::size_t>(vertexCount));
    for (std::size_t i = 0; i < m_vertexNormals.size(); ++i) m_vertexNormals[i] = vector(vertexData->normals[i]);
    vertexCopy.normals = m_vertexNormals.data();
    vertexData = &vertexCopy;
  }
  if (faces && faces->normals && faceList) {
    faceCopy = *faces;
    m_faceNormals.clear();
    OdInt32 face = 0;
    // The list is a run of counts, each followed by that many vertex indices. Only positive counts
    // own a normal; a negative count is a loop of the preceding face. {4, 0, 1, 2, 3, -3, 4, 5, 6}
    // therefore yields one normal from two loops.
    for (OdInt32 i = 0; i < faceListSize;) {
      const OdInt32 n = faceList[i];
      if (n > 0) {
        m_faceNormals.push_back(vector(faces->normals[face]));
        ++face;
      }
      i += 1 + std::abs(n);
    }
    // Taken after the loop, because push_back may move the storage while it grows.
    faceCopy.normals = m_faceNormals.data();
    faces = &faceCopy;
  }
  if (m_mirrored && faceList) {
    // Face by face the first vertex stays and the others are reversed; each face's edge values
    // are reversed whole, so that edge k still runs from vertex k to the next.
    m_faceList.assign(faceList, faceList + faceListSize);
    // Edge values are stored one per edge over all loops, negative counts included, so the list
    // must be walked once to learn how many there are: loops of 4 and -3 give 7.
    if (edges) {
      edgeCopy = *edges;
      OdInt32 edgeCount = 0;
      for (OdInt32 i = 0; i < faceListSize;) {
        const OdInt32 n = std::abs(faceList[i]);
        // A count that runs past the end of the list throws before any edge value is copied and
        // before the destination has received anything.
        if (OdInt64(i) + 1 + n > faceListSize) throw OdError(eInvalidIndex);
        edgeCount += n;
        i += 1 + n;
      }
      // A null array stays null. Both returns are cast to the source's pointer type, since the
      // lambda must have one return type. Loop a, b, c, d with edges ab, bc, cd, da becomes a, d,
      // c, b, so its values must be in the order da, cd, bc, ab.
      const auto copyReversed = [&](auto* source, auto& work) {
        if (!source) return static_cast<decltype(source)>(nullptr);
        work.assign(source, source + edgeCount);
        OdInt32 edge = 0;
        for (OdInt32 i = 0; i < faceListSize;) {
          const OdInt32 n = std::abs(faceList[i]);
          for (OdInt32 k = 0; k < n; ++k) work[static_cast<std::size_t>(edge + k)] = source[edge + n - 1 - k];
          edge += n;
          i += 1 + n;
        }
        return static_cast<decltype(source)>(work.data());
      };
      edgeCopy.colors = copyReversed(edges->colors, m_edgeColors);
      edgeCopy.trueColors = copyReversed(edges->trueColors, m_edgeTrueColors);
      edgeCopy.layers = copyReversed(edges->layers, m_edgeLayers);
      edgeCopy.linetypes = copyReversed(edges->linetypes, m_edgeLinetypes);
      edgeCopy.selectionMarkers = copyReversed(edges->selectionMarkers, m_edgeMarkers);
      edgeCopy.visibilities = copyReversed(edges->visibilities, m_edgeVisibilities);
      edges = &edgeCopy;
    }
    // Checks the counts again, because the first walk takes place only when there is edge data.
    for (OdInt32 i = 0; i < faceListSize;) {
      const OdInt32 n = std::abs(m_faceList[static_cast<std::size_t>(i)]);
      if (OdInt64(i) + 1 + n > faceListSize) throw OdError(eInvalidIndex);
      // Slot i holds the count and i + 1 the first vertex, so the swap begins at i + 2. {4, 0, 1,
      // 2, 3} becomes {4, 0, 3, 2, 1}; loops of one or two vertices stay as they are.
      for (OdInt32 a = i + 2, b = i + n; a < b; ++a, --b)
        std::swap(m_faceList[static_cast<std::size_t>(a)], m_faceList[static_cast<std::size_t>(b)]);
      i += 1 + n;
    }
    faceList = m_faceList.data();
  }
  const OdGePoint3d* moved = points(vertexCount, vertices, false);
  if (faceShell)
    m_destination->receiveFaceShell(vertexCount, moved, faceListSize, faceList, pointKinds, faces);
  else
    m_destination->receiveShell(vertexCount, moved, faceListSize, faceList, edges, faces, vertexData);
}

void OdGiXformImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                 const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                 const OdGiVertexData* vertexData) {
  passShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData, nullptr, false);
}

void OdGiXformImpl::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                     const OdInt32* faceList, const OdUInt8* pointKinds, const OdGiFaceData* faces) {
  passShell(vertexCount, vertices, faceListSize, faceList, nullptr, faces, nullptr, pointKinds, true);
}

// Takes the arc in source coordinates: the samples go through this stage's own receivePolyline,
// which applies the matrix. An arc that had already been transformed would be moved twice. Used
// for projective matrices, where the curve is represented by projected samples.
void OdGiXformImpl::sampleCurve(const OdGeEllipArc3d& arc, double from, double to, bool closeLoop,
                                const OdGeVector3d& normal, const OdGeVector3d* extr) {
  OdGePoint3dArray samples;
  arc.appendSamplesByDeviation(from, to, 0.0, samples);
  // Repeats the first sample at the end so that the polyline of a full circle closes.
  if (closeLoop && !samples.isEmpty()) samples.append(samples.first());
  receivePolyline(static_cast<OdInt32>(samples.size()), samples.getPtr(), &normal, extr, -1);
}

void OdGiXformImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                  const OdGeVector3d* extr) {
  OdGeVector3d e;
  // Must come before the test of the kind, because a projective matrix may be classed as
  // kUniformScale as well.
  if (m_projective) {
    OdGeEllipArc3d arc(OdGeCircArc3d(center, normal, radius));
    sampleCurve(arc, 0.0, kTurn, true, normal, extr);
    return;
  }
  // A circle stays a circle only here: under scale 2 a radius of 3 becomes 6. The normal is made
  // unit length again, since the matrix scales it too.
  if (m_kind == kUniformScale) {
    OdGeVector3d n = vector(normal);
    n.normalizeReturningLength(0.0);
    m_destination->receiveCircle(point(center), radius * m_scale, n, extrusion(extr, e));
    return;
  }
  // A circle without radius has no ellipse to build, so it goes on as a single point, already
  // transformed and therefore sent directly to the destination.
  if (radius == 0.0) {
    const OdGePoint3d c = point(center);
    m_destination->receivePolyline(1, &c, nullptr, nullptr, -1);
    return;
  }
  // Created on first need and reused. The elliptical arc methods overwrite the same object, so its
  // contents last only until the next such curve.
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  m_ellipse->setFromCircArc(OdGeCircArc3d(center, normal, radius));
  m_ellipse->transformBy(m_matrix);
  OdGePoint3d ends[2];
  m_ellipse->startPoint(ends[0]);
  // The ellipse is closed, so its start point serves as both ends.
  ends[1] = ends[0];
  m_destination->receiveEllipticalArc(*m_ellipse, ends, 2, extrusion(extr, e));
}

void OdGiXformImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                           const OdGePoint3d& third, const OdGeVector3d* extr) {
  OdGeVector3d e;
  if (m_kind == kUniformScale && !m_projective) {
    m_destination->receiveCircleBy3Points(point(first), point(second), point(third), extrusion(extr, e));
    return;
  }
  OdGeCircArc3d circle;
  int status = 0;
  circle.set(first, second, third, status);
  // The three points define an arc from the first to the last; setting it again from centre,
  // normal and radius makes it the full circle.
  if (status == 0) circle.set(circle.center(), circle.normal(), circle.radius());
  if (m_projective && status == 0) {
    OdGeEllipArc3d arc(circle);
    sampleCurve(arc, 0.0, kTurn, true, circle.normal(), extr);
    return;
  }
  if (status != 0) {
    // No circle passes through the points. If they lie on one line, as (0,0,0), (1,0,0), (2,0,0)
    // do with a cross product of zero, the line through them is drawn; otherwise only the first
    // point remains.
    if ((second - first).crossProduct(third - second).length() <= 1e-10) {
      const OdGePoint3d pts[3] = {first, second, third};
      receivePolyline(3, pts, nullptr, extr, -1);
    } else {
      const OdGePoint3d p = point(first);
      m_destination->receivePolyline(1, &p, nullptr, nullptr, -1);
    }
    return;
  }
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  m_ellipse->setFromCircArc(circle);
  m_ellipse->transformBy(m_matrix);
  m_destination->receiveEllipticalArc(*m_ellipse, nullptr, 2, extrusion(extr, e));
}

void OdGiXformImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                        OdInt32 arcKind, const OdGeVector3d* extr) {
  OdGeVector3d e;
  if (m_kind == kUniformScale && !m_projective) {
    m_destination->receiveArcBy3Points(point(start), point(middle), point(end), arcKind, extrusion(extr, e));
    return;
  }
  OdGeCircArc3d arc;
  int status = 0;
  arc.set(start, middle, end, status);
  if (status != 0) {
    const OdGePoint3d pts[3] = {start, middle, end};
    // Without an arc the three points are drawn as they stand: kind 0 as an open polyline, the
    // other kinds as a polygon.
    if (arcKind == 0)
      receivePolyline(3, pts, nullptr, extr, -1);
    else
      receivePolygon(3, pts, nullptr, extr);
    return;
  }
  OdGeEllipArc3d ellipse(arc);
  if (m_projective) {
    OdGeParamInterval range;
    ellipse.getInterval(range);
    sampleCurve(ellipse, range.lowerLimit(), range.upperLimit(), false, arc.normal(), extr);
    return;
  }
  ellipse.transformBy(m_matrix);
  // The ends are the caller's own points transformed, so they do not depend on rounding in the
  // fitted ellipse.
  const OdGePoint3d ends[2] = {point(start), point(end)};
  m_destination->receiveEllipticalArc(ellipse, ends, arcKind, extrusion(extr, e));
}

void OdGiXformImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                               const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                               const OdGeVector3d* extr) {
  OdGeVector3d e;
  if (m_projective) {
    OdGeEllipArc3d arc(OdGeCircArc3d(center, normal, startVector, radius, 0.0, sweepAngle));
    sampleCurve(arc, 0.0, sweepAngle, false, normal, extr);
    return;
  }
  if (m_kind == kUniformScale) {
    const OdGeVector3d s = vector(startVector);
    // The normal is rebuilt from two transformed vectors in the arc's plane. With normal Z, start
    // X and diag(-1, 1, 1), s is -X and q is Y, so n is -Z; the transformed normal would still be
    // Z and the arc would sweep to the wrong side.
    const OdGeVector3d q = vector(normal.crossProduct(startVector));
    // Not normalised: a mirroring matrix reverses the normal and the sweep keeps its sense.
    const OdGeVector3d n = s.crossProduct(q);
    m_destination->receiveArc(point(center), radius * m_scale, n, s, sweepAngle, arcKind, extrusion(extr, e));
    return;
  }
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  m_ellipse->setFromCircArc(OdGeCircArc3d(center, normal, startVector, radius, 0.0, sweepAngle));
  m_ellipse->transformBy(m_matrix);
  m_destination->receiveEllipticalArc(*m_ellipse, nullptr, arcKind, extrusion(extr, e));
}

void OdGiXformImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                                         const OdGeVector3d* extr) {
  OdGeVector3d e;
  if (m_projective) {
    OdGeParamInterval range;
    arc.getInterval(range);
    sampleCurve(arc, range.lowerLimit(), range.upperLimit(), false, arc.normal(), extr);
    return;
  }
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  *m_ellipse = arc;
  // Applied for a uniform scale too, as an elliptical arc needs no separate case. The work is done
  // on the copy because the incoming arc is const.
  m_ellipse->transformBy(m_matrix);
  OdGePoint3d ends[2];
  // The two ends are optional; a null stays null downstream.
  if (endPoints) ends[0] = point(endPoints[0]), ends[1] = point(endPoints[1]);
  m_destination->receiveEllipticalArc(*m_ellipse, endPoints ? ends : nullptr, arcKind, extrusion(extr, e));
}

void OdGiXformImpl::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  if (!m_nurbs) m_nurbs = std::make_unique<OdGeNurbCurve3d>();
  *m_nurbs = curve;
  // Transforms a reused copy, since the caller's curve is const.
  m_nurbs->transformBy(m_matrix);
  m_destination->receiveNurbsCurve(*m_nurbs);
}

void OdGiXformImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                const OdGiTextStyle* style, const OdGeVector3d* extr) {
  OdGeVector3d e;
  // The direction and up vectors are not normalised, so scale and skew reach the destination
  // through their lengths and the angle between them.
  m_destination->receiveText(point(position), vector(direction), vector(upVector), characters, count, raw, style,
                             extrusion(extr, e));
}

void OdGiXformImpl::receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                        const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                        const OdGiTextStyle* style, const OdGeVector3d* extr,
                                        const OdGePoint3d* extentsBox) {
  OdGeVector3d e;
  m_destination->receiveTextExtended(point(position), vector(direction), vector(upVector), characters, count, raw,
                                     style, extrusion(extr, e), extentsBox);
}

void OdGiXformImpl::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                 const OdGeVector3d& upVector, OdInt32 shapeNumber, const OdGiTextStyle* style,
                                 const OdGeVector3d* extr) {
  OdGeVector3d e;
  m_destination->receiveShape(point(position), vector(direction), vector(upVector), shapeNumber, style,
                              extrusion(extr, e));
}

void OdGiXformImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                       const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                       OdUInt32 boundaryCount, bool transparency, double brightness, double contrast,
                                       double fade) {
  // Origin, u and v carry the whole placement, so the boundary, given as flat points, passes on
  // unchanged.
  m_destination->receiveRasterImage(point(origin), vector(u), vector(v), image, boundary, boundaryCount, transparency,
                                    brightness, contrast, fade);
}

void OdGiXformImpl::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                    const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) {
  m_destination->receiveMetafile(point(origin), vector(u), vector(v), metafile, dcAligned, allowClipping);
}

void OdGiXformImpl::receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  // The base takes the translation and the direction does not: translating by (5, 0, 0) moves the
  // line but does not turn it.
  m_destination->receiveInfiniteLineByDirection(point(base), vector(direction));
}

void OdGiXformImpl::receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  m_destination->receiveRayByDirection(point(base), vector(direction));
}

void OdGiXformImpl::receiveExtents(const OdGePoint3d* box, bool transformable) {
  // Extents marked as not transformable, or absent, pass through untouched.
  if (!transformable || !box) {
    m_destination->receiveExtents(box, transformable);
    return;
  }
  OdGeExtents3d extents(box[0], box[1]);
  extents.reboxAfterTransform(m_matrix);
  // The corners are read back after reboxing rather than transformed singly: a half turn about Z
  // takes (0,0,0) and (1,1,0) to (0,0,0) and (-1,-1,0), where the former minimum is the maximum.
  const OdGePoint3d out[2] = {extents.minPoint(), extents.maxPoint()};
  m_destination->receiveExtents(out, transformable);
}

OdInt32 OdGiXformImpl::queryDownstream() { return m_destination->queryDownstream(); }

bool OdGiXformImpl::offerPointWithBox(OdUInt32 value, const OdGePoint3d& pointIn, const OdGeBoundBlock3d* block) {
  if (!block) return m_destination->offerPointWithBox(value, point(pointIn), nullptr);
  const OdGeBoundBlock3d remade = remadeBlock(*block);
  return m_destination->offerPointWithBox(value, point(pointIn), &remade);
}

// The flags are added to, never cleared, so bits set by earlier stages survive. An identity adds
// none.
void OdGiXformImpl::receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) {
  if (m_kind == kIdentity) {
    m_destination->receiveBoundingBoxInfo(block, flags);
    return;
  }
  const OdGeBoundBlock3d remade = remadeBlock(block);
  flags |= kGiBoxTransformed;
  // Relies on the order of the enum: non-uniform, skewed and degenerate lie side by side, and
  // kTranslation lies outside the range.
  if (m_kind >= kNonUniformScale && m_kind <= kDegenerate) flags |= kGiBoxShapeChanged;
  // A degenerate matrix always adds the flattened bit; a projective one does so only if its 3x3
  // part is also in that range.
  if (m_kind == kDegenerate || (m_projective && m_kind >= kNonUniformScale && m_kind <= kDegenerate))
    flags |= kGiBoxShapeChanged | kGiBoxFlattened;
  m_destination->receiveBoundingBoxInfo(remade, flags);
}
