/*
 * Holds the boundary model's records, from body, lump, shell and face down to loop, coedge, edge,
 * vertex and point, with wires and tolerant variants beside them. A record's readFrom takes its
 * fields in stream order, resolveReferences turns stored indices into records, and writeTo emits
 * the same order under the same version gates. Containers point to a first child, children are
 * chained by next pointers, and constructors and setters fill the links back to the owner. Coedges
 * sit in two rings, one around their loop and one of partners around their edge. The next...
 * methods step through these structures with a caller-held cursor, and walkLimit bounds the walks.
 */
#include "acis/topology/Topology.h"

#include "acis/attrib/ColorAttribs.h"
#include "acis/file/File.h"
#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/topology/Transform.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"

namespace ACIS {

namespace {

// Walks along chains stop after as many steps as the model has records: a cycle in hostile data
// does not hold them.
size_t walkLimit(const ENTITY* entity) {
  const File* file = entity ? entity->owningFile() : nullptr;
  // A chain that meets each record once takes at most recordCount steps, so one more proves a
  // repeat: 5 records give a limit of 6. An entity without a file has no count to go by and gets
  // 1048576.
  return file ? static_cast<size_t>(file->recordCount()) + 1 : size_t(1) << 20;
}

// The entity is dereferenced without a test, unlike in walkLimit, so callers pass this. A record
// that belongs to no file yields null.
OdIBrFile* fileInterface(const ENTITY* entity) {
  File* file = entity->owningFile();
  return file ? static_cast<OdIBrFile*>(file) : nullptr;
}

}  // namespace

// ---- coloured entities

bool ColoredEntity::colorIndex(uint16_t& index) const {
  // The output is written only when an attribute is found, so on false the caller's value stands.
  // trueColor and rgbColor keep the same rule.
  if (Adesk_attached_color* a = findColorIndexAttrib(firstAttribute())) {
    index = a->colorIndex;
    return true;
  }
  return false;
}

bool ColoredEntity::trueColor(uint32_t& color) const {
  if (Adesk_attached_truecolor* a = findTrueColorAttrib(firstAttribute())) {
    color = a->trueColor;
    return true;
  }
  return false;
}

bool ColoredEntity::rgbColor(double& red, double& green, double& blue) const {
  if (AttribST_attached_rgb_color* a = findRgbColorAttrib(firstAttribute())) {
    a->rgbValues(red, green, blue);
    return true;
  }
  return false;
}

// The kinds argument is a bit mask, and one attribute whose kind shares a bit with it is enough
// for true.
bool ColoredEntity::hasColor(int kinds) const {
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  for (Attrib* a = findColorAttrib(firstAttribute()); a; a = findColorAttrib(a->next())) {
    // The attribute walks raise on a chain that is too long, whereas the walks over lumps, loops
    // and coedges just stop.
    if (++steps > limit) raise(ABError::kInconsistent);
    if (colorKindOf(a) & kinds) return true;
  }
  return false;
}

// Deletes the colour attributes whose kind is in the mask, duplicates included, and tells whether
// there were any.
bool ColoredEntity::dropColor(int kinds) {
  bool dropped = false;
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  Attrib* a = findColorAttrib(firstAttribute());
  while (a) {
    if (++steps > limit) raise(ABError::kInconsistent);
    // The successor is fetched before the delete, because the walk must not read the chain through
    // an attribute that has just been removed.
    Attrib* following = a->next();
    if (colorKindOf(a) & kinds) {
      deleteAttribute(a);
      dropped = true;
    }
    a = findColorAttrib(following);
  }
  return dropped;
}

// Rewrites the first attribute of each requested kind in place and adds the kinds that were not
// found. The result tells whether an attribute was deleted, not whether a colour was set. For
// example, with index and true colour requested, dropOthers on and a chain of index, index, RGB,
// the first index is updated, the second index and the RGB are deleted, a true colour is added and
// the answer is true.
bool ColoredEntity::setColor(uint32_t trueColor, uint16_t colorIndex, bool dropOthers, bool keep, int kinds) {
  // With keep, an existing index or true colour leaves the entity untouched. An RGB attribute
  // alone does not count as a colour to keep.
  if (keep && hasColor(colorKindIndex | colorKindTrueColor)) return false;
  bool doneIndex = false, doneTrue = false, doneRgb = false, deleted = false;
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  Attrib* a = findColorAttrib(firstAttribute());
  while (a) {
    if (++steps > limit) raise(ABError::kInconsistent);
    Attrib* following = a->next();
    const int kind = colorKindOf(a);
    // The done flags let just the first attribute of a kind match. A second one falls through to
    // the last branch and goes if dropOthers is set, else it stays with its old value.
    if ((kinds & colorKindIndex) && !doneIndex && kind == colorKindIndex) {
      static_cast<Adesk_attached_color*>(a)->colorIndex = colorIndex;
      doneIndex = true;
    } else if ((kinds & colorKindTrueColor) && !doneTrue && kind == colorKindTrueColor) {
      static_cast<Adesk_attached_truecolor*>(a)->trueColor = trueColor;
      doneTrue = true;
    } else if ((kinds & colorKindRgb) && !doneRgb && kind == colorKindRgb) {
      // The RGB attribute takes its value from the packed trueColor argument, as there is no
      // separate parameter for it.
      static_cast<AttribST_attached_rgb_color*>(a)->setPackedColor(trueColor);
      doneRgb = true;
    } else if (dropOthers) {
      deleteAttribute(a);
      deleted = true;
    }
    a = findColorAttrib(following);
  }
  // Missing attributes are added after the walk has ended, so the walk cannot meet them and, with
  // dropOthers, delete them.
  if ((kinds & colorKindIndex) && !doneIndex) addAttrib(new Adesk_attached_color(m_file, colorIndex));
  if ((kinds & colorKindTrueColor) && !doneTrue) addAttrib(new Adesk_attached_truecolor(m_file, trueColor));
  if ((kinds & colorKindRgb) && !doneRgb) addAttrib(new AttribST_attached_rgb_color(m_file, trueColor));
  return deleted;
}

// ---- body

AUXStreamIn& Body::readFrom(AUXStreamIn& in) {
  // The base class part comes first in the stream, then the pointers by position. A change of
  // order here has to be made in writeTo too, or written models can't be read back.
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_firstLump);
  in.readPointer(m_firstWire);
  return in.readPointer(m_transform);
}

AUXStreamOut& Body::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_firstLump);
  out.writePointer(m_firstWire);
  return out.writePointer(m_transform);
}

void Body::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_firstLump, collect);
  resolve(m_firstWire, collect);
  resolve(m_transform, collect);
}

Lump* Body::firstLump() const { return m_firstLump.as<Lump>(); }
Wire* Body::firstWire() const { return m_firstWire.as<Wire>(); }
Transform* Body::transform() const { return m_transform.as<Transform>(); }
void Body::setFirstWire(Wire* wire) { m_firstWire.set(wire); }
void Body::setTransformRecord(Transform* transform) { m_transform.set(transform); }
void Body::setFirstLump(Lump* lump) { m_firstLump.set(lump); }

