#pragma once
// One ACIS solid model in memory: the header of its SAT or SAB file, every record in file order, the
// sub-type objects met while reading, and the numbering of its faces, edges and vertices. It reads a
// model from a stream, writes it back in either form and any accepted version, edits colours and
// materials across the model, cuts it apart and puts models together, and is the model behind the
// file-level B-rep access.

#include <cstdint>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "acis/file/AUXStream.h"
#include "acis/file/OdIBr.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGeCurve3d;
class OdStreamBuf;

namespace ACIS {

class ENTITY;
class SUBTYPE_OBJECT;
class Body;
class Face;
class Edge;
class Coedge;
class Wire;
class AUXStreamBufODInImpl;
class AUXStreamBufODOutImpl;

// Reading and writing a model. Version words: bit 0x2000000 binary (SAB), 0x1000000 text (SAT),
// the version in the low 24 bits; bit 31 asks for record indices in text.
class ISATConverter {
 public:
  virtual ~ISATConverter() = default;
  virtual bool readModel(OdStreamBuf* stream, int32_t* versionOut, bool shortForm) = 0;
  virtual bool writeModel(OdStreamBuf* stream, int32_t versionWord, bool shortForm) = 0;
  virtual OdIBrFile* brepFileInterface() = 0;
};

// The text of a number as the primitive builders fill it in: general form, 17 significant digits.
OdAnsiString formatTemplateReal(double value);

class File : public ISATConverter, public OdIBrFile {
 public:
  File();
  ~File() override;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // ---- bookkeeping
  void clear();
  // Appends the record; its position.
  int32_t addRecord(ENTITY* record);
  ENTITY* recordAt(int32_t index) const;
  int32_t recordCount() const { return static_cast<int32_t>(m_records.size()); }
  std::vector<ENTITY*>& records() { return m_records; }
  // Takes a record that an edit drops out of the model. It is freed when the edit ends, after every
  // reference to it is cleared: no reference reaches freed memory, nor another record that took
  // its place.
  void dropRecord(ENTITY* record);
  // While the references to dropped records are cleared: whether the record is one of them.
  bool isClearingDropped() const { return m_clearingDropped; }
  bool isDropped(const ENTITY* record) const { return m_droppedSet.count(record) != 0; }
  void setRecordSlot(int32_t index, ENTITY* record);
  void setUnitScale(double scale) { m_header.unitScale = scale; }
  double unitScale() const { return m_header.unitScale; }
  const FileHeader& header() const { return m_header; }
  int32_t version() const { return m_version; }
  void setVersion(int32_t version) { m_version = version; }
  bool shortForm() const { return m_shortForm; }

  void registerSubtype(SUBTYPE_OBJECT* object);
  int32_t nextSubtypeNumber() { return m_subtypeCounter++; }
  SUBTYPE_OBJECT* subtypeByNumber(int32_t number) const;
  void resetSubtypes();
  const std::vector<SUBTYPE_OBJECT*>& subtypes() const { return m_subtypes; }

  Body* firstBody() const;
  // 1 faces, 2 edges, 3 vertices; numbers from 1.
  ENTITY* subentityByKind(int32_t kind, int32_t number) const;
  void renumberRecords(bool numberSubentitiesToo, int32_t start = 0);
  void removeNullRecords();
  void writeEndMarker(AUXStreamOut& out);
  void numberSubentities();
  const std::vector<int32_t>& faceList() const { return m_faces; }
  const std::vector<int32_t>& edgeList() const { return m_edges; }
  const std::vector<int32_t>& vertexList() const { return m_vertices; }

  static bool acceptsVersion(int32_t version);

  // ---- reading and writing
  bool readFromStream(OdStreamBuf* stream, int32_t* versionOut, bool shortForm, bool singleBody);
  bool writeToStream(OdStreamBuf* stream, int32_t versionWord, bool shortForm);
  bool readModel(OdStreamBuf* stream, int32_t* versionOut, bool shortForm) override;
  bool writeModel(OdStreamBuf* stream, int32_t versionWord, bool shortForm) override;
  OdIBrFile* brepFileInterface() override { return this; }
  // One model per body of the stream (or the whole model when it has one body).
  static bool readModelsFromStream(OdStreamBuf* stream, int32_t* versionOut, bool shortForm,
                                   std::vector<File*>& models);
  // Reads the records through a reader made for the buffer's form (text or binary).
  bool makeInStream(AUXStreamBufODInImpl& buffer, bool shortForm, bool singleBody);
  // Writes the records through a writer of the form and version.
  bool makeOutStream(AUXStreamBufODOutImpl& buffer, bool shortForm, int32_t version, bool binary, bool withIndices);
  bool readRecords(AUXStreamIn& in, bool singleBody);
  // The reals of the last read that no model can hold (not finite, or beyond what a length may
  // be), whether the read succeeded or not; such a model is left out by its owner.
  int64_t unusableReals() const { return m_unusableReals; }
  // Reads the end marker that follows the records; anything else is left to be read.
  void takeEndMarker(AUXStreamIn& in);
  bool writeRecords(AUXStreamOut& out, bool withIndices);
  void writeHeader(AUXStreamOut& out);

