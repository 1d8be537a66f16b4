/*
 * Wraps the records of a body's boundary model in small face, edge, vertex and loop objects that
 * answer geometry, colour and path queries. bindToPath attaches an object to a record found by
 * kind and index, and the accessors then cast that record to the type they need before asking it
 * anything. Vertices and faces reached from an edge or a loop take over the same shared id path.
 * Using an unbound object, or one bound to a record of the wrong type, throws an OdError carrying
 * a BREP code, while several queries report ordinary failures by an int code or false.
 */
#include "modeler/brep/OdBrEntity.h"

#include "modeler/OdModelerGeometryImpl.h"

#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

namespace {

// Carries the BREP code inside an OdError. Handlers that look only at the result code see
// eInvalidInput whatever the BREP code was; the number itself appears in the text and through
// brCode.
class OdBrErrorContext : public OdErrorContext {
 public:
  explicit OdBrErrorContext(int code) : m_code(code) {}
  OdString errorText() const override {
    OdString text;
    text.printFormatted(OD_T("BREP error %d"), m_code);
    return text;
  }
  OdResult resultCode() const override { return eInvalidInput; }
  int brCode() const { return m_code; }

 private:
  int m_code;
};

// Colour words as the database stores them: method in the top byte.
constexpr OdUInt32 kRawIndexMethod = 0xC3000000u;

// 256 (by layer) and 0 (by block) have methods of their own and carry no index; 7 becomes
// 0xC3000007. Callers keep the index at 256 or below.
OdUInt32 rawFromIndex(OdUInt16 index) {
  if (index == 256) return 0xC0000000u;
  if (index == 0) return 0xC1000000u;
  return kRawIndexMethod | index;
}

}  // namespace

OdError OdBrException(int brCode) {
  return OdError(OdSmartPtr<OdErrorContext>(OdRxObjectImpl<OdBrErrorContext>::createObject(brCode)));
}

OdIBrFile* brepInterfaceOf(const OdBrBrep& brep) {
  // Only this modeler's bodies have a model to walk.
  const OdModelerGeometryNRImpl* body = dynamic_cast<const OdModelerGeometryNRImpl*>(brep.model());
  return body ? body->brepFile() : nullptr;
}

// Reads the transform of the first body alone. False means there is no body or it has no
// transform; a brep without a model of this modeler throws instead.
bool brepBodyTransform(const OdBrBrep& brep, OdGeMatrix3d& matrix) {
  OdIBrFile* file = brepInterfaceOf(brep);
  if (!file) throw OdBrException(kBrErrorUninitialised);
  OdIBrBrep* cursor = nullptr;
  OdIBrBrep* body = file->nextBody(nullptr, cursor);
  return body && body->getTransformation(matrix);
}

OdIBrEntity* OdBrEntity::requireRecord() const {
  if (!m_record) throw OdBrException(kBrErrorUninitialised);
  return m_record;
}

bool OdBrEntity::sameElementAs(const OdBrEntity& other) const {
  // Two unbound objects count as equal, and an unbound one differs from any bound one. The record
  // is asked only when both exist.
  if (!m_record || !other.m_record) return !m_record && !other.m_record;
  return m_record->isSameAs(other.m_record);
}

int OdBrEntity::bindToPath(const OdBrBrep& brep, const OdBrSubentPath& path) {
  m_path = std::make_shared<const OdArray<OdDbObjectId>>(path.ids);
  OdIBrFile* file = brepInterfaceOf(brep);
  // Kind 0 binds to the whole file. For a body of another modeler that file is null: the call
  // still returns 0, and the first accessor that needs the record throws.
  if (path.kind == 0) {
    m_record = file;
    return 0;
  }
  if (path.kind < 1 || path.kind > 3 || !file) return kBrErrorWrongSubentityKind;
  OdIBrEntity* found = file->recordBySubentityId(path.kind, path.index);
  if (!found) return kBrErrorWrongSubentityKind;
  m_record = found;
  return 0;
}

OdIBrFace* OdBrFace::faceRecord() const {
  OdIBrFace* face = dynamic_cast<OdIBrFace*>(requireRecord());
  if (!face) throw OdBrException(kBrErrorWrongKind);
  return face;
}

OdGeSurface* OdBrFace::surfaceCopy() const { return faceRecord()->surfaceAsGe(); }

// The caller's kind is written only when the record knows its surface kind.
int OdBrFace::surfaceKindCode(int& kind) const {
  int found = 0;
  if (!faceRecord()->surfaceKind(found)) return kBrErrorWrongKind;
  kind = found;
  return 0;
}

bool OdBrFace::agreesWithSurface() const { return faceRecord()->orientationAgreesWithSurface(); }

int OdBrFace::fillSurface(OdGeSurface& surface) const {
  // surfaceCopy hands over a new object, so it is owned here and freed on every return.
  std::unique_ptr<OdGeSurface> own(surfaceCopy());
  // Planes and cones come bounded by the face's ranges: the caller's object takes the surface.
  if (own && own->type() == OdGe::kExternalBoundedSurface && surface.type() != OdGe::kExternalBoundedSurface) {
    // getBaseSurface is given a null pointer to fill, and reset then swaps the bounded wrapper for
    // that base. A base that comes back null is caught by the check below.
    OdGeSurface* base = nullptr;
    static_cast<const OdGeExternalBoundedSurface&>(*own).getBaseSurface(base);
    own.reset(base);
  }
  // A surface of another kind would leave the caller's object of one class holding another.
  if (!own || own->type() != surface.type()) return kBrErrorWrongKind;
  // Assigns through the common base class, which is why the types had to match first.
  static_cast<OdGeEntity3d&>(surface) = *own;
  return 0;
}