void Body::setTransform(const OdGeMatrix3d& matrix) {
  // An existing transform record is kept and handed the matrix, so pointers to that record stay
  // good. A new record is made only for a body that has none.
  if (Transform* t = transform()) {
    t->transformBy(matrix);
    return;
  }
  TransformData data;
  data.setFromMatrix(matrix);
  m_transform.set(new Transform(m_file, data));
}

// Builds the chain from the bottom up: the constructors of Face, Shell and Lump each set the back
// pointer of the child they are given, and setBody closes the last link. The loop must not have a
// face yet, since Loop::setFace raises on a second one.
void Body::addPlanarFace(Loop* loop, const OdGePlane& plane) {
  Plane* surface = Plane::fromGePlane(m_file, plane);
  Face* face = new Face(loop, surface);
  Shell* shell = new Shell(m_file, face);
  Lump* lump = new Lump(m_file, shell);
  lump->setBody(this);
  m_firstLump.set(lump);
}

// True when every lump has exactly one shell and that shell exactly one face, which is planar. A
// body without lumps is no region, and a lump chain that is too long answers false instead of
// raising.
bool Body::isPlanarRegion() const {
  Lump* lump = firstLump();
  if (!lump) return false;
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  for (; lump; lump = lump->nextLump()) {
    if (++steps > limit) return false;
    Shell* shell = lump->firstShell();
    if (!shell || shell->nextShell()) return false;
    Face* face = shell->firstFace();
    if (!face || face->nextFace() || !face->isPlanar()) return false;
  }
  return true;
}

OdIBrFile* Body::brepFile() const { return fileInterface(this); }

bool Body::getTransformation(OdGeMatrix3d& matrix) const {
  Transform* t = transform();
  // Without a transform record the matrix is left as the caller passed it, so the result must be
  // checked before it is used.
  if (!t) return false;
  t->effectiveMatrix(matrix);
  return true;
}

// ---- lump

Lump::Lump(File* file, Shell* shell) : ENTITYPatTemplate(file) {
  m_firstShell.set(shell);
  // Both directions of the link are set together; Shell's constructor does the same for its first
  // face. Only the shell passed in gets its owner here, not others chained behind it.
  if (shell) shell->setLump(this);
}

AUXStreamIn& Lump::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_nextLump);
  in.readPointer(m_firstShell);
  return in.readPointer(m_body);
}

AUXStreamOut& Lump::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_nextLump);
  out.writePointer(m_firstShell);
  return out.writePointer(m_body);
}

void Lump::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_nextLump, collect);
  resolve(m_firstShell, collect);
  resolve(m_body, collect);
}

Shell* Lump::firstShell() const { return m_firstShell.as<Shell>(); }
OdIBrFile* Lump::brepFile() const { return fileInterface(this); }

// The chain-walk protocol: the successor of the cursor (or of first), else the head.
template <class Record, class Interface, class Next>
Interface* chainStep(Record* head, Interface* first, Interface*& cursor, Next next) {
  // A null first starts afresh at the head, whatever the cursor holds. For a chain A, B, C the
  // calls give A, then B, then C, then A again, so a caller knows the end by the head coming back,
  // not by null. Null comes back only for an empty chain.
  if (first) {
    // The cursor arrives as an interface pointer. If it is not a Record the cast gives null, and
    // the walk goes back to the head.
    Record* current = dynamic_cast<Record*>(cursor ? cursor : first);
    if (current) {
      if (Record* successor = next(current)) {
        cursor = successor;
        return cursor;
      }
    }
  }
  cursor = head;
  return cursor;
}

OdIBrShell* Lump::nextShell(OdIBrShell* first, OdIBrShell*& cursor) {
  return chainStep<Shell, OdIBrShell>(firstShell(), first, cursor, [](Shell* s) { return s->nextShell(); });
}

// ---- shell

Shell::Shell(File* file, Face* face) : ENTITYPatTemplate(file) {
  m_firstFace.set(face);
  if (face) face->setShell(this);
}

AUXStreamIn& Shell::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_nextShell);
  in.readPointer(m_subShell);
  in.readPointer(m_firstFace);
  // Streams before version 107 have no wire pointer here. Fields are found by position alone, so
  // this gate must match the one in writeTo, or the lump pointer would be read from the wrong
  // slot.
  if (in.version() >= 107) in.readPointer(m_firstWire);
  return in.readPointer(m_lump);
}

AUXStreamOut& Shell::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_nextShell);
  out.writePointer(m_subShell);
  out.writePointer(m_firstFace);
  if (out.version() >= 107) out.writePointer(m_firstWire);
  return out.writePointer(m_lump);
}

void Shell::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_nextShell, collect);
  resolve(m_subShell, collect);
  resolve(m_firstFace, collect);
  resolve(m_firstWire, collect);
  resolve(m_lump, collect);
}

Face* Shell::firstFace() const { return m_firstFace.as<Face>(); }
Wire* Shell::firstWire() const { return m_firstWire.as<Wire>(); }
OdIBrFile* Shell::brepFile() const { return fileInterface(this); }
OdIBrComplex* Shell::complex() const { return lump(); }

OdIBrFace* Shell::nextFace(OdIBrFace* first, OdIBrFace*& cursor) {
  return chainStep<Face, OdIBrFace>(firstFace(), first, cursor, [](Face* f) { return f->nextFace(); });
}

// ---- face

Face::Face(Loop* loop, Surface* surface)
    : ColoredEntity(loop      ? loop->owningFile()
                    : surface ? surface->owningFile()
                              : nullptr) {
  m_firstLoop.set(loop);
  m_surface.set(surface);
  // With a true sidedness, writeTo adds a containment logical after it for versions from 105 on.
  m_sidedness.setValue(true);
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  // The whole loop chain is claimed, not just its head. A loop that already has a face makes
  // setFace raise, and the exception leaves the constructor.
  for (Loop* l = loop; l; l = l->nextLoop()) {
    if (++steps > limit) break;
    l->setFace(this);
  }
}

AUXStreamIn& Face::readFrom(AUXStreamIn& in) {
  ColoredEntity::readFrom(in);
  in.readPointer(m_nextFace);
  in.readPointer(m_firstLoop);
  in.readPointer(m_shell);
  in.readPointer(m_subShell);
  in.readPointer(m_surface);
  in.readLogical(m_sense);
  if (in.version() >= 105) {
    in.readLogical(m_sidedness);
    // The containment logical is in the stream only when sidedness is true. It is read to keep the
    // following fields in step and is not stored; writeTo emits false in its slot.
    if (m_sidedness.value()) {
      AUXLogicalContainment containment;
      in.readLogical(containment);
    }
  }
  return in;
}