  // ---- model edits
  void dropMaterialMappers();
  void dropMaterials();
  void dropColors();
  void setColorAll(uint32_t trueColor, uint16_t colorIndex, bool keep, int kinds);
  void setMaterialAll(uint64_t materialId, bool onlyUnset);
  void setMaterialMappingAll(const OdGeMatrix3d& mapping, uint8_t projection, uint8_t tiling, uint8_t autoTransform,
                             bool onlyUnset);
  bool setFaceMaterial(int32_t kind, int32_t number, uint64_t materialId);
  bool setFaceMaterialMapping(int32_t kind, int32_t number, const OdGeMatrix3d& mapping, uint8_t projection,
                              uint8_t tiling, uint8_t autoTransform);
  void setEntityColor(ENTITY* record, uint32_t trueColor, uint16_t colorIndex, int kinds);
  bool setFacesDoubleSided(bool doubleSided);
  // 0 no body, 1 no faces, 2 closed, 3 a planar region, 4 open or double-sided faces.
  int32_t modelKind() const;
  int32_t faceClosureKind(int32_t i) const;

  // ---- extraction, splitting, merging and explode
  void setSelectionMode(int32_t mode) { m_selectionMode = mode; }
  int32_t selectionMode() const { return m_selectionMode; }
  const std::vector<int32_t>& selection() const { return m_selection; }
  ENTITY* addToSelection(ENTITY* entity);
  void collectClosure(ENTITY* entity);
  void addFaceOwners(Face* face);
  int32_t numberSelection();
  void relinkEdgesToPartners();
  void relinkVerticesToEdges();
  OdSmartPtr<OdStreamBuf> writeSelection();
  static File* readNewModel(OdStreamBuf* stream);
  File* extractFace(Face* face);
  File* extractBody(Body* body);
  bool splitBodies(std::vector<File*>& models);
  bool mergeModels(const std::vector<File*>& models, bool rebuild);
  bool explode(std::vector<File*>& models, std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points);
  bool explodeFaces(std::vector<File*>& models, std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points);
  void collectWireCurves(std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points);
  void collectFaceCurves(Face* face, std::vector<OdGeCurve3d*>& curves, std::vector<OdGePoint3d>& points);
  bool extractSubentityFace(int32_t kind, int32_t index, File*& model);

  // ---- primitive builders, each called on a new, empty model
  void buildSphere(double radius);
  void buildBox(double xLength, double yLength, double zLength);
  // The cone when the top radius is (nearly) zero.
  void buildFrustum(double height, double baseXRadius, double baseYRadius, double topXRadius);
  // Nothing for radii that make no torus.
  void buildTorus(double majorRadius, double minorRadius);
  void buildWedge(double xLength, double yLength, double zLength);
  // One planar face bounded by the curves in loop order; false (model emptied) when they share no
  // plane or a record cannot be made.
  bool buildPlanarRegion(const OdArray<OdGeCurve3d*>& curves);
  // Parses a complete model text (short form, one body) into this model.
  void readFromText(const char* text);

  // ---- file-level B-rep access
  OdIBrFile* brepFile() const override { return const_cast<File*>(this); }
  int subentityId(int32_t& kind, int32_t& index) const override {
    kind = 0;
    index = 0;
    return 0;
  }
  int queryCode7() const override { return 3; }
  int queryCode8() const override { return 3; }
  OdIBrComplex* nextLump(OdIBrComplex* start, OdIBrComplex*& cursor) override;
  OdIBrEdge* nextEdge(OdIBrEdge* start, OdIBrEdge*& cursor) override;
  OdIBrFace* nextFace(OdIBrFace* start, OdIBrFace*& cursor) override;
  OdIBrShell* nextShell(OdIBrShell* start, OdIBrShell*& cursor) override;
  OdIBrVertex* nextVertex(OdIBrVertex* start, OdIBrVertex*& cursor) override;
  OdIBrBrep* nextBody(OdIBrBrep* start, OdIBrBrep*& cursor) override;
  OdIBrEntity* recordBySubentityId(int32_t kind, int32_t number) override;

 private:
  void placeRecordsByIndex(bool& inserted);
  void cutStrayAttributeLinks();
  void ensureAsmHeader();
  void numberRecord(std::vector<int32_t>& list, ENTITY* record, int kind);
  void numberFaceChain(Face* face, Wire* wire);
  void numberCoedgeRing(Coedge* start);
  void numberWireChain(Wire* wire);
  template <class Kind>
  void dropAttributesOf();
  void finishEdit(bool numberToo);
  // Clears every reference to the dropped records, then frees them.
  void clearDropped();

  std::vector<ENTITY*> m_records;
  std::vector<ENTITY*> m_dropped;
  std::unordered_set<const ENTITY*> m_droppedSet;
  bool m_clearingDropped = false;
  std::vector<SUBTYPE_OBJECT*> m_subtypes;
  int32_t m_subtypeCounter = 0;
  int32_t m_version = 400;
  int32_t m_recordCount = 0;
  int32_t m_bodyCount = 1;
  int32_t m_headerFlag = 0;
  FileHeader m_header;
  bool m_shortForm = true;
  int64_t m_unusableReals = 0;
  int32_t m_selectionMode = 0;
  std::vector<int32_t> m_selection;
  std::vector<int32_t> m_faces;
  std::vector<int32_t> m_edges;
  std::vector<int32_t> m_vertices;
  // While references read with record indices are resolved: position and record, by position.
  std::vector<std::pair<int64_t, ENTITY*>> m_placed;
};

}  // namespace ACIS