// A true colour wins over an index. An index above 256 is treated as no colour, and rawColor is
// then left alone.
bool OdBrFace::fetchColor(OdUInt32& rawColor) const {
  OdIBrFace* face = faceRecord();
  uint32_t color = 0;
  if (face->faceTrueColor(color)) {
    rawColor = color;
    return true;
  }
  uint16_t index = 0;
  if (face->faceColorIndex(index) && index <= 256) {
    rawColor = rawFromIndex(index);
    return true;
  }
  return false;
}

bool OdBrFace::fetchMaterial(OdUInt64& material) const {
  uint64_t id = 0;
  if (!faceRecord()->faceMaterial(id)) return false;
  material = id;
  return true;
}

bool OdBrFace::fetchMaterialMapping(OdGeMatrix3d& mapping, OdInt32& projection, OdInt32& tiling,
                                    OdInt32& autoTransform) const {
  double entries[16] = {};
  uint8_t a = 0, b = 0, c = 0;
  if (!faceRecord()->faceMaterialMapping(entries, a, b, c)) return false;
  // The 16 entries are stored row by row: entry 7 goes to row 1, column 3.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) mapping(row, column) = entries[4 * row + column];
  projection = a;
  tiling = b;
  autoTransform = c;
  return true;
}

OdGePoint3d OdBrVertex::position() const {
  OdIBrVertex* vertex = dynamic_cast<OdIBrVertex*>(requireRecord());
  OdGePoint3d point;
  if (!vertex || !vertex->point(point)) throw OdBrException(kBrErrorWrongKind);
  return point;
}

OdIBrEdge* OdBrEdge::edgeRecord() const {
  OdIBrEdge* edge = dynamic_cast<OdIBrEdge*>(requireRecord());
  if (!edge) throw OdBrException(kBrErrorWrongKind);
  return edge;
}

OdGeCurve3d* OdBrEdge::curveCopy() const { return edgeRecord()->curveAsGe(); }

// Translates the record's curve numbers into geometry kinds. A number without a case is reported
// as an external curve, not as an error.
int OdBrEdge::curveKindCode() const {
  switch (edgeRecord()->curveKind()) {
    case 23: return OdGe::kLineSeg3d;
    case 17: return OdGe::kEllipArc3d;
    case 42: return OdGe::kNurbCurve3d;
    default: return OdGe::kExternalCurve3d;
  }
}

bool OdBrEdge::runsAlongCurve() const { return edgeRecord()->orientationAgreesWithCurve(); }

bool OdBrEdge::startVertex(OdBrVertex& vertex) const {
  OdIBrVertex* found = edgeRecord()->startVertex();
  if (!found) return false;
  // The vertex shares this edge's path, so it belongs to the same chain of ids.
  vertex = OdBrVertex(found, m_path);
  return true;
}

bool OdBrEdge::endVertex(OdBrVertex& vertex) const {
  OdIBrVertex* found = edgeRecord()->endVertex();
  if (!found) return false;
  vertex = OdBrVertex(found, m_path);
  return true;
}

bool OdBrEdge::fetchColor(OdUInt32& rawColor) const {
  OdIBrEdge* edge = edgeRecord();
  const bool hasTrue = edge->hasColor(2);
  // hasColor(2) stands for a true colour and hasColor(1) for an index. The true colour is also
  // tried when neither is reported; an edge reporting just an index goes straight to the index
  // below.
  if (hasTrue || !edge->hasColor(1)) {
    uint32_t color = 0;
    if (edge->edgeTrueColor(color)) {
      rawColor = color;
      return true;
    }
    // The reported true colour could not be read and no index is reported, so there is nothing to
    // fall back on.
    if (hasTrue && !edge->hasColor(1)) return false;
  }
  uint16_t index = 0;
  if (edge->edgeColorIndex(index) && index <= 256) {
    rawColor = rawFromIndex(index);
    return true;
  }
  return false;
}

int OdBrEdge::subentityPathOf(OdBrSubentPath& path) const {
  // A path needs the ids of the entities that lead to the edge, so an edge bound without them
  // cannot give one. The caller's path is filled only after the record has supplied its kind and
  // index.
  if (!m_record || !m_path || m_path->empty()) return kBrErrorWrongKind;
  int32_t kind = 0;
  int32_t index = 0;
  if (m_record->subentityId(kind, index) != 0) return kBrErrorNoSubentityIndex;
  path.ids = *m_path;
  path.kind = kind;
  path.index = index;
  return 0;
}

OdIBrLoop* OdBrLoop::loopRecord() const {
  OdIBrLoop* loop = dynamic_cast<OdIBrLoop*>(requireRecord());
  if (!loop) throw OdBrException(kBrErrorWrongKind);
  return loop;
}

void OdBrLoop::owningFace(OdBrFace& face) const { face = OdBrFace(loopRecord()->face(), m_path); }