AUXStreamOut& Face::writeTo(AUXStreamOut& out) {
  ColoredEntity::writeTo(out);
  out.writePointer(m_nextFace);
  out.writePointer(m_firstLoop);
  out.writePointer(m_shell);
  out.writePointer(m_subShell);
  out.writePointer(m_surface);
  out.writeLogical(m_sense);
  if (out.version() >= 105) {
    out.writeLogical(m_sidedness);
    if (m_sidedness.value()) out.writeLogical(AUXLogicalContainment(false));
  }
  return out;
}

void Face::resolveReferences(bool collect) {
  ColoredEntity::resolveReferences(collect);
  resolve(m_nextFace, collect);
  resolve(m_firstLoop, collect);
  resolve(m_shell, collect);
  resolve(m_subShell, collect);
  resolve(m_surface, collect);
}

Loop* Face::firstLoop() const { return m_firstLoop.as<Loop>(); }
Surface* Face::surface() const { return m_surface.as<Surface>(); }
OdIBrFile* Face::brepFile() const { return fileInterface(this); }

int Face::subentityId(int32_t& kind, int32_t& index) const {
  // A subentity index of zero or less means that none was assigned: the result is 121 and the
  // outputs stay untouched. On success the result is 0, with kind 1 for faces, 2 for edges and 3
  // for vertices.
  if (subentityIndex <= 0) return 121;
  kind = 1;
  index = subentityIndex;
  return 0;
}

bool Face::isPlanar() const {
  Surface* s = surface();
  // A face without a surface, or a surface without a definition, counts as not planar, so
  // Body::isPlanarRegion turns it down.
  SurfaceDef* d = s ? s->definition() : nullptr;
  return d && d->geKind() == 25;
}

bool Face::setMaterial(uint64_t materialId) {
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  while (Adesk_material* a = dynamic_cast<Adesk_material*>(firstAttribute())) {
    if (++steps > limit) raise(ABError::kInconsistent);
    deleteAttribute(a);
  }
  addAttrib(new Adesk_material(m_file, materialId));
  return true;
}

bool Face::setMaterialMapping(const OdGeMatrix3d& mapping, uint8_t projection, uint8_t tiling, uint8_t autoTransform) {
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  while (Adesk_MaterialMapper* a = dynamic_cast<Adesk_MaterialMapper*>(firstAttribute())) {
    if (++steps > limit) raise(ABError::kInconsistent);
    deleteAttribute(a);
  }
  addAttrib(new Adesk_MaterialMapper(m_file, projection, tiling, autoTransform, mapping));
  return true;
}

bool Face::faceMaterial(uint64_t& materialId) const {
  if (Adesk_material* a = findAttribOf<Adesk_material>(firstAttribute())) {
    materialId = a->materialId;
    return true;
  }
  return false;
}

bool Face::faceMaterialMapping(double mapping[16], uint8_t& projection, uint8_t& tiling, uint8_t& autoTransform) const {
  Adesk_MaterialMapper* a = findAttribOf<Adesk_MaterialMapper>(firstAttribute());
  if (!a) return false;
  // The matrix is laid out row by row: entry[1][3] lands in mapping[7]. On a false result none of
  // the outputs has been written.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) mapping[i * 4 + j] = a->transform.entry[i][j];
  projection = static_cast<uint8_t>(a->projection);
  tiling = static_cast<uint8_t>(a->tiling);
  autoTransform = static_cast<uint8_t>(a->autoTransform);
  return true;
}

bool Face::surfaceKind(int& kind) const {
  // The kind is preset to 58, so it holds a defined value even when the answer is false. A
  // definition that itself reports 58 counts as a failure too.
  kind = 58;
  Surface* s = surface();
  SurfaceDef* d = s ? s->definition() : nullptr;
  if (!d) return false;
  kind = d->geKind();
  return kind != 58;
}

OdIBrShell* Face::shell() const { return shellRecord(); }

OdIBrLoop* Face::nextLoop(OdIBrLoop* first, OdIBrLoop*& cursor) {
  return chainStep<Loop, OdIBrLoop>(firstLoop(), first, cursor, [](Loop* l) { return l->nextLoop(); });
}

// ---- loop

Loop::Loop(Coedge** coedges, int count)
    : ENTITYPatTemplate(count > 0 && coedges[0] ? coedges[0]->owningFile() : nullptr) {
  // The first coedge supplies the file and anchors the ring, so without it the loop stays empty.
  // Null entries further on are merely skipped.
  if (count <= 0 || !coedges[0]) return;
  m_firstCoedge.set(coedges[0]);
  // The loop has to be set on the first coedge before the others go in, because insertAfter copies
  // the loop pointer from its predecessor. A new coedge is a ring of its own, so A, B, C grow as
  // A-A, then A-B-A, then A-B-C-A.
  coedges[0]->setLoop(this);
  Coedge* last = coedges[0];
  for (int i = 1; i < count; ++i) {
    if (!coedges[i]) continue;
    last->insertAfter(coedges[i]);
    last = coedges[i];
  }
}

AUXStreamIn& Loop::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_nextLoop);
  in.readPointer(m_firstCoedge);
  return in.readPointer(m_face);
}

AUXStreamOut& Loop::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_nextLoop);
  out.writePointer(m_firstCoedge);
  return out.writePointer(m_face);
}

void Loop::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_nextLoop, collect);
  resolve(m_firstCoedge, collect);
  resolve(m_face, collect);
}

Coedge* Loop::firstCoedge() const { return m_firstCoedge.as<Coedge>(); }

void Loop::setFirstCoedge(Coedge* coedge) {
  // The first coedge can be given once only; a loop that already has one raises.
  if (!m_firstCoedge.isNull()) raise(ABError::kInconsistent);
  m_firstCoedge.set(coedge);
  // A remembered start coedge belongs to the former ring, so it is dropped and startCoedge finds
  // it anew.
  m_startCoedgeCache = nullptr;
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  Coedge* c = coedge;
  // The test stands at the end because the walk begins on the very coedge that ends it. A null
  // argument or an open chain leaves through the break.
  do {
    if (!c || ++steps > limit) break;
    c->setLoop(this);
    c = c->next();
  } while (c != coedge);
}

void Loop::setFace(Face* face) {
  // A loop gets its face once. Moving it to another face by a second call raises.
  if (!m_face.isNull()) raise(ABError::kInconsistent);
  m_face.set(face);
  clearCoedgeMarks();
}

void Loop::clearCoedgeMarks() {
  const size_t limit = walkLimit(this);
  // The chain may come back to a coedge other than the first, as in F, A, B, A, so a comparison
  // with the first alone would not end the walk. Each coedge is therefore compared with those met
  // before, at a cost that grows with the square of the ring's length.
  std::vector<Coedge*> met;
  for (Coedge* c = firstCoedge(); c; c = c->next()) {
    bool seen = false;
    for (Coedge* m : met) seen = seen || m == c;
    if (seen || met.size() > limit) break;
    met.push_back(c);
    c->ownerUnsettled = false;
  }
}

