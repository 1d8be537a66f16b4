/*
 * Keeps one ACIS model in memory: reads it from a text or binary stream, numbers its faces, edges
 * and vertices, edits colours and materials, and writes it back. Reading builds the records,
 * resolves their references, brings the bodies to the front and then numbers. Writing numbers the
 * records without gaps and restores the slot numbering afterwards. The parts share m_records,
 * where a record's index normally equals its slot; the face, edge and vertex lists store such
 * indices, so moving records calls for renumbering. Edits put removed records on a dropped list,
 * which is freed after the references have been resolved again.
 */
#include "acis/file/File.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unordered_set>

#include "acis/attrib/ColorAttribs.h"
#include "acis/file/AcisText.h"
#include "acis/file/AUXStreamBinary.h"
#include "acis/file/EntityTypeMap.h"
#include "acis/file/ModelFailure.h"
#include "acis/subtype/SubtypeObject.h"
#include "acis/topology/Topology.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

namespace ACIS {

File::File() { clear(); }

// The file owns its records, dropped records and subtypes. What another file takes over must leave
// these lists first, as in mergeModels.
File::~File() {
  for (ENTITY* r : m_records) delete r;
  for (ENTITY* r : m_dropped) delete r;
  for (SUBTYPE_OBJECT* s : m_subtypes) delete s;
}

void File::dropRecord(ENTITY* record) {
  // The set lets a record into the list once, so that clearDropped deletes it once. The record
  // stays alive until then.
  if (!record || !m_droppedSet.insert(record).second) return;
  m_dropped.push_back(record);
}

void File::clearDropped() {
  if (m_dropped.empty()) return;
  // A damaged model may hold a dropped record in a slot other than its own.
  for (ENTITY*& r : m_records)
    if (r && m_droppedSet.count(r)) r = nullptr;
  // The dropped records still exist during this pass, so references to them can be examined. The
  // flag is on for this pass alone and goes off on an exception too; the dropped list is then
  // kept.
  m_clearingDropped = true;
  try {
    for (ENTITY* r : m_records)
      if (r) r->resolveReferences(false);
  } catch (...) {
    m_clearingDropped = false;
    throw;
  }
  m_clearingDropped = false;
  std::vector<ENTITY*> dropped;
  dropped.swap(m_dropped);
  m_droppedSet.clear();
  for (ENTITY* r : dropped) delete r;
}

// Brings the file back to an empty model with default header values. The constructor and
// readFromStream both start here, so a new field needs its reset here as well.
void File::clear() {
  m_subtypeCounter = 0;
  m_shortForm = true;
  m_unusableReals = 0;
  m_header = FileHeader();
  // Deleting a record never deletes another, so the arrays can be emptied in one pass.
  std::vector<ENTITY*> records;
  records.swap(m_records);
  for (ENTITY* r : records) delete r;
  std::vector<ENTITY*> dropped;
  dropped.swap(m_dropped);
  m_droppedSet.clear();
  for (ENTITY* r : dropped) delete r;
  std::vector<SUBTYPE_OBJECT*> subtypes;
  subtypes.swap(m_subtypes);
  for (SUBTYPE_OBJECT* s : subtypes) delete s;
  m_records.reserve(512);
  m_version = 400;
  m_recordCount = 0;
  m_bodyCount = 1;
  m_headerFlag = 0;
  m_selection.clear();
  m_faces.clear();
  m_edges.clear();
  m_vertices.clear();
  m_placed.clear();
}

// Returns the slot of the new record: 0 for the first one added to an empty file.
int32_t File::addRecord(ENTITY* record) {
  m_records.push_back(record);
  return static_cast<int32_t>(m_records.size()) - 1;
}

ENTITY* File::recordAt(int32_t index) const {
  // Has two ways of lookup. While m_placed is filled, the index is one written in the stream and
  // is found by binary search, which needs the ascending order placeRecordsByIndex makes.
  // Otherwise the index is a slot in m_records. An index without a record gives null in both.
  if (!m_placed.empty()) {
    // While indices read from the stream are resolved: the record placed at that position.
    auto found = std::lower_bound(m_placed.begin(), m_placed.end(), static_cast<int64_t>(index),
                                  [](const std::pair<int64_t, ENTITY*>& p, int64_t i) { return p.first < i; });
    return found != m_placed.end() && found->first == index ? found->second : nullptr;
  }
  if (index < 0 || index >= recordCount()) return nullptr;
  return m_records[static_cast<size_t>(index)];
}

void File::setRecordSlot(int32_t index, ENTITY* record) {
  // An index out of range is ignored. The record that stood in the slot is not deleted, so the
  // caller must see to it.
  if (index >= 0 && index < recordCount()) m_records[static_cast<size_t>(index)] = record;
}

void File::registerSubtype(SUBTYPE_OBJECT* object) { m_subtypes.push_back(object); }

SUBTYPE_OBJECT* File::subtypeByNumber(int32_t number) const {
  for (SUBTYPE_OBJECT* s : m_subtypes)
    if (s->subtypeNumber() == number) return s;
  return nullptr;
}

// Starts the subtype numbering over. It runs before and after a write, so that numbers given in
// one pass do not reach the next.
void File::resetSubtypes() {
  for (SUBTYPE_OBJECT* s : m_subtypes) s->clearSubtypeNumber();
  m_subtypeCounter = 0;
}

Body* File::firstBody() const {
  for (ENTITY* r : m_records)
    if (Body* b = dynamic_cast<Body*>(r)) return b;
  return nullptr;
}

ENTITY* File::subentityByKind(int32_t kind, int32_t number) const {
  // Kinds 1, 2 and 3 are faces, edges and vertices, and the number counts from 1: kind 1 with
  // number 1 reads m_faces[0]. The list gives a record index, which recordAt turns into the
  // record.
  const std::vector<int32_t>* list = kind == 1 ? &m_faces : kind == 2 ? &m_edges : kind == 3 ? &m_vertices : nullptr;
  if (!list || number < 1 || number > static_cast<int32_t>(list->size())) return nullptr;
  return recordAt((*list)[static_cast<size_t>(number - 1)]);
}

// An empty slot uses up its number: {A, null, C} gets 0 and 2, so that an index still finds its
// slot. With another start than 0, recordAt no longer matches.
void File::renumberRecords(bool numberSubentitiesToo, int32_t start) {
  for (size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i]) m_records[i]->setIndex(start + static_cast<int32_t>(i));
  if (numberSubentitiesToo) numberSubentities();
}

