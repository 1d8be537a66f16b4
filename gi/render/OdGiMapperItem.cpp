// Mapper entries, items and render items, and the texture coordinate mapping of an entry.

#include "gi/render/OdGiMapperItem.h"

#include <cmath>

#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Turns vertices into texture coordinates for the channels of a material. An entry merges mapper
// settings and keeps a chain of matrices: a vertex passes through the input matrix, is flattened
// by the selected projection, then passes through the output matrix. An item owns the diffuse
// entry and a record of what it was set from; a render item wraps such an item and adds entries
// for further channels. Setting the mappers resets the vertex transform, and a new fit matrix has
// no effect until recomputeTransforms, so the order is mappers, fits and transforms, recompute,
// then mapPrimitive.
constexpr double kEps = 1e-10;

bool finite(const OdGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m(r, c))) return false;
  return true;
}

// A transform that came from a drawing: NaN and infinity are refused before they spread.
const OdGeMatrix3d& checked(const OdGeMatrix3d& m) {
  // The setters call this before they store, so a refused matrix leaves the member it was meant
  // for as it was. The result is the argument itself, not a copy.
  if (!finite(m)) throw OdError(eInvalidInput);
  return m;
}

// The source as this implementation when it is of this object's registered class, else null.
template <class Impl>
const Impl* sameClass(const OdRxObject* source, const Impl* self) {
  // Descriptors are compared for identity, so an object of a derived registered class is refused
  // as well. That exact match is what permits the static_cast below.
  if (!source || source->classDescriptor() != self->classDescriptor()) return nullptr;
  return static_cast<const Impl*>(source);
}

// A zero, infinite or NaN length gives the zero vector instead of a division that would spread
// NaN, so callers must be ready for a zero result.
OdGeVector3d unitOrZero(const OdGeVector3d& v) {
  const double len = v.length();
  return len > 0.0 && std::isfinite(len) ? v * (1.0 / len) : OdGeVector3d(0, 0, 0);
}

// Applies the upper 3x3 part only, because a direction must not pick up the translation. Scale in
// the matrix stays in the result, so it need not be of unit length.
OdGeVector3d rotateLinear(const OdGeMatrix3d& m, const OdGeVector3d& v) {
  return OdGeVector3d(m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                      m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z);
}

// ---------------------------------------------------------------------------------------------
// Projections

struct ProjectionTraits {
  // needsNormal makes pass supply a normal to the walker, vertexNormals lets each vertex use its
  // own, and faceByFace makes mapPrimitive split the input into faces and selects the seam-aware
  // walk.
  bool needsNormal, vertexNormals, faceByFace;
};

// These flags must agree with what project reads for the same number: a projection that looks at
// the normal but is marked false here would get null. Unlisted numbers, 0 included, share the
// default in both switches.
ProjectionTraits traitsOf(OdInt32 projection) {
  switch (projection) {
    case 1: return {false, false, false};
    case 3: return {true, true, true};
    case 4: return {false, false, true};
    case 50: return {true, true, false};
    case 51: return {true, false, false};
    case 52: return {false, false, false};
    case 53: return {true, true, false};
    case 54: return {false, false, false};
    default: return {true, false, false};  // the box
  }
}

// The angle about Z as a fraction of a full turn, counted from +X: +X gives 0, +Y 0.25, -X 0.5 and
// -Y 0.75. Negating both arguments puts the jump of atan2 on +X, which is the seam mapWithSeam
// repairs. On the axis there is no angle, so the middle value 0.5 stands in.
double azimuth(double x, double y) {
  if (std::fabs(x) <= kEps && std::fabs(y) <= kEps) return 0.5;
  return (std::atan2(-y, -x) + std::numbers::pi) / kTurn;
}

// Runs from 0 on the -Z axis through 0.5 in the XY plane to 1 on the +Z axis. The origin gives
// atan2(0, 0) = 0 and so 1.
double sphereV(const OdGePoint3d& p) {
  return (std::numbers::pi - std::atan2(std::sqrt(p.x * p.x + p.y * p.y), p.z)) / std::numbers::pi;
}

// The distance along the circle through the point, not a fraction of it. Taking |y| keeps the
// angle within 0 to pi, so the two halves mirror each other: (0, 2) and (0, -2) both give 2 * pi /
// 2, about 3.14.
double arcLengthU(const OdGePoint3d& p) {
  const double r = std::sqrt(p.x * p.x + p.y * p.y);
  return r > kEps ? r * std::atan2(std::fabs(p.y), p.x) : 0.0;
}