// Finds the coedge at which the ring closes and remembers it. For F, A, B, A the answer is A, and
// F, which merely leads in, is left out of the ring walks. An open chain gives null, so for such a
// loop the searches by edge or vertex find nothing.
Coedge* Loop::startCoedge() const {
  if (m_startCoedgeCache) return m_startCoedgeCache;
  Coedge* first = firstCoedge();
  if (!first) return nullptr;
  // The walk keeps the coedges it met in order: the first one met again is the ring's entry.
  std::vector<Coedge*> met{first};
  const size_t limit = walkLimit(this);
  Coedge* r = first;
  while (met.size() <= limit) {
    r = r->next();
    if (!r) return nullptr;
    for (Coedge* m : met)
      if (m == r) {
        m_startCoedgeCache = r;
        return r;
      }
    met.push_back(r);
  }
  return nullptr;
}

// Calls the visitor on each coedge of the ring from the start coedge until it answers true;
// the coedge it stopped at, or null.
template <class Visit>
static Coedge* walkRing(const Loop* loop, Visit visit) {
  Coedge* start = loop->startCoedge();
  const size_t limit = walkLimit(loop);
  size_t steps = 0;
  Coedge* c = start;
  while (c) {
    if (visit(c)) return c;
    c = c->next();
    // The comparison with start follows the step, so a ring of one coedge is visited exactly once.
    // A chain that ends in null or exceeds the limit counts as not found.
    if (c == start || ++steps > limit) break;
  }
  return nullptr;
}

Coedge* Loop::coedgeOfEdge(const Edge* edge) const {
  // Coedges whose edge pointer is still an index are passed over, so a search before the
  // references are resolved does not ask for their edge record.
  return walkRing(this, [edge](Coedge* c) { return c->edgePointer().isResolved() && c->edgeRecord() == edge; });
}

Coedge* Loop::coedgeStartingAt(const Vertex* vertex) const {
  // The edge is tested first because startVertex raises for a coedge without one, and that would
  // end the whole search.
  return walkRing(this, [vertex](Coedge* c) { return c->edgeRecord() && c->startVertex() == vertex; });
}

bool Loop::touchesVertex(const Vertex* vertex) const {
  return walkRing(this, [vertex](Coedge* c) {
           Edge* e = c->edgeRecord();
           return e && e->hasVertex(vertex);
         }) != nullptr;
}

OdIBrFile* Loop::brepFile() const { return fileInterface(this); }
OdIBrFace* Loop::face() const { return faceRecord(); }

OdIBrCoedge* Loop::nextCoedge(OdIBrCoedge* first, OdIBrCoedge*& cursor) {
  Coedge* start = startCoedge();
  return chainStep<Coedge, OdIBrCoedge>(start, first, cursor, [start](Coedge* c) {
    Coedge* n = c->next();
    // A ring has no null end, so the return to start is reported as the end of the chain.
    // chainStep then puts the cursor back on the start coedge.
    return n == start ? nullptr : n;
  });
}

// Walks the corners of the loop through the coedges that start at them. In a triangle with corners
// P, Q, R, a null first gives P; with first P the cursor moves to Q, then to R, and then returns
// to P, which marks the end.
OdIBrVertex* Loop::nextVertex(OdIBrVertex* first, OdIBrVertex*& cursor) {
  Coedge* start = startCoedge();
  if (!first) {
    cursor = start ? start->startVertex() : nullptr;
    return cursor;
  }
  Vertex* firstVertex = dynamic_cast<Vertex*>(first);
  Coedge* s = firstVertex ? coedgeStartingAt(firstVertex) : nullptr;
  // A first vertex at which no coedge of this loop starts gives null, and the cursor keeps its
  // value.
  if (!s) return nullptr;
  Vertex* cursorVertex = dynamic_cast<Vertex*>(cursor);
  Coedge* c = cursorVertex ? coedgeStartingAt(cursorVertex) : s;
  // A cursor vertex that does not belong to this loop is treated as if it were first.
  if (!c) c = s;
  Coedge* r = c->next();
  if (!r) r = start;
  if (!r || r == s) {
    cursor = first;
    return first;
  }
  cursor = r->startVertex();
  return cursor;
}

Coedge* Loop::coedgeOn(OdIBrEdge* edge) const {
  Edge* e = dynamic_cast<Edge*>(edge);
  return e ? coedgeOfEdge(e) : nullptr;
}

OdIBrCoedge* Loop::coedgeOfEdge(OdIBrEdge* edge) const { return coedgeOn(edge); }

OdGeCurve2d* Loop::pcurveAsGe(OdIBrEdge* edge) const {
  Coedge* c = coedgeOn(edge);
  if (!c) return nullptr;
  OdGeNurbCurve2d curve;
  if (!c->pcurveAsNurbs(curve)) return nullptr;
  // The curve is a new heap object that the loop keeps no pointer to, so the caller has to delete
  // it.
  return new OdGeNurbCurve2d(curve);
}

bool Loop::pcurveAsNurbs(OdIBrEdge* edge, OdGeNurbCurve2d& curve) const {
  Coedge* c = coedgeOn(edge);
  return c && c->pcurveAsNurbs(curve);
}

OdGeCurve3d* Loop::orientedCurveAsGe(OdIBrEdge* edge) const {
  Coedge* c = coedgeOn(edge);
  // Mode 2 asks for the curve in the coedge's direction, which takes in the sense of both the edge
  // and the coedge.
  return c ? c->curveAsGe(2) : nullptr;
}

bool Loop::orientedCurveAsNurbs(OdIBrEdge* edge, OdGeNurbCurve3d& curve) const {
  Coedge* c = coedgeOn(edge);
  return c && c->curveAsNurbs(curve, 2);
}

bool Loop::isCoedgeForward(OdIBrCoedge* coedge) const {
  Coedge* c = dynamic_cast<Coedge*>(coedge);
  return c && c->isForward();
}

// ---- coedge

Coedge::Coedge(Edge* edge, int sense) : ENTITYPatTemplate(edge ? edge->owningFile() : nullptr) {
  m_edge.set(edge);
  m_sense.setValue(sense == 1);
  if (edge) edge->addCoedge(this);
  // A new coedge is its own neighbour on both sides. insertAfter relies on this to splice into a
  // ring of one without a special case.
  m_nextCoedge.set(this);
  m_previousCoedge.set(this);
  ownerUnsettled = false;
}

AUXStreamIn& Coedge::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_nextCoedge);
  in.readPointer(m_previousCoedge);
  in.readPointer(m_partnerCoedge);
  in.readPointer(m_edge);
  // Before version 202 the sense was stored as a long, and any non-zero value reads as true.
  // writeTo emits 1 or 0 for those versions.
  if (in.version() < 202)
    m_sense.setValue(in.longValue() != 0);
  else
    in.readLogical(m_sense);
  // The owner slot may hold the index of a loop or of a wire. It is kept in m_loop until
  // resolveReferences can look at the record behind it.
  in.readPointer(m_loop);
  if (in.version() >= 21800) in.readLong(extraLong);
  in.readPointer(m_pcurve);
  ownerUnsettled = true;
  return in;
}