void File::removeNullRecords() {
  // Later records move down, so their indices are out of date until renumberRecords runs.
  m_records.erase(std::remove(m_records.begin(), m_records.end(), nullptr), m_records.end());
}

void File::writeEndMarker(AUXStreamOut& out) {
  out.writeTypeName(out.version() < 21800 ? "End-of-ACIS-data" : "End-of-ASM-data");
  out.newLineIndent();
}

// Binary models begin with one of these; the second marks the newer versions the 2018 drawings
// carry.
constexpr char kBinaryMark[] = "ACIS BinaryFile";
// Both marks are 15 characters long, the count readFromStream compares and writeToStream writes. A
// further mark needs the same length.
constexpr char kNewBinaryMark[] = "ASM BinaryFile4";

bool File::acceptsVersion(int32_t v) {
  // Takes the range 105 to 1100 and a few single later versions: 700 and 21800 pass, 1200 does
  // not.
  return (v >= 105 && v <= 1100) || v == 20800 || v == 21200 || v == 21500 || v == 21600 || v == 21700 || v == 21800 ||
         v == 22300;
}

// ---- sub-entity numbering

void File::numberRecord(std::vector<int32_t>& list, ENTITY* record, int kind) {
  if (!record || record->index() < 0) return;
  // An edge or vertex is met again through neighbouring faces; the first meeting gives the number.
  // The number is the place in the list plus one, so the third edge gets 3 and subentityByKind(2,
  // 3) finds it. The caller must pass the record type that fits the kind, since the casts below
  // are not checked.
  if (std::find(list.begin(), list.end(), record->index()) != list.end()) return;
  list.push_back(record->index());
  const int32_t number = static_cast<int32_t>(list.size());
  if (kind == 1)
    static_cast<Face*>(record)->subentityIndex = number;
  else if (kind == 2)
    static_cast<Edge*>(record)->subentityIndex = number;
  else
    static_cast<Vertex*>(record)->subentityIndex = number;
}

void File::numberCoedgeRing(Coedge* start) {
  size_t steps = 0;
  for (Coedge* c = start; c; c = c->next()) {
    if (Edge* e = c->edgeRecord()) {
      numberRecord(m_edges, e, 2);
      Vertex* sv = e->startVertexRecord();
      Vertex* ev = e->endVertexRecord();
      numberRecord(m_vertices, sv, 3);
      // A closed edge starts and ends at the same vertex, which needs one number.
      if (ev != sv) numberRecord(m_vertices, ev, 3);
    }
    // A sound ring ends when it is back at the start. The step count, bounded by the number of
    // records, ends one that loops elsewhere. The other walks in this file are bounded in the same
    // way.
    if (c->next() == start || ++steps >= m_records.size()) break;
  }
}

