// Cutting a model apart and putting models together: the records of a face or a body are
// selected, written as text into a memory stream and read back into a new model.

#include <algorithm>
#include <memory>

#include "acis/file/AUXStreamText.h"
#include "acis/file/File.h"
#include "acis/file/UnknownEntity.h"
#include "acis/subtype/SubtypeObject.h"
#include "acis/topology/Topology.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"

namespace ACIS {

namespace {

// Resets the selection mode when the operation ends, also on an exception.
class SelectionModeScope {
 public:
  SelectionModeScope(File& file, int32_t mode) : m_file(file) { m_file.setSelectionMode(mode); }
  // The mode goes back to 0, not to the value it had before, so two scopes on the same file must
  // not be nested: the inner one would end the selection of the outer.
  ~SelectionModeScope() { m_file.setSelectionMode(0); }
  SelectionModeScope(const SelectionModeScope&) = delete;
  SelectionModeScope& operator=(const SelectionModeScope&) = delete;

 private:
  File& m_file;
};

}  // namespace

// Notes the record's index in m_selection and hands the entity back unchanged. Mode 0 notes
// nothing. A body is left out in the other modes too, since extractFace and extractBody add it
// themselves.
ENTITY* File::addToSelection(ENTITY* entity) {
  if (!entity || m_selectionMode == 0) return entity;
  if (dynamic_cast<Body*>(entity)) return entity;
  // Mode 1 cuts out a face. Holding back shells, lumps, wires and other faces keeps the closure
  // from running through the owners into neighbouring faces; addFaceOwners adds the few owners
  // that are needed.
  if (m_selectionMode == 1 && (dynamic_cast<Shell*>(entity) || dynamic_cast<Face*>(entity) ||
                               dynamic_cast<Lump*>(entity) || dynamic_cast<Wire*>(entity)))
    return entity;
  m_selection.push_back(entity->index());
  return entity;
}

// Gathers the indices of the records reachable from the entity, in rounds, until a round brings
// nothing new. resolveReferences(true) is what makes m_selection grow. The indices are looked up
// with recordAt, so the records must carry their positions as indices on entry.
void File::collectClosure(ENTITY* entity) {
  m_selection.clear();
  if (!entity) return;
  entity->resolveReferences(true);
  std::vector<int32_t> work = m_selection;
  std::vector<int32_t> seen;
  while (!work.empty()) {
    for (int32_t i : work)
      if (ENTITY* r = recordAt(i)) r->resolveReferences(true);
    std::sort(m_selection.begin(), m_selection.end());
    m_selection.erase(std::unique(m_selection.begin(), m_selection.end()), m_selection.end());
    work.clear();
    // Both inputs must be sorted; seen is the sorted list of the round before. With m_selection
    // {2, 5, 9} and seen {2, 5}, work becomes {9}, so the next round expands that record alone and
    // reference cycles come to an end.
    std::set_difference(m_selection.begin(), m_selection.end(), seen.begin(), seen.end(), std::back_inserter(work));
    seen = m_selection;
  }
}

void File::addFaceOwners(Face* face) {
  Shell* shell = face->shellRecord();
  Lump* lump = shell ? shell->lump() : nullptr;
  Body* body = lump ? lump->body() : nullptr;
  for (ENTITY* r : {static_cast<ENTITY*>(body), static_cast<ENTITY*>(lump), static_cast<ENTITY*>(shell),
                    static_cast<ENTITY*>(face)})
    if (r) m_selection.push_back(r->index());
  // The sort brings equal indices side by side, which the std::unique in extractFace needs to drop
  // them.
  std::sort(m_selection.begin(), m_selection.end());
}

// Numbers the selected records in selection order and sets the others to -1: a selection {0, 4, 7}
// gets 0, 1, 2. Until renumberRecords runs, index() no longer tells a record's slot, so slots are
// found through m_selection.
int32_t File::numberSelection() {
  for (ENTITY* r : m_records)
    if (r) r->setIndex(-1);
  int32_t n = 0;
  for (int32_t i : m_selection)
    if (i >= 0 && i < recordCount() && m_records[static_cast<size_t>(i)])
      m_records[static_cast<size_t>(i)]->setIndex(n++);
  return n;
}

void File::relinkEdgesToPartners() {
  for (int32_t i : m_selection) {
    Edge* e = i >= 0 && i < recordCount() ? dynamic_cast<Edge*>(m_records[static_cast<size_t>(i)]) : nullptr;
    if (!e) continue;
    Coedge* c = e->coedge();
    // An index of -1 marks a coedge that was not selected. If an edge shared by two faces points
    // at the other face's coedge, it is turned to the partner. This changes the source model;
    // explodeFaces puts the old links back.
    if (c && c->index() == -1) e->setCoedge(c->partner());
  }
}

// Gives a vertex without an edge the first edge in record order that starts or ends at it. A
// vertex that no edge touches stays without.
void File::relinkVerticesToEdges() {
  for (ENTITY* r : m_records) {
    Vertex* v = dynamic_cast<Vertex*>(r);
    if (!v || v->edgeRecord()) continue;
    for (ENTITY* s : m_records) {
      Edge* e = dynamic_cast<Edge*>(s);
      if (e && (e->startVertexRecord() == v || e->endVertexRecord() == v)) {
        v->setEdge(e);
        break;
      }
    }
  }
}

OdSmartPtr<OdStreamBuf> File::writeSelection() {
  OdMemoryStreamPtr memory = OdMemoryStream::createWithPageSize(2048);
  OdSmartPtr<OdStreamBuf> stream(memory.get());
  if (stream.isNull()) throw OdError(eNotThatKindOfClass);
  AUXStreamBufODOutImpl buffer(stream.get());
  AUXStreamOutTextOD out(&buffer, m_version, m_header.positionResolution);
  out.setShortForm(true);
  writeHeader(out);
  for (int32_t i : m_selection) {
    ENTITY* r = i >= 0 && i < recordCount() ? m_records[static_cast<size_t>(i)] : nullptr;
    if (!r || r->index() < 0) continue;
    out.writeRecordIndex(r->index());
    writeRecord(*r, out);
  }
  writeEndMarker(out);
  stream->rewind();
  return stream;
}

// The settings mirror writeSelection: text in short form. The unique_ptr frees the model if
// reading throws; on return the caller owns it.
File* File::readNewModel(OdStreamBuf* stream) {
  std::unique_ptr<File> model(new File());
  AUXStreamBufODInImpl buffer(stream);
  buffer.setBinary(false);
  AUXStreamInTextOD in(&buffer, 400);
  in.setShortForm(true);
  model->readRecords(in, false);
  return model.release();
}

// Needs a selection mode in force, since addToSelection notes nothing in mode 0. The caller owns
// the new model.
File* File::extractFace(Face* face) {
  collectClosure(face);
  addFaceOwners(face);
  m_selection.erase(std::unique(m_selection.begin(), m_selection.end()), m_selection.end());
  numberSelection();
  Shell* shell = face->shellRecord();
  Lump* lump = shell ? shell->lump() : nullptr;
  Body* body = lump ? lump->body() : nullptr;
  Face* oldFace = shell ? shell->firstFace() : nullptr;
  Shell* oldShell = lump ? lump->firstShell() : nullptr;
  Lump* oldLump = body ? body->firstLump() : nullptr;
  // While the text is written, the owners' first-child links lead to this face. Otherwise they
  // could name a sibling outside the selection. The old links go back on success and on failure.
  if (shell) shell->firstFacePointer().set(face);
  if (lump) lump->firstShellPointer().set(shell);
  if (body) body->setFirstLump(lump);
  relinkEdgesToPartners();
  OdSmartPtr<OdStreamBuf> stream;
  try {
    stream = writeSelection();
  } catch (...) {
    renumberRecords(false);
    resetSubtypes();
    if (shell) shell->firstFacePointer().set(oldFace);
    if (lump) lump->firstShellPointer().set(oldShell);
    if (body) body->setFirstLump(oldLump);
    throw;
  }
  // The source model gets its numbering and links back before the copy is read, so a failure in
  // readNewModel finds them already restored.
  renumberRecords(false);
  resetSubtypes();
  if (shell) shell->firstFacePointer().set(oldFace);
  if (lump) lump->firstShellPointer().set(oldShell);
  if (body) body->setFirstLump(oldLump);
  // The copy read back may still fail as it is relinked: it is dropped then.
  std::unique_ptr<File> model(readNewModel(stream.get()));
  if (Face* f = dynamic_cast<Face*>(model->subentityByKind(1, 1))) f->setDoubleSided(true);
  model->relinkVerticesToEdges();
  return model.release();
}

File* File::extractBody(Body* body) {
  collectClosure(body);
  m_selection.push_back(body->index());
  // The closure leaves the body out, so its index is appended and then rotated to the front, to be
  // written first: {3, 5, 8} with body 1 becomes {1, 3, 5, 8}.
  std::rotate(m_selection.rbegin(), m_selection.rbegin() + 1, m_selection.rend());
  numberSelection();
  OdSmartPtr<OdStreamBuf> stream;
  try {
    stream = writeSelection();
  } catch (...) {
    renumberRecords(false);
    resetSubtypes();
    throw;
  }
  renumberRecords(false);
  resetSubtypes();
  std::unique_ptr<File> model(readNewModel(stream.get()));
  model->relinkVerticesToEdges();
  return model.release();
}

bool File::splitBodies(std::vector<File*>& models) {
  SelectionModeScope scope(*this, 2);
  std::vector<Body*> bodies;
  for (ENTITY* r : m_records) {
    if (dynamic_cast<Attrib_Unknown_AsmHeader*>(r)) continue;
    Body* b = dynamic_cast<Body*>(r);
    // Counts on the order readRecords leaves, with the bodies in one block at the front. The first
    // other record or empty slot ends the search.
    if (!b) break;
    bodies.push_back(b);
  }
  if (bodies.size() < 2) return false;
  for (Body* b : bodies) models.push_back(extractBody(b));
  return true;
}

bool File::mergeModels(const std::vector<File*>& models, bool rebuild) {
  if (models.empty()) return true;
  size_t records = m_records.size(), subtypes = m_subtypes.size();
  for (File* m : models) {
    records += m->m_records.size();
    subtypes += m->m_subtypes.size();
  }
  m_records.reserve(records);
  m_subtypes.reserve(subtypes);
  for (File* m : models) {
    if (m == this) continue;
    size_t from = 0;
    if (!m->m_records.empty() && dynamic_cast<Attrib_Unknown_AsmHeader*>(m->m_records.front())) {
      delete m->m_records.front();
      // Starting at 1 keeps the header record just deleted out of the loop below.
      from = 1;
    }
    for (size_t i = from; i < m->m_records.size(); ++i) {
      ENTITY* r = m->m_records[i];
      if (!r) continue;
      r->setOwningFile(this);
      if (UnknownPart* part = r->unknownPart()) part->setOwningFile(this);
      m_records.push_back(r);
    }
    // The records now belong to this file. If they stayed in the source's list, its destructor
    // would delete them a second time.
    m->m_records.clear();
    for (SUBTYPE_OBJECT* s : m->m_subtypes) {
      s->setOwningFile(this);
      m_subtypes.push_back(s);
    }
    m->m_subtypes.clear();
    m->m_faces.clear();
    m->m_edges.clear();
    m->m_vertices.clear();
  }
  resetSubtypes();
  size_t position = !m_records.empty() && dynamic_cast<Attrib_Unknown_AsmHeader*>(m_records.front()) ? 1 : 0;
  while (position < m_records.size() && dynamic_cast<Body*>(m_records[position])) ++position;
  // Swaps later bodies forward into the front block: {header, body, face, edge, body2} starts with
  // position 2 and becomes {header, body, body2, edge, face}. The other records may change order,
  // so the renumbering has to follow.
  for (size_t i = position + 1; i < m_records.size(); ++i)
    if (dynamic_cast<Body*>(m_records[i])) std::swap(m_records[i], m_records[position++]);
  renumberRecords(false);
  if (rebuild) {
    OdMemoryStreamPtr memory = OdMemoryStream::createWithPageSize(2048);
    OdSmartPtr<OdStreamBuf> stream(memory.get());
    // The version word asks for binary in the file's own version. Reading back clears this file
    // first, so record pointers taken before the call are dead afterwards.
    writeToStream(stream.get(), 0x2000000, m_shortForm);
    stream->rewind();
    const bool shortForm = m_shortForm;
    readFromStream(stream.get(), nullptr, shortForm, false);
  } else {
    numberSubentities();
  }
  return true;
}

void File::collectWireCurves(std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points) {
  for (ENTITY* r : m_records) {
    Wire* w = dynamic_cast<Wire*>(r);
    if (!w) continue;
    std::vector<char> visited(m_records.size(), 0);
    Coedge* first = w->coedge();
    for (Coedge* c = first; c;) {
      const int32_t i = c->index();
      if (i < 0 || static_cast<size_t>(i) >= visited.size()) throw OdError(eInvalidIndex);
      // Stops a ring that runs back into its middle and so does not return to its first coedge.
      // The marks are kept by index, which must therefore equal the slot.
      if (visited[static_cast<size_t>(i)]) break;
      visited[static_cast<size_t>(i)] = 1;
      if (Edge* e = c->edgeRecord()) {
        if (e->curve())
          curves.push_back(e->curveAsGe(0));
        else if (Vertex* v = e->startVertexRecord())
          points.push_back(v->position());
      }
      c = c->next();
      if (c == first) break;
    }
  }
}

void File::collectFaceCurves(Face* face, std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points) {
  Loop* first = face->firstLoop();
  size_t loops = 0;
  for (Loop* l = first; l; l = l->nextLoop()) {
    Coedge* start = l->firstCoedge();
    size_t steps = 0;
    for (Coedge* c = start; c; c = c->next()) {
      if (Edge* e = c->edgeRecord()) {
        if (e->curve())
          curves.push_back(e->curveAsGe(0));
        else if (Vertex* v = e->startVertexRecord())
          points.push_back(v->position());
      }
      if (c->next() == start || ++steps > m_records.size()) break;
    }
    if (l->nextLoop() == first || ++loops > m_records.size()) break;
  }
}

bool File::explodeFaces(std::vector<File*>& models, std::vector<OdGeCurve3d*>& curves,
                        std::vector<OdGePoint3d>& points) {
  // With wire curves already found, or a face count other than one, the faces become models of
  // their own. A single face with loops gives its boundary curves instead, and one without loops
  // becomes a model.
  if (!curves.empty() || m_faces.size() != 1) {
    const std::vector<int32_t> faces = m_faces;
    for (int32_t i : faces) {
      Face* f = dynamic_cast<Face*>(recordAt(i));
      if (!f) continue;
      std::vector<std::pair<Edge*, Coedge*>> snapshot;
      // extractFace may turn edges to another coedge. The old links are kept here and put back, so
      // that the next face starts from the same model.
      for (ENTITY* r : m_records)
        if (Edge* e = dynamic_cast<Edge*>(r)) snapshot.emplace_back(e, e->coedge());
      models.push_back(extractFace(f));
      for (auto& s : snapshot)
        if (s.first->coedge() != s.second) s.first->setCoedge(s.second);
    }
    return true;
  }
  Face* f = dynamic_cast<Face*>(recordAt(m_faces.front()));
  if (!f) return true;
  if (f->firstLoop())
    collectFaceCurves(f, curves, points);
  else
    models.push_back(extractFace(f));
  return true;
}

bool File::explode(std::vector<File*>& models, std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points) {
  SelectionModeScope scope(*this, 1);
  // A read model may still be broken where the reader does not look (a vertex without its point):
  // the explode then fails; what it gave so far stays the caller's.
  try {
    // The wires come first, because explodeFaces chooses its way by whether curves is still empty.
    collectWireCurves(curves, points);
    return explodeFaces(models, curves, points);
  } catch (const ABException&) {
    return false;
  }
}

bool File::extractSubentityFace(int32_t kind, int32_t index, File*& model) {
  if (kind != 1) return false;
  Face* f = dynamic_cast<Face*>(subentityByKind(1, index));
  if (!f) return false;
  SelectionModeScope scope(*this, 1);
  model = extractFace(f);
  return model != nullptr;
}

}  // namespace ACIS