AUXStreamOut& Coedge::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_nextCoedge);
  out.writePointer(m_previousCoedge);
  out.writePointer(m_partnerCoedge);
  out.writePointer(m_edge);
  if (out.version() < 202)
    out.writeLong(m_sense.value() ? 1 : 0);
  else
    out.writeLogical(m_sense);
  // Loop and wire share one slot, with the loop taking precedence. The wire is written only when
  // the loop pointer is null.
  out.writePointer(!m_loop.isNull() ? m_loop : m_wire);
  if (out.version() >= 21800) out.writeLong(extraLong);
  return out.writePointer(m_pcurve);
}

void Coedge::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_nextCoedge, collect);
  resolve(m_previousCoedge, collect);
  // The partner link is left alone in the collecting pass, as are Edge's coedge and Vertex's edge.
  // These pointers can thus still be unresolved for a while, which is why other methods test
  // isResolved before following them.
  if (!collect) resolve(m_partnerCoedge, false);
  resolve(m_edge, collect);
  if (!m_loop.isResolved()) {
    ENTITY* owner = m_file ? m_file->recordAt(m_loop.storedIndex()) : nullptr;
    // An owner that proves to be a wire moves to m_wire under the same index, and m_loop is
    // emptied so that writeTo picks the wire. The check must precede resolve on m_loop, while the
    // stored index is still at hand.
    if (dynamic_cast<Wire*>(owner)) {
      m_wire = AUXPointer::unresolved(m_loop.storedIndex());
      resolve(m_wire, collect);
      m_loop.set(nullptr);
    } else {
      resolve(m_loop, collect);
    }
  } else if (m_file && m_file->isClearingDropped()) {
    // Both owners are settled by now, and either may be a record that is going.
    resolve(m_loop, false);
    resolve(m_wire, false);
  }
  resolve(m_pcurve, collect);
}

Edge* Coedge::edgeRecord() const { return m_edge.as<Edge>(); }
PCurve* Coedge::pcurve() const { return m_pcurve.as<PCurve>(); }

// Returns the loop the coedge had before. A pointer not yet resolved counts as no loop, so a
// non-null loop replaces it and the owner is then taken as settled.
Loop* Coedge::setLoop(Loop* loop) {
  Loop* previous = m_loop.isResolved() ? m_loop.as<Loop>() : nullptr;
  if (loop != previous) {
    m_loop.set(loop);
    ownerUnsettled = false;
  }
  return previous;
}

// Turns A-B into A-other-B. The old successor is read first, since setNext overwrites it. In a
// ring of one the old successor is this coedge itself, and the result is a ring of two. The former
// neighbours of other are not relinked, so it should come in alone.
void Coedge::insertAfter(Coedge* other) {
  Coedge* oldNext = next();
  other->setNext(oldNext);
  other->setPrevious(this);
  if (oldNext) oldNext->setPrevious(other);
  setNext(other);
  other->m_loop = m_loop;
}

Vertex* Coedge::startVertex() const {
  Edge* e = edgeRecord();
  if (!e) raise(ABError::kUnexpectedData);
  // A reversed coedge runs against its edge, so it starts at the edge's end vertex.
  return isReversed() ? e->endVertexRecord() : e->startVertexRecord();
}

// Modes 0 and 1 go to the edge unchanged: 0 keeps the curve's own direction and 1 applies the
// edge's sense. Mode 2 applies the coedge's sense on top of mode 1, so a reversed coedge on a
// reversed edge ends up in the curve's own direction again. Other modes give null. curveAsNurbs
// follows the same scheme.
OdGeCurve3d* Coedge::curveAsGe(int mode) const {
  Edge* e = edgeRecord();
  if (!e) return nullptr;
  if (mode == 0 || mode == 1) return e->curveAsGe(mode);
  if (mode != 2) return nullptr;
  OdGeCurve3d* curve = e->curveAsGe(1);
  if (curve && isReversed()) reverseGeCurve(curve);
  return curve;
}

bool Coedge::curveAsNurbs(OdGeNurbCurve3d& target, int mode) const {
  Edge* e = edgeRecord();
  if (!e) return false;
  if (mode == 0 || mode == 1) return e->curveAsNurbs(target, mode);
  if (mode != 2) return false;
  if (!e->curveAsNurbs(target, 1)) return false;
  if (isReversed()) reverseNurbsCurve3d(target);
  return true;
}

bool Coedge::pcurveAsNurbs(OdGeNurbCurve2d& target) const {
  PCurve* p = pcurve();
  return p && p->getNurbCurve2d(target);
}

OdIBrFile* Coedge::brepFile() const { return fileInterface(this); }
OdIBrEdge* Coedge::edge() const { return edgeRecord(); }
OdIBrLoop* Coedge::loop() const { return loopRecord(); }
Wire* Coedge::wire() const { return m_wire.as<Wire>(); }
void Coedge::setWire(Wire* wire) { m_wire.set(wire); }

OdIBrCoedge* Coedge::nextPartner(OdIBrCoedge* first, OdIBrCoedge*& cursor) {
  // A null first starts at this coedge itself. For partners A and B the walk from A gives B and
  // then A again. A coedge without a partner answers null, with the cursor put back to first.
  if (!first) {
    cursor = this;
    return cursor;
  }
  Coedge* from = dynamic_cast<Coedge*>(cursor ? cursor : first);
  Coedge* p = from ? from->partner() : nullptr;
  if (!p) {
    cursor = first;
    return nullptr;
  }
  cursor = p;
  return cursor;
}

// ---- edge

Edge::Edge(Curve* curve, Vertex* start, Vertex* end, int sense)
    : ColoredEntity(curve   ? curve->owningFile()
                    : start ? start->owningFile()
                    : end   ? end->owningFile()
                            : nullptr) {
  m_curve.set(curve);
  m_startVertex.set(start);
  m_endVertex.set(end);
  m_sense.setValue(sense == 1);
  if (start) start->setEdge(this);
  if (end) end->setEdge(this);
  // Must come after the vertices and the sense are set, as computeParameters reads them. Without a
  // curve the step is put off until a writer or a curve query needs the values.
  if (curve) computeParameters();
}

AUXStreamIn& Edge::readFrom(AUXStreamIn& in) {
  ColoredEntity::readFrom(in);
  in.readPointer(m_startVertex);
  if (in.version() >= 500) in.readDouble(m_startParam);
  in.readPointer(m_endVertex);
  if (in.version() >= 500) {
    in.readDouble(m_endParam);
    // Marks the stored parameters as final, so that computeParameters returns at once and does not
    // replace them. Streams before version 500 carry none.
    m_paramsKnown = true;
  }
  in.readPointer(m_coedge);
  in.readPointer(m_curve);
  in.readLogical(m_sense);
  if (in.version() >= 500) in.readCountedString(m_convexity);
  return in;
}