void File::numberWireChain(Wire* wire) {
  size_t steps = 0;
  for (Wire* w = wire; w; w = w->nextWire()) {
    numberCoedgeRing(w->coedge());
    if (++steps > m_records.size()) break;
  }
}

void File::numberFaceChain(Face* face, Wire* wire) {
  size_t faces = 0;
  for (Face* f = face; f; f = f->nextFace()) {
    if (++faces > m_records.size()) break;
    numberRecord(m_faces, f, 1);
    Loop* first = f->firstLoop();
    size_t loops = 0;
    for (Loop* l = first; l; l = l->nextLoop()) {
      numberCoedgeRing(l->startCoedge());
      if (l->nextLoop() == first || ++loops > m_records.size()) break;
    }
  }
  numberWireChain(wire);
}

// Rebuilds the three lists by walking the first body: its wires, then lump by lump and shell by
// shell the faces with their edges and vertices, then the shell's wires. The lists store index(),
// so renumberRecords must have run before.
void File::numberSubentities() {
  m_faces.clear();
  m_edges.clear();
  m_vertices.clear();
  try {
    Body* body = firstBody();
    // A model without a body still gets numbers for its edges, in record order; faces and vertices
    // stay unnumbered.
    if (!body) {
      for (ENTITY* r : m_records)
        if (Edge* e = dynamic_cast<Edge*>(r)) numberRecord(m_edges, e, 2);
      return;
    }
    numberWireChain(body->firstWire());
    size_t lumps = 0;
    for (Lump* lump = body->firstLump(); lump; lump = lump->nextLump()) {
      if (++lumps > m_records.size()) break;
      size_t shells = 0;
      for (Shell* shell = lump->firstShell(); shell; shell = shell->nextShell()) {
        if (++shells > m_records.size()) break;
        // Sub-shell records are kept as unknown records: they hold none of the fields a walk of
        // their faces needs, so only the shell's own faces are numbered.
        numberFaceChain(shell->firstFace(), shell->firstWire());
      }
    }
  } catch (const ABException&) {
    // A reference that is not a record of the kind the walk needs ends the numbering there.
  }
}

// ---- reading

bool File::readModel(OdStreamBuf* stream, int32_t* versionOut, bool shortForm) {
  return orIfDamaged(false, [&] { return readFromStream(stream, versionOut, shortForm, false); });
}

bool File::writeModel(OdStreamBuf* stream, int32_t versionWord, bool shortForm) {
  return orIfDamaged(false, [&] { return writeToStream(stream, versionWord, shortForm); });
}

bool File::readFromStream(OdStreamBuf* stream, int32_t* versionOut, bool shortForm, bool singleBody) {
  if (!stream) {
    // Without a stream nothing is read or cleared; the caller just learns the current version.
    if (versionOut) *versionOut = m_version;
    return true;
  }
  clear();
  const OdUInt64 position = stream->currentPosition();
  const OdUInt64 length = stream->streamLength();
  // The first test keeps the unsigned subtraction from wrapping. A stream with fewer than 16 bytes
  // left gives an empty model and counts as success.
  if (length < position || length - position < 16) return true;
  char head[16] = {};
  stream->readBytes(head, 15);
  const bool binary = std::memcmp(head, kBinaryMark, 15) == 0 || std::memcmp(head, kNewBinaryMark, 15) == 0;
  // This start value is not an accepted version, so text that does not begin with a number is
  // refused below.
  int32_t version = 0xFFFFFF;
  if (!binary) {
    long parsed = 0;
    if (std::sscanf(head, "%ld", &parsed) == 1) version = static_cast<int32_t>(parsed);
    // In a text model these bytes are already part of the header, so they are given back to be
    // read again. A binary mark stays consumed.
    stream->seekTo(-15, OdStreamBuf::kSeekFromCurrent);
    if (!acceptsVersion(version)) return false;
  }
  AUXStreamBufODInImpl buffer(stream);
  buffer.setBinary(binary);
  if (!makeInStream(buffer, shortForm, singleBody)) return false;
  // The high bits tell binary from text and the low 24 bits hold the version: a text model of
  // version 700 gives 0x10002BC.
  if (versionOut) *versionOut = (binary ? 0x2000000 : 0x1000000) | (m_version & 0xFFFFFF);
  return true;
}