// Both the point and the normal are expected in projection space, already moved by m_input. A null
// normal is treated as zero, and each case that reads the normal has a defined result for zero.
OdGeFlatPoint project(OdInt32 projection, const OdGePoint3d& p, const OdGeVector3d* normal) {
  const OdGeVector3d n = normal ? *normal : OdGeVector3d(0, 0, 0);
  switch (projection) {
    case 1: return OdGeFlatPoint(p.x, p.y);
    case 3:
      // A normal along Z marks a cap, where the angle would smear the image around the centre, so
      // x and y are used directly. mapWithSeam makes the same test with the same kEps to keep caps
      // out of its seam check; change both together.
      if (std::fabs(n.x) <= kEps && std::fabs(n.y) <= kEps) return OdGeFlatPoint(p.x, p.y);
      return OdGeFlatPoint(azimuth(p.x, p.y), p.z);
    case 4: return OdGeFlatPoint(azimuth(p.x, p.y), sphereV(p));
    case 50:
    case 51: {
      // Builds the rotation that turns the normal onto +Z and then drops z. A missing or zero
      // normal counts as +Z, which makes both rotations the identity and the result plain x and y.
      OdGeVector3d nn = n.length() > kEps ? unitOrZero(n) : OdGeVector3d(0, 0, 1);
      double c = 0.0;
      OdGeVector3d h(nn.x, nn.y, 0.0);
      if (h.length() > kEps) {
        h = unitOrZero(h);
        // This angle about Z brings the horizontal part of the normal onto -Y. For a normal (1, 0,
        // 0) it is three quarters of a turn, and nn becomes (0, -1, 0).
        c = std::atan2(-h.x, -h.y);
        if (c < 0.0) c += kTurn;
        nn = rotateLinear(OdGeMatrix3d::makeRotationMatrix(c, OdGeVector3d(0, 0, 1)), nn);
      }
      // With x of the normal now zero, a single turn about X finishes the job. The product applies
      // the Z rotation first. For the normal (1, 0, 0), b is -pi/2 and the point (5, 2, 3) ends at
      // (2, 3), its y and z.
      const double b = std::atan2(nn.y, nn.z);
      const OdGeMatrix3d m = OdGeMatrix3d::makeRotationMatrix(b, OdGeVector3d(1, 0, 0)) *
                             OdGeMatrix3d::makeRotationMatrix(c, OdGeVector3d(0, 0, 1));
      const OdGePoint3d q = OdGeMatrix3d::transformPoint(m, p);
      return OdGeFlatPoint(q.x, q.y);
    }
    case 52: return OdGeFlatPoint(arcLengthU(p), p.z);
    case 53:
      // The length test keeps a zero normal away from isParallelTo, so such a point is unrolled
      // like a side. A normal along -Z counts as parallel too.
      if (normal && n.length() > kEps && n.isParallelTo(OdGeVector3d(0, 0, 1))) return OdGeFlatPoint(p.x, p.y);
      return OdGeFlatPoint(arcLengthU(p), p.z);
    case 54: {
      // Both fractions are scaled by pi times the distance from the origin, so the result is a
      // length that grows with the point. For (0, 2, 0) it is 2 * pi * 0.25 and 2 * pi * 0.5,
      // about (1.57, 3.14).
      const double rho = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      return OdGeFlatPoint(rho * std::numbers::pi * azimuth(p.x, p.y), rho * std::numbers::pi * sphereV(p));
    }
    default: {  // the box
      // The axis with the largest normal component wins. Ties go to X before Y, and Z must be
      // strictly larger, so (0.6, 0.6, 0.5) and the zero normal both pick X.
      int axis;
      if (std::fabs(n.x) >= std::fabs(n.y))
        axis = std::fabs(n.z) > std::fabs(n.x) ? 2 : 0;
      else
        axis = std::fabs(n.z) > std::fabs(n.y) ? 2 : 1;
      // The 1 - value forms mirror u within a unit box, so that the image reads the right way
      // round from outside on opposite sides. With y = 0.2, a +X normal gives u = 0.2 and a -X
      // normal gives 0.8.
      if (axis == 0) return OdGeFlatPoint(n.x < 0.0 ? 1.0 - p.y : p.y, p.z);
      if (axis == 1) return OdGeFlatPoint(n.y >= 0.0 ? 1.0 - p.x : p.x, p.z);
      return OdGeFlatPoint(n.z < 0.0 ? 1.0 - p.x : p.x, p.y);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Vertex walkers: simple (vertices in order), polygon and triangle (an index list), shell (a face
// list of counts and indices; a negative count is a hole of that many, a face of its own).

class Walker {
 public:
  enum Kind { kSimple, kPoly, kTri, kShell };

  // Borrows all the arrays, which must outlive the walk. For kShell, count is the length of the
  // list including the face sizes; for the other kinds it is the number of vertices to visit. The
  // list may be null only for kSimple.
  Walker(Kind kind, OdInt32 count, const OdGePoint3d* vertices, OdGeFlatPoint* outputs, const OdInt32* list)
      : m_kind(kind), m_count(count), m_vertices(vertices), m_outputs(outputs), m_list(list) {
    restart();
  }

  void restart() {
    m_pos = 0;
    m_face = 0;
    m_left = 0;
    if (m_kind == kShell) startFace(0);
  }
  // A shell needs both tests: m_left falls to 0 when startFace finds no further face with
  // vertices.
  bool isDone() const { return m_kind == kShell ? m_pos >= m_count || m_left <= 0 : m_pos >= m_count; }
  // For a shell, the end of a face jumps over the next size entry, so sizes are not read as vertex
  // indices. With {3, 0, 1, 2, -3, 4, 5, 6} the position goes from 3 to 5 and m_face becomes 1.
  bool advance() {
    if (isDone()) return false;
    if (m_kind == kShell) {
      ++m_pos;
      if (--m_left == 0) {
        ++m_face;
        startFace(m_pos);
      }
    } else {
      ++m_pos;
      if (m_kind == kTri) m_face = m_pos / 3;
    }
    return !isDone();
  }
  bool walksFaces() const { return m_kind == kTri || m_kind == kShell; }
  OdInt32 vertexIndex() const { return m_kind == kSimple ? m_pos : m_list[m_pos]; }
  const OdGePoint3d& point() const { return m_vertices[vertexIndex()]; }
  OdGeFlatPoint& texCoord() { return m_outputs[vertexIndex()]; }
  // Vertex normals win over face normals, and those over the single one. A kPoly or kSimple walk
  // has no face counter, so it falls through to the single normal; pass puts the current face's
  // normal there when no explicit normal was given. Null means the projection takes no normal.
  const OdGeVector3d* normal() const {
    if (m_vertexNormals) return &m_vertexNormals[vertexIndex()];
    if (m_faceNormals && walksFaces()) return &m_faceNormals[m_face];
    return m_single;
  }
  void setNormals(const OdGeVector3d* single, const OdGeVector3d* face, const OdGeVector3d* vertex) {
    m_single = single, m_faceNormals = face, m_vertexNormals = vertex;
  }
  OdInt32 vertexCount() const {
    if (m_kind != kShell) return m_count;
    OdInt32 n = 0;
    for (OdInt32 i = 0; i < m_count;) {
      const OdInt32 size = std::abs(m_list[i]);
      n += size;
      i += size + 1;
    }
    return n;
  }

 private:
  // Positions m_pos on the first index of the face whose count is at `at`.
  void startFace(OdInt32 at) {
    while (at < m_count) {
      const OdInt32 size = std::abs(m_list[at]);
      if (size > 0) {
        m_pos = at + 1;
        m_left = size;
        return;
      }
      // An empty face still counts in m_face, so the face normal array must hold an entry for it
      // to stay in step.
      ++at;  // an empty face
      ++m_face;
    }
    m_pos = m_count;
    m_left = 0;
  }

  Kind m_kind;
  OdInt32 m_count;
  const OdGePoint3d* m_vertices;
  OdGeFlatPoint* m_outputs;
  const OdInt32* m_list;
  // m_pos is an index into the list, or into the vertices for kSimple. m_left counts the vertices
  // still to visit in the current shell face, the present one included.
  OdInt32 m_pos = 0, m_face = 0, m_left = 0;
  const OdGeVector3d *m_single = nullptr, *m_faceNormals = nullptr, *m_vertexNormals = nullptr;
};

// The polygon normal of a walk: sums of fan cross products split by their sense.
OdGeVector3d polygonNormal(Walker& w) {
  w.restart();
  if (w.isDone()) return OdGeVector3d(0, 0, 0);
  const OdGePoint3d p0 = w.point();
  OdGeVector3d first(0, 0, 0), second(0, 0, 0);
  bool any = false;
  if (!w.advance()) return first;
  OdGePoint3d prev = w.point();
  while (w.advance()) {
    const OdGePoint3d cur = w.point();
    const OdGeVector3d c = (prev - p0).crossProduct(cur - p0);
    // The first triangle sets the sense and later ones are compared with the running sum. A convex
    // face puts everything in first; triangles turned the other way collect in second.
    if (!any || c.dot(first) >= 0.0)
      first += c;
    else
      second += c;
    any = true;
    prev = cur;
  }
  const OdGeVector3d total = first + second;
  // Parts of unequal size leave a usable total: (0, 0, 2) and (0, 0, -1) give +Z. If they cancel
  // exactly, as (0, 0, 2) and (0, 0, -2) do, the direction of second is used so the face still
  // gets a normal. All points in line leave both zero.
  return total.length() > 0.0 ? unitOrZero(total) : unitOrZero(second);
}

// ---------------------------------------------------------------------------------------------
// Entry

class OdGiMapperItemEntryImpl : public OdGiMapperItemEntry {
 public:
  // Takes over the cached input matrix together with its valid flag, so a copy made between a
  // setter and a recompute is equally pending.
  void copyContentsFrom(const OdRxObject* source) override {
    const OdGiMapperItemEntryImpl* from = sameClass<OdGiMapperItemEntryImpl>(source, this);
    if (!from) throw OdError(eNotApplicable);
    m_settings = from->m_settings;
    m_object = from->m_object, m_vertex = from->m_vertex, m_fit = from->m_fit, m_output = from->m_output;
    // m_entityTransform is read only while m_hasEntityMapper is set, so without it the old value
    // can stay.
    if (from->m_hasEntityMapper) m_entityTransform = from->m_entityTransform;
    m_input = from->m_input;
    m_hasEntityMapper = from->m_hasEntityMapper;
    m_inputValid = from->m_inputValid;
  }
  OdRxObjectPtr cloneObject() const override {
    OdSmartPtr<OdGiMapperItemEntry> c = OdRxObjectImpl<OdGiMapperItemEntryImpl, OdGiMapperItemEntry>::createObject();
    c->copyContentsFrom(this);
    return OdRxObjectPtr(c);
  }

  const OdGiMapperSettings& mapperSettings() const override { return m_settings; }
  // The flag is already cleared by setMaterialMapper and the model matrix is only stored here;
  // recomputeTransforms has to follow for it to count.
  void setMaterialMapperWithModel(const OdGiMapperSettings& material, const OdGeMatrix3d& model) override {
    setMaterialMapper(material);
    setModelFitTransform(model);
    m_hasEntityMapper = false;
  }
  // The material plays both parts, so its transform lands inverted in m_object and unchanged in
  // the settings. The flag must be cleared after the call, because setMappers sets it.
  void setMaterialMapper(const OdGiMapperSettings& material) override {
    setMappers(material, material);
    m_hasEntityMapper = false;
  }
  void setMappersWithModel(const OdGiMapperSettings& entity, const OdGiMapperSettings& material,
                           const OdGeMatrix3d& model) override {
    setMappers(entity, material);
    setModelFitTransform(model);
  }
  // Merges two records: a zero projection, tiling or autoTransform in the entity means "take the
  // material's". An entity with projection 0 and uTiling 2 over a material with 3 and 1 gives
  // projection 3 and uTiling 2. The transforms are not merged: the entity's is inverted into
  // m_object and the material's goes to the output side.
  void setMappers(const OdGiMapperSettings& entity, const OdGiMapperSettings& material) override {
    // Both are tested before anything is stored, so a refusal leaves the entry unchanged.
    checked(entity.transform);
    checked(material.transform);
    const OdGiMapperSettings e = entity, m = material;  // either may be our own record
    m_hasEntityMapper = true;
    m_settings = e;
    if (m_settings.autoTransform == 0) m_settings.autoTransform = m.autoTransform;
    m_object = e.transform.inverse();
    m_inputValid = false;
    m_entityTransform = e.transform;
    m_settings.transform = m.transform;
    if (m_settings.projection == 0) m_settings.projection = m.projection;
    if (m_settings.uTiling == 0) m_settings.uTiling = m.uTiling;
    if (m_settings.vTiling == 0) m_settings.vTiling = m.vTiling;
    // A vertex transform does not survive new mappers, so it must be set again after this call.
    // m_fit does survive.
    m_vertex.setToIdentity();
    m_inputValid = false;
  }
  const OdGeMatrix3d& objectTransform() const override { return m_object; }
  void setObjectTransform(const OdGeMatrix3d& m) override {
    m_object = checked(m);
    m_inputValid = false;
  }
  const OdGeMatrix3d& vertexTransform() const override { return m_vertex; }
  void setVertexTransform(const OdGeMatrix3d& m) override {
    m_vertex = checked(m);
    m_inputValid = false;
  }
  const OdGeMatrix3d& modelFitTransform() const override { return m_fit; }
  // Does not touch m_inputValid: the fit enters the mapping through recomputeTransforms, not
  // through the lazy refresh.
  void setModelFitTransform(const OdGeMatrix3d& m) override { m_fit = checked(m); }
  // Model fit and object fit share m_fit, so the last one set wins; autoTransform decides what it
  // is used for.
  const OdGeMatrix3d& objectFitTransform() const override { return m_fit; }
  // Builds the matrix that takes the unit cube to the extents, whose inverse takes object points
  // to 0..1. For a box from (2, 0, 0) to (12, 5, 0), the point (7, 5, 0) comes back as (0.5, 1,
  // 0).
  void setObjectFitFromExtents(const OdGeExtents3d& ext) override {
    OdGeVector3d size = ext.maxPoint() - ext.minPoint();
    // A flat or non-finite side becomes 1, since a zero scale could not be inverted later. The
    // negated comparison also catches NaN.
    for (double* s : {&size.x, &size.y, &size.z})
      if (!(std::fabs(*s) > kEps) || !std::isfinite(*s)) *s = 1.0;
    const OdGePoint3d lo = ext.minPoint();
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(lo.z)) throw OdError(eInvalidInput);
    setObjectFitTransform(OdGeMatrix3d::makeTranslationMatrix(lo - OdGePoint3d(0, 0, 0)) *
                          OdGeMatrix3d::makeAxisScaling(size));
  }
  void setObjectFitFromPoints(OdInt32 count, const OdGePoint3d* points) override {
    OdGeExtents3d ext;
    for (OdInt32 i = 0; points && i < count; ++i) ext.includePoint(points[i]);
    setObjectFitFromExtents(ext);
  }
  void setObjectFitTransform(const OdGeMatrix3d& m) override { m_fit = checked(m); }
  const OdGeMatrix3d& outputTransform() const override { return m_output; }
  void setOutputTransform(const OdGeMatrix3d& m) override { m_output = checked(m); }

  // Derives m_output and, in the fitting modes, m_object from the settings and m_fit. Modes 2 and
  // 4 overwrite whatever setObjectTransform stored; the other modes leave m_object alone.
  void recomputeTransforms() override {
    m_output = m_settings.transform;
    switch (m_settings.autoTransform) {
      case 0: m_output = m_fit; break;
      case 2:
        if (m_hasEntityMapper) {
          // With an entity mapper, only the scale of the fit is taken and the entity transform
          // supplies the position. The inverse undoes the entity transform first, then the scale.
          // With an identity entity transform and a fit scale of (10, 5, 1), the point (7, 5, 0)
          // becomes (0.7, 1, 0) wherever the box starts.
          const OdGeVector3d s(m_fit.axisX().length(), m_fit.axisY().length(), m_fit.axisZ().length());
          m_object = (m_entityTransform * OdGeMatrix3d::makeAxisScaling(s)).inverse();
        } else {
          m_object = m_fit.inverse();
        }
        break;
      case 4: m_object = m_fit.inverse(); break;
      default: break;
    }
    refreshInput();
  }

  void mapPrimitive(OdInt32 vertexCount, const OdGePoint3d* vertices, OdGeFlatPoint* outputs, OdInt32 listLength,
                    const OdInt32* list, OdInt32 kind, const OdGeVector3d* normal, const OdGeVector3d* faceNormals,
                    const OdGeVector3d* vertexNormals) override;

  // Sent as a plain vertex list, so the three points form one walk and the given normal serves
  // them all. It is in the same space as the vertices; the walk turns it with m_input.
  void mapTriangleWithNormal(const OdGePoint3d* v, const OdGeVector3d& normal, OdGeFlatPoint* out) override {
    if (!v || !out) throw OdError(eInvalidInput);
    mapPrimitive(3, v, out, 0, nullptr, kVertexList, &normal, nullptr, nullptr);
  }
  void mapTriangle(const OdGePoint3d* v, OdGeFlatPoint* out) override {
    if (!v || !out) throw OdError(eInvalidInput);
    for (int i = 0; i < 3; ++i) out[i] = OdGeFlatPoint(0, 0);
    Walker w(Walker::kSimple, 3, v, out, nullptr);
    // The normal comes from the untransformed vertices, as mapTriangleWithNormal expects. A
    // degenerate triangle passes a zero normal on, which the projections accept.
    mapTriangleWithNormal(v, polygonNormal(w), out);
  }

  bool hasEntityMapper() const override { return m_hasEntityMapper; }
  bool fitsToObject() const override { return m_settings.autoTransform == 2; }
  bool fitsToModel() const override { return m_settings.autoTransform == 4; }
  bool dependsOnObject() const override { return fitsToObject() || acceptsObjectExtents(); }
  // True when nothing else claims m_object: recomputeTransforms leaves it alone in these modes, so
  // an offset set from the object's extents stays in force.
  bool acceptsObjectExtents() const override { return !hasEntityMapper() && !fitsToModel() && !fitsToObject(); }
  // Moves the minimum corner to the origin without scaling, unlike a fit: with a minimum of (2, 3,
  // 0), the point (5, 3, 0) becomes (3, 0, 0).
  void setObjectOffsetFromExtents(const OdGeExtents3d& ext) override {
    setObjectTransform(OdGeMatrix3d::makeTranslationMatrix(OdGePoint3d(0, 0, 0) - ext.minPoint()));
  }
  void setObjectOffsetFromPoints(OdInt32 count, const OdGePoint3d* points) override {
    // Without points there is no corner to move, so an earlier offset is replaced by the identity.
    if (count <= 0 || !points) {
      setObjectTransform(OdGeMatrix3d());
      return;
    }
    OdGePoint3d lo = points[0];
    // fmin passes over a NaN coordinate when the other one is a number; if none is, the result
    // stays NaN and setObjectTransform refuses it.
    for (OdInt32 i = 1; i < count; ++i)
      lo = OdGePoint3d(std::fmin(lo.x, points[i].x), std::fmin(lo.y, points[i].y), std::fmin(lo.z, points[i].z));
    setObjectTransform(OdGeMatrix3d::makeTranslationMatrix(OdGePoint3d(0, 0, 0) - lo));
  }

 private:
  void refreshInput() {
    // Takes vertices back through the vertex transform first and then into projection space.
    m_input = m_object * m_vertex.inverse();
    m_inputValid = true;
  }
  void mapPlain(Walker& w, OdInt32 projection);
  void mapWithSeam(Walker& w, OdInt32 projection);
  void pass(Walker& w, const ProjectionTraits& t, OdInt32 projection, const OdGeVector3d* normal,
            const OdGeVector3d* faceNormal, const OdGeVector3d* vertexNormals);

  OdGiMapperSettings m_settings;
  // m_input is a cache of m_object and m_vertex, m_fit is raw material for recomputeTransforms,
  // and m_output is applied to the flat point.
  OdGeMatrix3d m_object, m_vertex, m_fit, m_output, m_entityTransform, m_input;
  bool m_hasEntityMapper = false;
  // Cleared by each change to m_object or m_vertex outside recomputeTransforms, which refreshes at
  // its end; mapPrimitive refreshes when it finds this false.
  bool m_inputValid = false;
};

// One pass, with no link between vertices. Results go to the vertex's own slot, so a vertex listed
// several times keeps the value written last.
void OdGiMapperItemEntryImpl::mapPlain(Walker& w, OdInt32 projection) {
  for (; !w.isDone(); w.advance()) {
    const OdGeVector3d* n = w.normal();
    OdGeVector3d tn;
    if (n) tn = rotateLinear(m_input, *n);
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(m_input, w.point());
    const OdGeFlatPoint uv = project(projection, p, n ? &tn : nullptr);
    const OdGePoint3d o = OdGeMatrix3d::transformPoint(m_output, OdGePoint3d(uv.x, uv.y, 0.0));
    w.texCoord() = OdGeFlatPoint(o.x, o.y);
  }
}

// Two passes over one face: the first stores raw coordinates in the output array and measures the
// spread of u, the second closes the seam and applies m_output.
void OdGiMapperItemEntryImpl::mapWithSeam(Walker& w, OdInt32 projection) {
  bool joined = false;
  double largest = 0.0, smallest = 1.0;
  for (; !w.isDone(); w.advance()) {
    const OdGeVector3d* n = w.normal();
    OdGeVector3d tn;
    if (n) tn = rotateLinear(m_input, *n);
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(m_input, w.point());
    const OdGeFlatPoint uv = project(projection, p, n ? &tn : nullptr);
    w.texCoord() = uv;
    // Cap vertices carry plain x in u, which says nothing about the seam. Once a vertex with a
    // side normal, or no normal at all, is met, that vertex and the ones after it count.
    if (joined || !n || std::fabs(tn.x) > kEps || std::fabs(tn.y) > kEps) {
      joined = true;
      largest = std::fmax(largest, uv.x);
      smallest = std::fmin(smallest, uv.x);
    }
  }
  w.restart();
  // A face that spans three quarters of the range or more is taken to cross the seam. For u of
  // 0.9, 0.95 and 0.05 the spread is 0.9, so 0.05 becomes 1.05; otherwise nearly the whole image
  // would run backwards over the face.
  const bool wraps = joined && largest - smallest >= 0.75;
  for (; !w.isDone(); w.advance()) {
    OdGeFlatPoint uv = w.texCoord();
    if (wraps && uv.x < 0.5) uv.x += 1.0;
    // Must come after the shift, since the step of 1 per turn holds for the raw u and not once
    // m_output has scaled or rotated it.
    const OdGePoint3d o = OdGeMatrix3d::transformPoint(m_output, OdGePoint3d(uv.x, uv.y, 0.0));
    w.texCoord() = OdGeFlatPoint(o.x, o.y);
  }
}

void OdGiMapperItemEntryImpl::pass(Walker& w, const ProjectionTraits& t, OdInt32 projection, const OdGeVector3d* normal,
                                   const OdGeVector3d* faceNormal, const OdGeVector3d* vertexNormals) {
  // The walker may keep a pointer to this local, so it must not be asked for normals after pass
  // returns.
  OdGeVector3d computed;
  if (t.needsNormal) {
    // Order of preference: the explicit normal, the first face normal, the normal of the walk's
    // first vertex, then one computed from the polygon. Callers that go face by face advance
    // faceNormal so that "first" is the current face.
    const OdGeVector3d* single = normal ? normal : faceNormal;
    if (!single && vertexNormals && !w.isDone()) single = &vertexNormals[w.vertexIndex()];
    // Projection 51 differs from 50 here: it drops the per-vertex normals, so its tilt does not
    // vary from vertex to vertex within a face.
    const OdGeVector3d* perVertex = t.vertexNormals ? vertexNormals : nullptr;
    if (!single) {
      computed = polygonNormal(w);
      w.restart();
      single = &computed;
    }
    w.setNormals(single, faceNormal ? faceNormal : nullptr, perVertex);
  }
  if (t.faceByFace)
    mapWithSeam(w, projection);
  else
    mapPlain(w, projection);
}

void OdGiMapperItemEntryImpl::mapPrimitive(OdInt32 vertexCount, const OdGePoint3d* vertices, OdGeFlatPoint* outputs,
                                           OdInt32 listLength, const OdInt32* list, OdInt32 kind,
                                           const OdGeVector3d* normal, const OdGeVector3d* faceNormals,
                                           const OdGeVector3d* vertexNormals) {
  if (vertexCount < 0 || (vertexCount > 0 && (!vertices || !outputs)) || listLength < 0) throw OdError(eInvalidInput);
  if (kind != kShell && kind != kTriangles && kind != kVertexList) throw OdError(eNotApplicable);
  // From here on a zero length goes with a missing list, and the vertex count is used instead.
  if (!list) listLength = 0;
  // Every index and face size is checked against what there is before any walk.
  if (kind == kShell && list) {
    for (OdInt32 i = 0; i < listLength;) {
      // Widened before taking the absolute value, because the lowest 32-bit integer has no
      // positive counterpart. Such a size then fails the next test, so the later std::abs calls on
      // face sizes cannot overflow.
      const OdInt64 size = std::llabs(OdInt64(list[i]));
      // With a list of length 4 and a size at index 0, a size of 3 just fits and 4 is refused.
      if (size > OdInt64(listLength) - i - 1) throw OdError(eInvalidInput);
      for (OdInt64 k = 1; k <= size; ++k)
        if (list[i + k] < 0 || list[i + k] >= vertexCount) throw OdError(eInvalidInput);
      i += OdInt32(size) + 1;
    }
  } else if (list) {
    for (OdInt32 i = 0; i < listLength; ++i)
      if (list[i] < 0 || list[i] >= vertexCount) throw OdError(eInvalidInput);
  }
  if (kind == kTriangles && (list ? listLength : vertexCount) % 3 != 0) throw OdError(eInvalidInput);
  // Covers transforms that were set without a recompute.
  if (!m_inputValid) refreshInput();

  const OdInt32 projection = m_settings.projection;
  const ProjectionTraits t = traitsOf(projection);

  // One walk does for projections without a seam, for a vertex list, which counts as a single
  // face, and for a shell without a list, where the face borders are unknown.
  if (!t.faceByFace || kind == kVertexList || (kind == kShell && !list)) {
    Walker w = kind == kShell && list ? Walker(Walker::kShell, listLength, vertices, outputs, list)
               : list                 ? Walker(Walker::kPoly, listLength, vertices, outputs, list)
                                      : Walker(Walker::kSimple, vertexCount, vertices, outputs, nullptr);
    pass(w, t, projection, normal, faceNormals, vertexNormals);
    return;
  }
  const OdGeVector3d* face = faceNormals;
  if (kind == kShell) {
    // Each face, hole or not, becomes a polygon walk of its own so that its seam is judged alone.
    // An empty face moves the face normal on too, matching the shell walker.
    for (OdInt32 i = 0; i < listLength;) {
      const OdInt32 size = std::abs(list[i]);
      Walker w(Walker::kPoly, size, vertices, outputs, list + i + 1);
      pass(w, t, projection, normal, face, vertexNormals);
      i += size + 1;
      if (face) ++face;
    }
    return;
  }
  if (list) {
    for (OdInt32 i = 0; i < listLength; i += 3) {
      Walker w(Walker::kTri, 3, vertices, outputs, list + i);
      // vertexNormals is passed without an offset because the list holds indices into the full
      // arrays.
      pass(w, t, projection, normal, face, vertexNormals);
      if (face) ++face;
    }
    return;
  }
  for (OdInt32 i = 0; i < vertexCount; i += 3) {
    Walker w(Walker::kSimple, 3, vertices + i, outputs + i, nullptr);
    // Without a list each walk counts from 0, so vertices, outputs and vertex normals must all be
    // shifted by i together.
    pass(w, t, projection, normal, face, vertexNormals ? vertexNormals + i : nullptr);
    if (face) ++face;
  }
}

// ---------------------------------------------------------------------------------------------
// Items

OdGiMapperItemEntryPtr newEntry() {
  if (!OdGiMapperItemEntry::desc()) throw OdError(eNotInitializedYet);
  return OdGiMapperItemEntryPtr(OdGiMapperItemEntry::desc()->createInstance());
}

// Numbers must match exactly, while the transforms may differ within the default tolerance.
bool sameSettings(const OdGiMapperSettings& a, const OdGiMapperSettings& b) {
  return a.projection == b.projection && a.uTiling == b.uTiling && a.vTiling == b.vTiling &&
         a.autoTransform == b.autoTransform && a.transform.isEqualTo(b.transform, geDefaultTolerance);
}

// Sets one channel's entry from the traits; releases it when the channel is not in use.
void setChannel(OdGiMapperItemEntryPtr& entry, OdUInt32 bit, const OdGiMapperSettings* entity,
                const OdGiMaterialTraitsData& traits, const OdGeMatrix3d* model) {
  const OdGiMaterialMapData* map = traits.mapOf(bit);
  // Having a map is not enough; the channel's flag must be on as well. Releasing the entry is how
  // the rest of the code sees a channel as unused.
  if (!map || !(traits.channelFlags & bit)) {
    entry = nullptr;
    return;
  }
  // An existing entry is changed in place, so holders of its pointer see the new settings. It also
  // keeps its former fit matrix when no model is given.
  if (entry.isNull()) entry = newEntry();
  if (entity && model)
    entry->setMappersWithModel(*entity, map->mapper, *model);
  else if (entity)
    entry->setMappers(*entity, map->mapper);
  else if (model)
    entry->setMaterialMapperWithModel(map->mapper, *model);
  else
    entry->setMaterialMapper(map->mapper);
  entry->recomputeTransforms();
}

class OdGiMapperItemImpl : public OdGiMapperItem {
 public:
  void copyContentsFrom(const OdRxObject* source) override {
    const auto* from = sameClass<OdGiMapperItemImpl>(source, this);
    if (!from) throw OdError(eNotApplicable);
    // The entry is cloned, not shared, so later changes to one item do not reach the other.
    m_entry = from->m_entry.get() ? OdGiMapperItemEntryPtr(from->m_entry->cloneObject()) : OdGiMapperItemEntryPtr();
    m_hasEntity = from->m_hasEntity, m_entity = from->m_entity, m_key = from->m_key, m_model = from->m_model;
  }
  // Leaves the key, entity and model record alone, so isSameMapping still answers for the last
  // setMappingWithKey.
  void setMapping(const OdGiMapperSettings* entity, const OdGiMaterialTraitsData& traits,
                  const OdGeMatrix3d* model) override {
    setChannel(m_entry, OdGiMaterialTraitsData::kDiffuse, entity, traits, model);
  }
  OdGiMapperItemEntryPtr diffuseMapperEntry() const override { return m_entry; }
  // Also records the inputs, so that a caller can ask isSameMapping before setting the same thing
  // again.
  void setMappingWithKey(const OdGiMapperSettings* entity, const OdGiMaterialTraitsData& traits,
                         const OdGeMatrix3d* model, OdInt32 key) override {
    setMapping(entity, traits, model);
    m_hasEntity = entity != nullptr;
    if (entity) m_entity = *entity;
    m_key = key;
    m_model = model ? *model : OdGeMatrix3d();
  }
  void setModelMatrix(const OdGeMatrix3d& m, bool recompute) override {
    // When the entry does not fit to the model the matrix is ignored altogether, and m_model keeps
    // its old value too.
    if (m_entry.isNull() || !m_entry->fitsToModel()) return;
    m_entry->setModelFitTransform(m);
    if (recompute) m_entry->recomputeTransforms();
    m_model = m;
  }
  void setObjectExtents(const OdGeExtents3d& e, bool recompute) override {
    if (m_entry.isNull() || !m_entry->fitsToObject()) return;
    m_entry->setObjectFitFromExtents(e);
    if (recompute) m_entry->recomputeTransforms();
    // The recorded matrix is shared by both kinds of fit, so isSameModelMatrix compares with the
    // object fit after this.
    m_model = m_entry->objectFitTransform();
  }
  void setObjectPoints(OdInt32 count, const OdGePoint3d* points, bool recompute) override {
    if (m_entry.isNull() || !m_entry->fitsToObject()) return;
    m_entry->setObjectFitFromPoints(count, points);
    if (recompute) m_entry->recomputeTransforms();
    m_model = m_entry->objectFitTransform();
  }
  void setObjectMatrix(const OdGeMatrix3d& m, bool recompute) override {
    if (m_entry.isNull() || !m_entry->fitsToObject()) return;
    m_entry->setObjectFitTransform(m);
    if (recompute) m_entry->recomputeTransforms();
    m_model = m;
  }
  // Works without recompute as well, since the entry marks its input matrix stale and mapPrimitive
  // rebuilds it.
  void setVertexTransform(const OdGeMatrix3d& m, bool recompute) override {
    if (m_entry.isNull()) return;
    m_entry->setVertexTransform(m);
    if (recompute) m_entry->recomputeTransforms();
  }
  bool isSameModelMatrix(const OdGeMatrix3d& m) const override { return m_model.isEqualTo(m, geDefaultTolerance); }
  // A null model means "do not compare the model", not "had no model". The entity is compared by
  // presence first, because m_entity keeps old contents when there was none.
  bool isSameMapping(const OdGiMapperSettings* entity, OdInt32 key, const OdGeMatrix3d* model,
                     bool compareEntity) const override {
    if (key != m_key) return false;
    if (compareEntity) {
      if ((entity != nullptr) != m_hasEntity) return false;
      if (entity && !sameSettings(*entity, m_entity)) return false;
    }
    return !model || isSameModelMatrix(*model);
  }
  // An unused channel answers true here but false in the queries below, so that it does not spoil
  // the render item's test that the channels in use have an entity mapper.
  bool hasEntityMapper() const override { return m_entry.isNull() || m_entry->hasEntityMapper(); }
  bool fitsToObject() const override { return m_entry.get() && m_entry->fitsToObject(); }
  bool fitsToModel() const override { return m_entry.get() && m_entry->fitsToModel(); }
  bool dependsOnObject() const override { return m_entry.get() && m_entry->dependsOnObject(); }
  bool acceptsObjectExtents() const override { return m_entry.get() && m_entry->acceptsObjectExtents(); }
  void setObjectOffsetFromExtents(const OdGeExtents3d& e) override {
    if (acceptsObjectExtents()) m_entry->setObjectOffsetFromExtents(e);
  }
  void setObjectOffsetFromPoints(OdInt32 count, const OdGePoint3d* points) override {
    if (acceptsObjectExtents()) m_entry->setObjectOffsetFromPoints(count, points);
  }
  void setObjectTransform(const OdGeMatrix3d& m, bool onlyWhenAccepted) override {
    // Forcing it on a fitting entry lasts only until the next recomputeTransforms, which derives
    // the object matrix anew.
    if (m_entry.get() && (!onlyWhenAccepted || m_entry->acceptsObjectExtents())) m_entry->setObjectTransform(m);
  }

 private:
  OdGiMapperItemEntryPtr m_entry;
  bool m_hasEntity = false;
  OdGiMapperSettings m_entity;
  OdInt32 m_key = 0;
  OdGeMatrix3d m_model;
};

// Indexed by Channel, so the order must follow that enum. Diffuse is absent because m_diffuse
// handles it.
constexpr OdUInt32 kChannelBits[OdGiMapperRenderItem::kChannelCount] = {
    OdGiMaterialTraitsData::kSpecular, OdGiMaterialTraitsData::kReflection, OdGiMaterialTraitsData::kOpacity,
    OdGiMaterialTraitsData::kBump,     OdGiMaterialTraitsData::kRefraction, OdGiMaterialTraitsData::kNormalMap};

class OdGiMapperRenderItemImpl : public OdGiMapperRenderItem {
 public:
  // m_diffuse exists from construction on, which is why the methods use it without a null test.
  // OdGiMapperItem must be registered before the first render item is created.
  OdGiMapperRenderItemImpl() {
    if (!OdGiMapperItem::desc()) throw OdError(eNotInitializedYet);
    m_diffuse = OdGiMapperItemPtr(OdGiMapperItem::desc()->createInstance());
  }
  void copyContentsFrom(const OdRxObject* source) override {
    const auto* from = sameClass<OdGiMapperRenderItemImpl>(source, this);
    if (!from) throw OdError(eNotApplicable);
    m_diffuse = OdGiMapperItemPtr(from->m_diffuse->cloneObject());
    for (int c = 0; c < kChannelCount; ++c)
      m_channels[c] = from->m_channels[c].get() ? OdGiMapperItemEntryPtr(from->m_channels[c]->cloneObject())
                                                : OdGiMapperItemEntryPtr();
  }
  // Touches the diffuse channel only; setMappingWithKey and setChannelMapping reach the others.
  void setMapping(const OdGiMapperSettings* e, const OdGiMaterialTraitsData& t, const OdGeMatrix3d* m) override {
    m_diffuse->setMapping(e, t, m);
  }
  OdGiMapperItemEntryPtr diffuseMapperEntry() const override { return m_diffuse->diffuseMapperEntry(); }
  void setMappingWithKey(const OdGiMapperSettings* e, const OdGiMaterialTraitsData& t, const OdGeMatrix3d* m,
                         OdInt32 key) override {
    m_diffuse->setMappingWithKey(e, t, m, key);
    for (int c = 0; c < kChannelCount; ++c) setChannelMapping(Channel(c), e, t, m);
  }
  void setChannelMapping(Channel c, const OdGiMapperSettings* e, const OdGiMaterialTraitsData& t,
                         const OdGeMatrix3d* m) override {
    // The enum can carry a number outside the array, so it is tested before it indexes.
    if (c < 0 || c >= kChannelCount) throw OdError_InvalidIndex();
    setChannel(m_channels[c], kChannelBits[c], e, t, m);
  }
  OdGiMapperItemEntryPtr channelMapperEntry(Channel c) const override {
    if (c < 0 || c >= kChannelCount) throw OdError_InvalidIndex();
    return m_channels[c];
  }
  // The diffuse item makes its own fitsToModel test; the channels are bare entries and are tested
  // here. The same split runs through the setters below.
  void setModelMatrix(const OdGeMatrix3d& m, bool recompute) override {
    m_diffuse->setModelMatrix(m, recompute);
    for (auto& e : m_channels)
      if (e.get() && e->fitsToModel()) {
        e->setModelFitTransform(m);
        if (recompute) e->recomputeTransforms();
      }
  }
  template <class Apply>
  void eachFittingObject(bool recompute, Apply apply) {
    for (auto& e : m_channels)
      if (e.get() && e->fitsToObject()) {
        apply(*e);
        if (recompute) e->recomputeTransforms();
      }
  }
  void setObjectExtents(const OdGeExtents3d& x, bool r) override {
    m_diffuse->setObjectExtents(x, r);
    eachFittingObject(r, [&](OdGiMapperItemEntry& e) { e.setObjectFitFromExtents(x); });
  }
  void setObjectPoints(OdInt32 n, const OdGePoint3d* p, bool r) override {
    m_diffuse->setObjectPoints(n, p, r);
    eachFittingObject(r, [&](OdGiMapperItemEntry& e) { e.setObjectFitFromPoints(n, p); });
  }
  void setObjectMatrix(const OdGeMatrix3d& m, bool r) override {
    m_diffuse->setObjectMatrix(m, r);
    eachFittingObject(r, [&](OdGiMapperItemEntry& e) { e.setObjectFitTransform(m); });
  }
  void setVertexTransform(const OdGeMatrix3d& m, bool r) override {
    m_diffuse->setVertexTransform(m, r);
    for (auto& e : m_channels)
      if (e.get()) {
        e->setVertexTransform(m);
        if (r) e->recomputeTransforms();
      }
  }
  // The record lives in the diffuse item alone, so this and isSameMapping speak for the whole only
  // after setMappingWithKey, which sets all the channels from the same inputs.
  bool isSameModelMatrix(const OdGeMatrix3d& m) const override { return m_diffuse->isSameModelMatrix(m); }
  bool isSameMapping(const OdGiMapperSettings* e, OdInt32 k, const OdGeMatrix3d* m, bool c) const override {
    return m_diffuse->isSameMapping(e, k, m, c);
  }
  // An "all of them" question, unlike the ones below: a single used channel without an entity
  // mapper makes it false.
  bool hasEntityMapper() const override {
    if (!m_diffuse->hasEntityMapper()) return false;
    for (const auto& e : m_channels)
      if (e.get() && !e->hasEntityMapper()) return false;
    return true;
  }
  template <class Ask>
  bool any(bool diffuse, Ask ask) const {
    if (diffuse) return true;
    for (const auto& e : m_channels)
      if (e.get() && ask(*e)) return true;
    return false;
  }
  bool fitsToObject() const override {
    return any(m_diffuse->fitsToObject(), [](const OdGiMapperItemEntry& e) { return e.fitsToObject(); });
  }
  bool fitsToModel() const override {
    return any(m_diffuse->fitsToModel(), [](const OdGiMapperItemEntry& e) { return e.fitsToModel(); });
  }
  bool dependsOnObject() const override {
    return any(m_diffuse->dependsOnObject(), [](const OdGiMapperItemEntry& e) { return e.dependsOnObject(); });
  }
  bool acceptsObjectExtents() const override {
    return any(m_diffuse->acceptsObjectExtents(),
               [](const OdGiMapperItemEntry& e) { return e.acceptsObjectExtents(); });
  }
  void setObjectOffsetFromExtents(const OdGeExtents3d& x) override {
    m_diffuse->setObjectOffsetFromExtents(x);
    for (auto& e : m_channels)
      if (e.get() && e->acceptsObjectExtents()) e->setObjectOffsetFromExtents(x);
  }
  void setObjectOffsetFromPoints(OdInt32 n, const OdGePoint3d* p) override {
    m_diffuse->setObjectOffsetFromPoints(n, p);
    for (auto& e : m_channels)
      if (e.get() && e->acceptsObjectExtents()) e->setObjectOffsetFromPoints(n, p);
  }
  void setObjectTransform(const OdGeMatrix3d& m, bool onlyAccepted) override {
    m_diffuse->setObjectTransform(m, onlyAccepted);
    for (auto& e : m_channels)
      if (e.get() && (!onlyAccepted || e->acceptsObjectExtents())) e->setObjectTransform(m);
  }

 private:
  OdGiMapperItemPtr m_diffuse;
  // A null pointer marks a channel that is not in use.
  OdGiMapperItemEntryPtr m_channels[kChannelCount];
};

template <class Impl, class Interface>
OdRxObjectPtr constructMapperObject() {
  return OdRxObjectPtr(OdRxObjectImpl<Impl, Interface>::createObject());
}

}  // namespace

// The constructor names sit in parentheses because the comma between their template arguments
// would otherwise split the macro argument. The render item is registered under OdGiMapperItem but
// has a descriptor of its own, so copying between the two is refused by sameClass.
ODRX_DEFINE_MEMBERS(OdGiMapperItemEntry, OdRxObject, OD_T("OdGiMapperItemEntry"),
                    (constructMapperObject<OdGiMapperItemEntryImpl, OdGiMapperItemEntry>), 0, 0, 0, OD_T(""), OD_T(""),
                    0)
ODRX_DEFINE_MEMBERS(OdGiMapperItem, OdRxObject, OD_T("OdGiMapperItem"),
                    (constructMapperObject<OdGiMapperItemImpl, OdGiMapperItem>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMapperRenderItem, OdGiMapperItem, OD_T("OdGiMapperRenderItem"),
                    (constructMapperObject<OdGiMapperRenderItemImpl, OdGiMapperRenderItem>), 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