AUXStreamOut& Edge::writeTo(AUXStreamOut& out) {
  // The parameters have to be settled before the first field goes out, since start and end are
  // written at different places. Versions before 500 have no slot for them.
  if (out.version() >= 500) computeParameters();
  ColoredEntity::writeTo(out);
  out.writePointer(m_startVertex);
  if (out.version() >= 500) out.writeDouble(m_startParam);
  out.writePointer(m_endVertex);
  if (out.version() >= 500) out.writeDouble(m_endParam);
  out.writePointer(m_coedge);
  out.writePointer(m_curve);
  out.writeLogical(m_sense);
  if (out.version() >= 500) out.writeCountedString(m_convexity);
  return out;
}

void Edge::resolveReferences(bool collect) {
  ColoredEntity::resolveReferences(collect);
  resolve(m_startVertex, collect);
  resolve(m_endVertex, collect);
  if (!collect) resolve(m_coedge, false);
  resolve(m_curve, collect);
}

Vertex* Edge::startVertexRecord() const { return m_startVertex.as<Vertex>(); }
Vertex* Edge::endVertexRecord() const { return m_endVertex.as<Vertex>(); }
Curve* Edge::curve() const { return m_curve.as<Curve>(); }

bool Edge::colorIndex(uint16_t& index) const { return ColoredEntity::colorIndex(index); }

// An edge without a true colour of its own takes that of a face, reached through its first coedge
// and that coedge's loop. Where two faces share the edge, only the one on the first coedge is
// asked. colorIndex has no such fallback.
bool Edge::trueColor(uint32_t& color) const {
  if (ColoredEntity::trueColor(color)) return true;
  Coedge* c = m_coedge.isResolved() ? coedge() : nullptr;
  Loop* l = c && c->loopPointer().isResolved() ? c->loopRecord() : nullptr;
  Face* f = l && l->facePointer().isResolved() ? l->faceRecord() : nullptr;
  return f && f->trueColor(color);
}

// Appends to the partner ring and closes it again. The first coedge A gets no partner; adding B
// gives A-B-A, and adding C gives A-B-C-A.
void Edge::addCoedge(Coedge* coedge) {
  Coedge* first = this->coedge();
  if (!first) {
    m_coedge.set(coedge);
    return;
  }
  const size_t limit = walkLimit(this);
  size_t steps = 0;
  Coedge* last = first;
  while (Coedge* p = last->partner()) {
    if (p == first || ++steps > limit) break;
    last = p;
  }
  last->setPartner(coedge);
  coedge->setPartner(first);
}

// Two missing vertices also compare equal, so an edge with neither vertices nor a curve counts as
// degenerate.
bool Edge::isDegenerate() const { return startVertexRecord() == endVertexRecord() && !curve(); }

bool Edge::hasVertex(const Vertex* vertex) const {
  return startVertexRecord() == vertex || endVertexRecord() == vertex;
}

// A lone coedge without a partner counts as 1. A partner chain that ends in null is counted up to
// its last coedge.
int Edge::coedgeRingSize() const {
  Coedge* first = coedge();
  if (!first) return 0;
  const size_t limit = walkLimit(this);
  int count = 0;
  for (Coedge* c = first; c; c = c->partner()) {
    ++count;
    if (c->partner() == first || static_cast<size_t>(count) > limit) break;
  }
  return count;
}

// Derives the parameter range from the end vertices and the curve, once; later calls return at the
// flag. Exceptions from the curve definition are caught and replaced by defaults.
void Edge::computeParameters() {
  if (m_paramsKnown) return;
  // These defaults hold for an end whose vertex is missing or cannot be projected onto the curve.
  double s = 0.0, e = 1.0;
  Curve* c = curve();
  if (!c) {
    s = e = 0.0;
  } else {
    CurveDef* d = c->definition();
    const int kind = c->curveKind();
    if (Vertex* v = startVertexRecord()) {
      try {
        s = d->paramOf(v->position());
      } catch (const ABException&) {
        s = 0.0;
      }
    }
    if (Vertex* v = endVertexRecord()) {
      try {
        e = d->paramOf(v->position());
      } catch (const ABException&) {
        e = 1.0;
      }
    }
    // For a reversed edge the parameters are kept in the edge's own direction, hence negated. If
    // the vertices lie at 5 and 2 on the curve, -5 and -2 are stored, which still run upwards;
    // curveAsGe negates and swaps them to get the curve range 2 to 5.
    if (isReversed() && kind >= 0 && kind <= 2) {
      s = -s;
      e = -e;
    }
    // Equal parameters say nothing about how much of the curve is meant. A closed curve then gets
    // one full period from s, and an open one its own start and end.
    if (s == e) {
      try {
        if (d->isClosed()) {
          e = s + d->period();
        } else {
          s = d->startParam();
          e = d->endParam();
        }
      } catch (const ABException&) {
        s = e = 0.0;
      }
    }
    try {
      double lo = 0.0, hi = 0.0;
      const OdGeParamInterval* range = d->rangePtr();
      const bool closed = d->isClosed();
      if (range && range->hasBothBounds()) {
        lo = range->lowerLimit();
        hi = range->upperLimit();
        // The curve's bounds are mirrored to match the negated parameters: 1 to 4 becomes -4 to
        // -1.
        if (isReversed()) {
          const double t = lo;
          lo = -hi;
          hi = -t;
        }
      } else if (closed) {
        lo = d->startParam();
        hi = d->endParam();
        if (isReversed()) {
          const double t = lo;
          lo = -hi;
          hi = -t;
        }
      }
      // On a closed curve both ends are moved by whole periods towards lo and hi. First e is
      // lifted until it is not below s; after that the two move together, so the span stays. With
      // period 6 and bounds 0 to 6, s = 5 and e = 1 become 5 and 7, then -1 and 1.
      if (closed) {
        const double p = d->period();
        const double eps = 1e-6;
        // Bounded shifting: a period that cannot move the values ends the shifts.
        int guard = 0;
        while (e < s && p > 0.0 && ++guard < 1000000) e += p;
        guard = 0;
        // A value on the lower bound is lifted by one period here and brought back by the next
        // loop. With period 6 and bounds 0 to 6, 0 and 3 go to 6 and 9 and return to 0 and 3.
        while ((s < lo + eps || e < lo + eps) && p > 0.0 && ++guard < 1000000) {
          s += p;
          e += p;
        }
        guard = 0;
        while ((e > hi + eps || s > hi + eps) && p > 0.0 && ++guard < 1000000) {
          s -= p;
          e -= p;
        }
      }
    } catch (const ABException&) {
      // If the range or the period cannot be had, both parameters fall back to 0 rather than keep
      // a half-shifted pair.
      s = e = 0.0;
    }
  }
  m_startParam = s;
  m_endParam = e;
  m_paramsKnown = true;
}