bool File::makeInStream(AUXStreamBufODInImpl& buffer, bool shortForm, bool singleBody) {
  std::unique_ptr<AUXStreamIn> in;
  if (buffer.isBinary())
    in.reset(new AUXStreamInBinaryOD(&buffer));
  else
    in.reset(new AUXStreamInTextOD(&buffer, 400));
  in->setShortForm(shortForm);
  m_shortForm = shortForm;
  bool ok = false;
  try {
    ok = readRecords(*in, singleBody);
  } catch (...) {
    // The count lives in the stream object, which ends with this method, so it is saved on the way
    // out through an exception too.
    m_unusableReals = in->unusableReals();
    throw;
  }
  m_unusableReals = in->unusableReals();
  return ok;
}

bool File::readRecords(AUXStreamIn& in, bool singleBody) {
  in.readHeaderNumbers(m_version, m_recordCount, m_bodyCount, m_headerFlag);
  in.setVersion(m_version);
  if (m_version >= 200) in.readHeaderStrings(m_header);
  if (!acceptsVersion(m_version)) return false;
  bool indicesSeen = false;
  size_t faces = 0, edges = 0, vertices = 0;
  int bodies = 0;
  int64_t read = 0;
  try {
    for (;;) {
      // A count of 0 means that the number of records is not known; reading then goes on until no
      // further record can be made.
      if (m_recordCount != 0 && read >= m_recordCount) break;
      int32_t index = -1;
      in.readRecordIndex(index);
      ENTITY* record = nullptr;
      std::string name;
      const int result = makeEntityByTypeName(this, in, record, name);
      if (result != 0) break;
      ++read;
      if (index != -1) {
        record->setIndex(index);
        indicesSeen = true;
      }
      if (dynamic_cast<Face*>(record)) ++faces;
      if (dynamic_cast<Edge*>(record)) ++edges;
      if (dynamic_cast<Vertex*>(record)) ++vertices;
      if (dynamic_cast<Body*>(record) && ++bodies > 1 && singleBody) {
        // A caller that wants a single body gets an empty file and false as soon as the second
        // body appears.
        clear();
        return false;
      }
    }
  } catch (const ABException&) {
    return false;
  } catch (const OdError& error) {
    // Memory that ran out is not the model's.
    if (error.code() == eOutOfMemory) throw;
    return false;
  }
  // A model that counts its records ends after the last one; its end marker is taken too, so a
  // stream of several models stands at the next one.
  if (m_recordCount != 0 && read >= m_recordCount) takeEndMarker(in);
  if (m_records.empty()) return true;
  // Indices in the stream decide which record a reference means. They need not follow the order of
  // reading, so the records are sorted and placed first; without them, the order of reading
  // counts.
  if (indicesSeen) {
    std::sort(m_records.begin(), m_records.end(),
              [](const ENTITY* a, const ENTITY* b) { return a->index() < b->index(); });
    bool inserted = false;
    placeRecordsByIndex(inserted);
  }
  m_faces.reserve(faces);
  m_edges.reserve(edges);
  m_vertices.reserve(vertices);
  try {
    for (ENTITY* r : m_records)
      if (r) r->resolveReferences(false);
  } catch (...) {
    // If m_placed stayed filled, recordAt would go on searching by stream index instead of by
    // slot.
    m_placed.clear();
    throw;
  }
  m_placed.clear();
  cutStrayAttributeLinks();
  resetSubtypes();
  const auto from = m_records.begin() + (dynamic_cast<Attrib_Unknown_AsmHeader*>(m_records.front()) ? 1 : 0);
  // Brings the bodies to the front, behind a leading asmheader, and keeps the order within both
  // groups. It must come after resolving, because the references count on the earlier positions.
  std::stable_partition(from, m_records.end(), [](const ENTITY* r) { return dynamic_cast<const Body*>(r) != nullptr; });
  ensureAsmHeader();
  // Runs after the header is in place, since inserting it shifts the records; the sub-entity lists
  // then take up the final indices.
  renumberRecords(false);
  numberSubentities();
  return true;
}

void File::takeEndMarker(AUXStreamIn& in) {
  // The position is kept so that, if the next name is no end marker, the stream goes back and the
  // name can be read by whoever comes next.
  const int64_t at = in.position();
  std::string name;
  // A model without its end marker is read all the same.
  if (ranUndamaged([&] { in.readTypeName(name); }) &&
      (equalNoCase(name, "End-of-ACIS-data") || equalNoCase(name, "End-of-ASM-data")))
    return;
  in.seek(at, 0);
}