OdGeCurve3d* Edge::curveAsGe(int mode) const {
  Curve* c = curve();
  if (!c) return nullptr;
  CurveDef* d = c->definition();
  Vertex* sv = startVertexRecord();
  Vertex* ev = endVertexRecord();
  // Coinciding end points do not delimit a part of the curve, so the interval passed on has a
  // tolerance but no bounds.
  if (sv && ev && sv->position().isEqualTo(ev->position())) return d->newGeCurve(OdGeParamInterval(1e-12));
  // The parameters are worked out on first use, so this const method may write to the edge.
  const_cast<Edge*>(this)->computeParameters();
  const OdGeParamInterval range = isReversed() ? OdGeParamInterval(-m_endParam, -m_startParam, 1e-12)
                                               : OdGeParamInterval(m_startParam, m_endParam, 1e-12);
  if (mode != 0 && mode != 1) return nullptr;
  OdGeCurve3d* curve = d->newGeCurve(range);
  // Mode 0 leaves the curve in its own direction; mode 1 turns it to run from the edge's start
  // vertex to its end vertex.
  if (mode == 1 && isReversed()) reverseGeCurve(curve);
  return curve;
}

// Takes the same steps as curveAsGe but fills the caller's curve. The two must choose the same
// range and direction, or one edge would yield two different shapes.
bool Edge::curveAsNurbs(OdGeNurbCurve3d& target, int mode) const {
  Curve* c = curve();
  if (!c) return false;
  CurveDef* d = c->definition();
  Vertex* sv = startVertexRecord();
  Vertex* ev = endVertexRecord();
  if (sv && ev && sv->position().isEqualTo(ev->position())) return d->getNurbCurve(target, OdGeParamInterval(1e-12));
  const_cast<Edge*>(this)->computeParameters();
  const OdGeParamInterval range = isReversed() ? OdGeParamInterval(-m_endParam, -m_startParam, 1e-12)
                                               : OdGeParamInterval(m_startParam, m_endParam, 1e-12);
  if (mode != 0 && mode != 1) return false;
  if (!d->getNurbCurve(target, range)) return false;
  if (mode == 1 && isReversed()) reverseNurbsCurve3d(target);
  return true;
}

OdIBrFile* Edge::brepFile() const { return fileInterface(this); }

int Edge::subentityId(int32_t& kind, int32_t& index) const {
  if (subentityIndex <= 0) return 121;
  kind = 2;
  index = subentityIndex;
  return 0;
}

OdIBrVertex* Edge::startVertex() const { return startVertexRecord(); }
OdIBrVertex* Edge::endVertex() const { return endVertexRecord(); }

int Edge::curveKind() const {
  Curve* c = curve();
  if (!c) return 54;
  switch (c->curveKind()) {
    case 0: return 23;
    case 1: return 17;
    // Kind 2 needs a NURBS curve behind it to be reported as 42. Without one the answer is 54, the
    // same as for an edge without a curve or with a kind not listed here.
    case 2: return c->definition()->nurbCurve() ? 42 : 54;
    default: return 54;
  }
}

int Edge::getCurve(OdGeCurve3d*& curve) const {
  if (!this->curve()) {
    curve = nullptr;
    return 147;
  }
  // Mode 0 means the edge's sense is not applied, so a caller that needs the edge's direction has
  // to take it into account.
  curve = curveAsGe(0);
  return 0;
}

OdIBrCoedge* Edge::nextCoedge(OdIBrCoedge* first, OdIBrCoedge*& cursor) {
  Coedge* head = coedge();
  return chainStep<Coedge, OdIBrCoedge>(head, first, cursor, [head](Coedge* c) {
    // The partner ring is closed, so coming back to the head is reported as the end of the chain.
    Coedge* p = c->partner();
    return p == head ? nullptr : p;
  });
}

// ---- vertex

Vertex::Vertex(Point* point) : ENTITYPatTemplate(point ? point->owningFile() : nullptr) { m_point.set(point); }

Vertex* Vertex::makeAtPosition(File* file, const OdGePoint3d& position) {
  // The non-throwing new with a null test turns a failed allocation into the module's own kNotMade
  // error instead of std::bad_alloc.
  Point* point = new (std::nothrow) Point(file, position);
  if (!point) raise(ABError::kNotMade);
  Vertex* vertex = new (std::nothrow) Vertex(point);
  if (!vertex) raise(ABError::kNotMade);
  return vertex;
}

AUXStreamIn& Vertex::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_edge);
  if (in.version() >= 21200)
    in.readLong(edgeEnd);
  else
    edgeEnd = 2;
  return in.readPointer(m_point);
}

AUXStreamOut& Vertex::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_edge);
  if (out.version() >= 21200) {
    Edge* e = m_edge.isResolved() ? edgeRecord() : nullptr;
    // A stored end is kept if it still agrees with the edge: 0 for its start vertex, 1 for its end
    // vertex. Otherwise it is worked out anew, so a 0 on a vertex that is now the edge's end
    // becomes 1. On an edge that starts and ends here both values are accepted, and 0 is the one
    // chosen anew. An unresolved or missing edge gives 2.
    const bool valid = edgeEnd == 2 || (e && edgeEnd == 0 && e->startVertexRecord() == this) ||
                       (e && edgeEnd == 1 && e->endVertexRecord() == this);
    if (!valid) edgeEnd = !e ? 2 : e->startVertexRecord() == this ? 0 : e->endVertexRecord() == this ? 1 : 2;
    out.writeLong(edgeEnd);
  }
  return out.writePointer(m_point);
}

void Vertex::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  if (!collect) resolve(m_edge, false);
  resolve(m_point, collect);
}

Point* Vertex::pointRecord() const { return m_point.as<Point>(); }

OdGePoint3d Vertex::position() const {
  Point* p = pointRecord();
  if (!p) raise(ABError::kUnexpectedData);
  return p->position;
}

OdIBrFile* Vertex::brepFile() const { return fileInterface(this); }

int Vertex::subentityId(int32_t& kind, int32_t& index) const {
  if (subentityIndex <= 0) return 121;
  kind = 3;
  index = subentityIndex;
  return 0;
}

bool Vertex::point(OdGePoint3d& position) const {
  // A vertex without a point record makes position() raise, so the result is true whenever the
  // call returns.
  position = this->position();
  return true;
}

// Scans the model's records after the reference (wrapping) for the first that the test accepts.
template <class Record, class Interface, class Test>
static Interface* scanRecords(const ENTITY* self, Interface* first, Interface*& cursor, Test test) {
  // The scan needs a starting record from the caller. Without one, or with one of another type, it
  // gives null and leaves the cursor alone.
  Record* firstRecord = dynamic_cast<Record*>(first);
  if (!firstRecord) return nullptr;
  File* file = self->owningFile();
  if (!file) return nullptr;
  Record* from = cursor ? dynamic_cast<Record*>(cursor) : firstRecord;
  if (!from) from = firstRecord;
  const int32_t count = file->recordCount();
  const int32_t startIndex = from->index();
  int32_t i = startIndex;
  for (int32_t step = 0; step < count; ++step) {
    // Indices wrap at the end: with 5 records and a start at 3 the scan looks at 4, 0, 1 and 2 and
    // stops on 3.
    i = (i + 1 >= count || i + 1 < 0) ? 0 : i + 1;
    ENTITY* record = file->recordAt(i);
    // Reaching the first record ends the round even if it would pass the test, and the cursor then
    // returns to first. The caller sees the end by getting first back.
    if (record == firstRecord || i == startIndex) break;
    if (Record* r = dynamic_cast<Record*>(record))
      if (test(r)) {
        cursor = r;
        return cursor;
      }
  }
  cursor = first;
  return cursor;
}