// A damaged model can link one attribute from two chains, or from the chain of an entity that is not
// its owner; an edit deleting it through one chain would leave the other pointing at freed memory.
// Such a link is cut where it starts; the attribute stays a record of the model.
void File::cutStrayAttributeLinks() {
  std::unordered_set<const ENTITY*> linked;
  for (ENTITY* r : m_records) {
    if (!r) continue;
    AUXPointer* link = &r->attributePointer();
    while (Attrib* a = link->as<Attrib>()) {
      // The owner is tested first, so an attribute reached from the wrong entity is not entered in
      // the set. A chain that loops back on itself also ends here, as the second insert fails.
      if (a->owner() != r || !linked.insert(a).second) {
        link->set(nullptr);
        break;
      }
      link = &a->nextPointer();
    }
  }
}

void File::placeRecordsByIndex(bool& inserted) {
  // The records stand at the positions of their written indices, gaps left empty. The empty
  // positions are not made: the record of each position is found by a search, so that a large
  // index costs no memory.
  inserted = false;
  m_placed.clear();
  m_placed.reserve(m_records.size());
  int64_t p = 0;
  for (ENTITY* r : m_records) {
    // The position jumps forward to a larger index and otherwise just counts on. Indices 0, 1, 4
    // stay as they are; with a duplicate, 0, 1, 1, 2 become 0, 1, 2, 3. The positions thus rise
    // strictly, as the search in recordAt requires.
    if (r->index() > p) {
      p = r->index();
      inserted = true;
    }
    m_placed.emplace_back(p, r);
    ++p;
  }
  // An entry without a record keeps the list from being empty, which recordAt would take as the
  // sign to look up by slot.
  if (m_placed.empty()) m_placed.emplace_back(-1, nullptr);
}

void File::ensureAsmHeader() {
  if (!m_records.empty() && m_records.front() && equalNoCase(m_records.front()->recordTypeName(m_version), "asmheader"))
    return;
  ENTITY* header = makeAsmHeader(this, "asmheader");
  // Relies on makeAsmHeader having added the new record at the end of m_records: that entry is
  // taken off and put at the front.
  m_records.pop_back();
  m_records.insert(m_records.begin(), header);
}

bool File::readModelsFromStream(OdStreamBuf* stream, int32_t* versionOut, bool shortForm, std::vector<File*>& models) {
  std::unique_ptr<File> model(new File());
  if (!model->readModel(stream, versionOut, shortForm)) return false;
  const size_t before = models.size();
  // With several bodies the split copies go to the caller and the model read is freed here. With
  // one body the model itself is handed over; without a body nothing is added and the result is
  // false.
  if (!model->splitBodies(models) && model->firstBody()) models.push_back(model.release());
  return models.size() > before;
}

// ---- writing

bool File::writeToStream(OdStreamBuf* stream, int32_t versionWord, bool shortForm) {
  // The version word holds flags above its low 24 bits: 0x2000000 for binary and the top bit for
  // written record indices. A version of 0 stands for the one the file already has.
  const bool binary = (versionWord & 0x2000000) != 0;
  int32_t version = versionWord & 0xFFFFFF;
  if (version == 0) version = m_version;
  if (binary) stream->writeBytes(version > 21800 ? kNewBinaryMark : kBinaryMark, 15);
  const bool withIndices = (static_cast<uint32_t>(versionWord) & 0x80000000u) != 0;
  AUXStreamBufODOutImpl buffer(stream);
  return makeOutStream(buffer, shortForm, version, binary, withIndices);
}

bool File::makeOutStream(AUXStreamBufODOutImpl& buffer, bool shortForm, int32_t version, bool binary,
                         bool withIndices) {
  std::unique_ptr<AUXStreamOut> out;
  if (binary)
    out.reset(new AUXStreamOutBinaryOD(&buffer, version, m_header.positionResolution));
  else
    out.reset(new AUXStreamOutTextOD(&buffer, version, m_header.positionResolution));
  out->setShortForm(shortForm);
  return writeRecords(*out, withIndices);
}

bool File::writeRecords(AUXStreamOut& out, bool withIndices) {
  // An edit that did not finish leaves its dropped records: none may be written as a reference.
  clearDropped();
  renumberRecords(false);
  resetSubtypes();
  const int32_t v = out.version();
  int32_t counter = 0;
  for (ENTITY* r : m_records) {
    if (!r) continue;
    if (v < 20800 && dynamic_cast<Attrib_Unknown_AsmHeader*>(r)) continue;
    // Records are numbered as they will stand in the stream. Empty slots take no number, nor does
    // the asmheader below version 20800: {header, body, lump} then gives body 0 and lump 1, while
    // version 21800 gives 0, 1, 2.
    r->setIndex(counter++);
  }
  try {
    writeHeader(out);
    for (ENTITY* r : m_records) {
      if (!r) continue;
      if (v < 20800 && dynamic_cast<Attrib_Unknown_AsmHeader*>(r)) continue;
      if (withIndices) out.writeRecordIndex(r->index());
      writeRecord(*r, out);
    }
    writeEndMarker(out);
  } catch (...) {
    // The stream numbers may differ from the slots, so they are taken back before the exception
    // goes on.
    renumberRecords(false);
    resetSubtypes();
    throw;
  }
  renumberRecords(false);
  resetSubtypes();
  return true;
}

void File::writeHeader(AUXStreamOut& out) {
  const int32_t v = out.version();
  bool asmBefore = false;
  int32_t count = 0;
  int32_t bodies = m_bodyCount;
  for (size_t p = 0; p < m_records.size(); ++p) {
    ENTITY* r = m_records[p];
    if (!r) continue;
    const bool isHeader = dynamic_cast<Attrib_Unknown_AsmHeader*>(r) != nullptr;
    if (!(isHeader && v < 20800)) ++count;
    if (isHeader && v < 20800) asmBefore = true;
    // The last body's place sets the value, less one when an asmheader before it is not written:
    // for {header, body, body} at version 700 the last p is 2 and bodies is 2. Without a body,
    // m_bodyCount stands.
    if (dynamic_cast<Body*>(r)) bodies = static_cast<int32_t>(asmBefore ? p : p + 1);
  }
  // Binary output writes 0 as the record count, which readRecords takes as not known.
  out.writeHeaderNumbers(v, out.isBinary() ? 0 : count, bodies);
  out.newLineIndent();
  // Header strings begin with version 200, the same limit readRecords applies.
  if (v < 200) return;
  char text[64];
  // Version 700 becomes "ACIS 7.00 NT" and 105 becomes "ACIS 1.05 NT". These texts and the date
  // replace the ones in m_header, so writing changes the file's own header data.
  std::snprintf(text, sizeof text, "ACIS %ld.%02ld NT", static_cast<long>(v / 100), static_cast<long>(v % 100));
  m_header.acisVersionText = text;
  m_header.productId = "Halvern ACIS Builder";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[32];
  std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &utc);
  m_header.saveDate = date;
  out.writeHeaderStrings(m_header);
}

// ---- model edits

template <class Kind>
void File::dropAttributesOf() {
  // Gathers the attributes of this kind at the end while the other records keep their order. The
  // moved records need new indices before their owners are edited.
  std::stable_partition(m_records.begin(), m_records.end(),
                        [](const ENTITY* r) { return !dynamic_cast<const Kind*>(r); });
  renumberRecords(false);
  for (size_t i = 0; i < m_records.size(); ++i) {
    Kind* a = dynamic_cast<Kind*>(m_records[i]);
    if (!a) continue;
    // The attribute is taken out of its owner's chain while it is still alive. Its slot is then
    // emptied, and the deletion waits for clearDropped.
    if (a->ownerPointer().isResolved() && a->owner()) a->owner()->removeAttrib(a);
    m_records[i] = nullptr;
    dropRecord(a);
  }
  removeNullRecords();
}

void File::finishEdit(bool numberToo) {
  // The order matters: clearDropped may empty slots, removeNullRecords closes the gaps, and the
  // indices are right again after the renumbering that follows.
  clearDropped();
  removeNullRecords();
  renumberRecords(numberToo);
}

void File::dropMaterialMappers() {
  dropAttributesOf<Adesk_MaterialMapper>();
  finishEdit(true);
}

void File::dropMaterials() {
  dropAttributesOf<Adesk_material>();
  finishEdit(true);
}

void File::dropColors() {
  // The three kinds are dropped before the one finishEdit, so the records removed stay alive until
  // the last pass is over.
  dropAttributesOf<Adesk_attached_color>();
  dropAttributesOf<Adesk_attached_truecolor>();
  dropAttributesOf<AttribST_attached_rgb_color>();
  finishEdit(true);
}

void File::setColorAll(uint32_t trueColor, uint16_t colorIndex, bool keep, int kinds) {
  // The live list, read slot by slot: an edit deletes attributes and clears their slots, so a copy
  // taken before it would hand out records already freed.
  for (size_t i = 0, n = m_records.size(); i < n && i < m_records.size(); ++i)
    if (ColoredEntity* c = dynamic_cast<ColoredEntity*>(m_records[i]))
      c->setColor(trueColor, colorIndex, true, keep, kinds);
  finishEdit(true);
}