OdIBrEdge* Vertex::nextEdge(OdIBrEdge* first, OdIBrEdge*& cursor) {
  return scanRecords<Edge, OdIBrEdge>(this, first, cursor, [this](Edge* e) { return e->hasVertex(this); });
}

OdIBrLoop* Vertex::nextLoop(OdIBrLoop* first, OdIBrLoop*& cursor) {
  // Every loop record that the scan meets is walked in turn, so a single step can cost a pass over
  // much of the model.
  return scanRecords<Loop, OdIBrLoop>(this, first, cursor, [this](Loop* l) { return l->touchesVertex(this); });
}

bool Vertex::paramOnLoopFace(OdGeFlatPoint& uv, OdIBrLoop* loop) const {
  Loop* l = dynamic_cast<Loop*>(loop);
  Face* f = l ? l->faceRecord() : nullptr;
  if (!f) return false;
  // The surface is made for this one query and deleted once the parameters are taken from it.
  OdGeSurface* surface = f->surfaceAsGe();
  if (!surface) return false;
  uv = surface->paramOf(position());
  delete surface;
  return true;
}

// ---- wire

AUXStreamIn& Wire::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPointer(m_nextWire);
  in.readPointer(m_coedge);
  in.readPointer(m_owner);
  // The last two fields exist from version 107 on, the same gate as for the wire pointer in Shell.
  // For older streams the members keep the values they had.
  if (in.version() >= 107) {
    in.readPointer(m_subShell);
    in.readLogical(containment);
  }
  return in;
}

AUXStreamOut& Wire::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePointer(m_nextWire);
  out.writePointer(m_coedge);
  out.writePointer(m_owner);
  if (out.version() >= 107) {
    out.writePointer(m_subShell);
    out.writeLogical(containment);
  }
  return out;
}

void Wire::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_nextWire, collect);
  resolve(m_coedge, collect);
  resolve(m_owner, collect);
  resolve(m_subShell, collect);
}

Coedge* Wire::coedge() const { return m_coedge.as<Coedge>(); }

// ---- point

AUXStreamIn& Point::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readPosition(position);
  // The short form leaves out the trailing long. writeTo applies the same test, so both sides
  // agree on the length of the record.
  if (!in.shortForm()) in.readLong(trailingValue);
  return in;
}

AUXStreamOut& Point::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writePosition(position);
  if (!out.shortForm()) out.writeLong(trailingValue);
  return out;
}

// ---- tolerant records

Tcoedge::~Tcoedge() { delete m_inlineCurve; }

AUXStreamIn& Tcoedge::readFrom(AUXStreamIn& in) {
  // The members are reset first because older versions fill just some of them. A second read into
  // the same record thus neither leaks the former curve nor keeps stale values.
  delete m_inlineCurve;
  m_inlineCurve = nullptr;
  tcoedgeRealA = tcoedgeRealB = 0.0;
  inlineCurveFlag = 0;
  curveRecord = AUXPointer();
  Coedge::readFrom(in);
  in.readDouble(tcoedgeRealA);
  in.readDouble(tcoedgeRealB);
  if (in.version() >= 21200) in.readPointer(curveRecord);
  if (in.version() >= 21800) {
    in.readLong(inlineCurveFlag);
    // A binary stream holds the curve definition even when the flag is 0; a text stream holds it
    // only for a non-zero flag. writeTo follows the same condition.
    if (inlineCurveFlag != 0 || in.isBinary()) m_inlineCurve = readCurveDefByKind(m_file, in);
  }
  // After a read there is a definition object in every case, if need be an empty one.
  if (!m_inlineCurve) m_inlineCurve = new Null_curveDef(m_file);
  return in;
}

AUXStreamOut& Tcoedge::writeTo(AUXStreamOut& out) {
  Coedge::writeTo(out);
  out.writeDouble(tcoedgeRealA);
  out.writeDouble(tcoedgeRealB);
  if (out.version() >= 21200) out.writePointer(curveRecord);
  if (out.version() >= 21800) {
    out.writeLong(inlineCurveFlag);
    if (inlineCurveFlag != 0 || out.isBinary()) {
      // A record that was not filled by readFrom may have no definition, yet the stream expects
      // one at this point, so an empty one is made and kept.
      if (!m_inlineCurve) m_inlineCurve = new Null_curveDef(m_file);
      writeNamedObject(m_inlineCurve, out);
    }
  }
  return out;
}

void Tcoedge::resolveReferences(bool collect) {
  Coedge::resolveReferences(collect);
  resolve(curveRecord, collect);
}

AUXStreamIn& Tedge::readFrom(AUXStreamIn& in) {
  Edge::readFrom(in);
  in.readDouble(tedgeReal);
  // The value is read just to move past it. Nothing is stored, and writeTo puts a fixed number in
  // this slot.
  if (in.version() >= 21500) in.longValue();
  return in;
}

AUXStreamOut& Tedge::writeTo(AUXStreamOut& out) {
  Edge::writeTo(out);
  out.writeDouble(tedgeReal);
  if (out.version() >= 21500) out.writeLong(21301);
  return out;
}

AUXStreamIn& Tvertex::readFrom(AUXStreamIn& in) {
  Vertex::readFrom(in);
  in.readDouble(tvertexRealA);
  if (in.version() >= 21500) {
    in.readDouble(tvertexRealB);
    in.readDouble(tvertexRealC);
  } else {
    // Older streams carry one real, which then serves for all three: 0.01 gives 0.01 in each.
    // Writing such a version keeps just the first.
    tvertexRealB = tvertexRealC = tvertexRealA;
  }
  return in;
}

AUXStreamOut& Tvertex::writeTo(AUXStreamOut& out) {
  Vertex::writeTo(out);
  out.writeDouble(tvertexRealA);
  if (out.version() >= 21500) {
    out.writeDouble(tvertexRealB);
    out.writeDouble(tvertexRealC);
  }
  return out;
}

AUXStreamIn& Attrib_Unknown_AsmHeader::readFrom(AUXStreamIn& in) {
  // The call goes straight to ENTITY, so the version text follows directly after ENTITY's own
  // fields. writeTo must stay at the same level.
  ENTITY::readFrom(in);
  return in.readCountedString(asmVersionText);
}

AUXStreamOut& Attrib_Unknown_AsmHeader::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  return out.writeCountedString(asmVersionText);
}

}  // namespace ACIS