void File::setMaterialAll(uint64_t materialId, bool onlyUnset) {
  // The length is taken once, so records that an edit adds at the end are not visited; the second
  // test covers a list that has become shorter.
  for (size_t i = 0, n = m_records.size(); i < n && i < m_records.size(); ++i) {
    Face* f = dynamic_cast<Face*>(m_records[i]);
    if (!f) continue;
    uint64_t id = 0;
    // With onlyUnset, a face that already has a material keeps it; id is filled just for the test.
    if (!onlyUnset || !f->faceMaterial(id)) f->setMaterial(materialId);
  }
  finishEdit(true);
}

void File::setMaterialMappingAll(const OdGeMatrix3d& mapping, uint8_t projection, uint8_t tiling, uint8_t autoTransform,
                                 bool onlyUnset) {
  for (size_t i = 0, n = m_records.size(); i < n && i < m_records.size(); ++i) {
    Face* f = dynamic_cast<Face*>(m_records[i]);
    if (!f) continue;
    double m[16];
    uint8_t a = 0, b = 0, c = 0;
    if (!onlyUnset || !f->faceMaterialMapping(m, a, b, c))
      f->setMaterialMapping(mapping, projection, tiling, autoTransform);
  }
  finishEdit(true);
}

bool File::setFaceMaterial(int32_t kind, int32_t number, uint64_t materialId) {
  if (kind != 1) return false;
  Face* f = dynamic_cast<Face*>(subentityByKind(1, number));
  if (!f) return false;
  // The list is cleaned up and renumbered when the face reports a change. The result true means
  // that the face was found, not that it was changed.
  if (f->setMaterial(materialId)) finishEdit(true);
  return true;
}

bool File::setFaceMaterialMapping(int32_t kind, int32_t number, const OdGeMatrix3d& mapping, uint8_t projection,
                                  uint8_t tiling, uint8_t autoTransform) {
  if (kind != 1) return false;
  Face* f = dynamic_cast<Face*>(subentityByKind(1, number));
  if (!f) return false;
  if (f->setMaterialMapping(mapping, projection, tiling, autoTransform)) finishEdit(true);
  return true;
}

void File::setEntityColor(ENTITY* record, uint32_t trueColor, uint16_t colorIndex, int kinds) {
  ColoredEntity* c = dynamic_cast<ColoredEntity*>(record);
  if (!c) return;
  bool changed = c->setColor(trueColor, colorIndex, false, false, kinds);
  if (Face* f = dynamic_cast<Face*>(record)) {
    if (Loop* l = f->firstLoop()) {
      Coedge* start = l->startCoedge();
      size_t steps = 0;
      for (Coedge* co = start; co; co = co->next()) {
        // setColor stands before changed in the expression, so it is called for the edge even when
        // an earlier call has already reported a change.
        if (Edge* e = co->edgeRecord()) changed = e->setColor(trueColor, colorIndex, false, false, kinds) || changed;
        if (co->next() == start || ++steps > m_records.size()) break;
      }
    }
  }
  if (changed) removeNullRecords();
  renumberRecords(false);
}

bool File::setFacesDoubleSided(bool doubleSided) {
  for (int32_t i : m_faces)
    if (Face* f = dynamic_cast<Face*>(recordAt(i))) f->setDoubleSided(doubleSided);
  return true;
}

// Gives 0 without a body, 3 for a planar region, 1 for a body without numbered faces, 4 as soon as
// one face is found open or double-sided, and 2 otherwise.
int32_t File::modelKind() const {
  Body* body = firstBody();
  if (!body) return 0;
  if (body->isPlanarRegion()) return 3;
  if (m_faces.empty()) return 1;
  for (size_t i = 0; i < m_faces.size(); ++i)
    if (faceClosureKind(static_cast<int32_t>(i)) == 4) return 4;
  return 2;
}

int32_t File::faceClosureKind(int32_t i) const {
  // The argument counts from 0, while subentityByKind counts from 1.
  Face* f = dynamic_cast<Face*>(subentityByKind(1, i + 1));
  if (!f) return 2;
  if (f->surface() && f->isDoubleSided()) return 4;
  Loop* first = f->firstLoop();
  if (!first) return 2;
  size_t loops = 0;
  for (Loop* l = first; l; l = l->nextLoop()) {
    Coedge* start = l->startCoedge();
    if (!start) return 2;
    size_t steps = 0;
    for (Coedge* c = start; c; c = c->next()) {
      Edge* e = c->edgeRecord();
      if (!e) return 2;
      // An edge with one vertex and no curve, like the apex of a cone, has no second face beside
      // it and is left out of the test. For the others a ring of two coedges means closed; one
      // coedge, as on a free border, or three give 4.
      const bool degenerate = e->startVertexRecord() == e->endVertexRecord() && !e->curve();
      if (!degenerate && e->coedgeRingSize() != 2) return 4;
      if (c->next() == start || ++steps > m_records.size()) break;
    }
    if (l->nextLoop() == first || ++loops > m_records.size()) break;
  }
  return 2;
}

// ---- file-level B-rep access

namespace {

// Finds the next record of the kind after the cursor, or after start if there is no cursor, and
// goes round at the end of the list. With shells in slots 2 and 4, the cursor at 4 moves on to 2.
// A caller must therefore notice for itself that it is back at its first record. Indices must
// equal slots.
template <class Record, class Interface>
Interface* recordWalk(const std::vector<ENTITY*>& records, Interface* start, Interface*& cursor) {
  Interface* reference = cursor ? cursor : start;
  Record* r = reference ? dynamic_cast<Record*>(reference) : nullptr;
  const int64_t count = static_cast<int64_t>(records.size());
  const int64_t b = r ? r->index() : -1;
  int64_t p = b;
  for (int64_t step = 0; step <= count; ++step) {
    p = p + 1;
    if (p >= count || p < 0) p = 0;
    if (count == 0) break;
    if (Record* found = dynamic_cast<Record*>(records[static_cast<size_t>(p)])) {
      if (p == b && step > 0) break;
      cursor = found;
      return cursor;
    }
    if (p == b) break;
  }
  // Reached when no other record of the kind exists; the cursor then goes to start, which may be
  // null.
  cursor = start;
  return cursor;
}

}  // namespace

OdIBrComplex* File::nextLump(OdIBrComplex* start, OdIBrComplex*& cursor) {
  return recordWalk<Lump, OdIBrComplex>(m_records, start, cursor);
}

OdIBrShell* File::nextShell(OdIBrShell* start, OdIBrShell*& cursor) {
  return recordWalk<Shell, OdIBrShell>(m_records, start, cursor);
}

OdIBrVertex* File::nextVertex(OdIBrVertex* start, OdIBrVertex*& cursor) {
  return recordWalk<Vertex, OdIBrVertex>(m_records, start, cursor);
}

OdIBrBrep* File::nextBody(OdIBrBrep* start, OdIBrBrep*& cursor) {
  return recordWalk<Body, OdIBrBrep>(m_records, start, cursor);
}

// Steps through a list of numbered records and does not go round. With the list {4, 9} and the
// cursor at record 9, next is 2, past the end, and the cursor goes back to start. Without cursor
// and start it begins at the first entry.
template <class Record, class Interface>
static Interface* numberedWalk(const File& file, const std::vector<int32_t>& list, Interface* start,
                               Interface*& cursor) {
  Interface* reference = cursor ? cursor : start;
  Record* r = reference ? dynamic_cast<Record*>(reference) : nullptr;
  size_t next = 0;
  if (r && r->index() >= 0) {
    auto found = std::find(list.begin(), list.end(), r->index());
    // A record that is not in the list counts as the end, not as the beginning.
    next = found == list.end() ? list.size() : static_cast<size_t>(found - list.begin()) + 1;
  }
  Record* entry = next < list.size() ? dynamic_cast<Record*>(file.recordAt(list[next])) : nullptr;
  if (!entry) {
    cursor = start;
    return cursor;
  }
  cursor = entry;
  return cursor;
}

// Follows the numbering from numberSubentities, so a face it did not reach is not visited, whereas
// nextShell and its like look through m_records itself.
OdIBrFace* File::nextFace(OdIBrFace* start, OdIBrFace*& cursor) {
  return numberedWalk<Face, OdIBrFace>(*this, m_faces, start, cursor);
}

OdIBrEdge* File::nextEdge(OdIBrEdge* start, OdIBrEdge*& cursor) {
  return numberedWalk<Edge, OdIBrEdge>(*this, m_edges, start, cursor);
}

OdIBrEntity* File::recordBySubentityId(int32_t kind, int32_t number) {
  ENTITY* r = subentityByKind(kind, number);
  // The pointer goes through the interface of its own kind, so that it is adjusted to that base
  // before it becomes an OdIBrEntity. An unknown kind or number ends in null.
  if (Face* f = dynamic_cast<Face*>(r)) return static_cast<OdIBrFace*>(f);
  if (Edge* e = dynamic_cast<Edge*>(r)) return static_cast<OdIBrEdge*>(e);
  if (Vertex* v = dynamic_cast<Vertex*>(r)) return static_cast<OdIBrVertex*>(v);
  return nullptr;
}

}  // namespace ACIS
