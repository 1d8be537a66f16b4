#pragma once
// Read access to the elements of one ACIS model: the access objects name a record through its
// B-rep interface and carry the path of the database entity that owns the model. The model owns
// the records; an access object holds no reference to them.

#include <memory>

#include "acis/file/OdIBr.h"
#include "database/object/OdDbObjectId.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdError.h"

class OdGeCurve3d;
class OdGeSurface;

// B-rep error codes carried by OdBrException.
enum OdBrErrorCode : int {
  kBrOk = 0,
  kBrErrorNoElement = 3013,
  kBrErrorDegenerate = 3020,
  kBrErrorUninitialised = 3021,
  kBrErrorWrongKind = 121,
  kBrErrorWrongSubentityKind = 189,
  kBrErrorNoSubentityIndex = 39,
  kBrErrorNoParamCurve = 147,
};

// An OdError with the text "BREP error %d" and result code 5.
OdError OdBrException(int brCode);

// The owning entity's ids, shared by the objects walked from one another.
using OdBrPath = std::shared_ptr<const OdArray<OdDbObjectId>>;

// A full sub-entity path: the ids, kind (0 brep, 1 face, 2 edge, 3 vertex) and index from 1.
struct OdBrSubentPath {
  OdArray<OdDbObjectId> ids;
  OdInt32 kind = 0;
  OdInt32 index = 0;
};

// The file-level interface of the model behind a brep; null when the brep is empty.
OdIBrFile* brepInterfaceOf(const OdBrBrep& brep);

class OdBrEntity {
 public:
  OdBrEntity() = default;
  OdBrEntity(OdIBrEntity* record, OdBrPath path) : m_record(record), m_path(std::move(path)) {}
  virtual ~OdBrEntity() = default;

  bool isUnbound() const { return !m_record || m_record->isNull(); }
  bool sameElementAs(const OdBrEntity& other) const;
  // Kinds 1-3 bind the record of that sub-entity, kind 0 the file; 189 otherwise. The path is
  // replaced whatever the answer.
  int bindToPath(const OdBrBrep& brep, const OdBrSubentPath& path);
  OdIBrEntity* record() const { return m_record; }
  const OdBrPath& path() const { return m_path; }

 protected:
  // The record, or OdBrException 3021 when empty.
  OdIBrEntity* requireRecord() const;
  OdIBrEntity* m_record = nullptr;
  OdBrPath m_path;
};

class OdBrComplex : public OdBrEntity {
 public:
  using OdBrEntity::OdBrEntity;
};

class OdBrShell : public OdBrEntity {
 public:
  using OdBrEntity::OdBrEntity;
};

class OdBrFace : public OdBrEntity {
 public:
  using OdBrEntity::OdBrEntity;
  // A new surface owned by the caller; null when the face has none.
  OdGeSurface* surfaceCopy() const;
  // 0 and the kind, or 121 without a surface.
  int surfaceKindCode(int& kind) const;
  bool agreesWithSurface() const;
  // Fills the caller's surface, of the kind of the face's surface, with it: 0, or 121 when the face
  // has no surface or one of another kind.
  int fillSurface(OdGeSurface& surface) const;
  // The raw colour word: a true colour, else an index of 256 or less.
  bool fetchColor(OdUInt32& rawColor) const;
  bool fetchMaterial(OdUInt64& material) const;
  // The mapping matrix and the projection, tiling and automatic-transform settings; these are
  // written only when the face has a mapping.
  bool fetchMaterialMapping(OdGeMatrix3d& mapping, OdInt32& projection, OdInt32& tiling, OdInt32& autoTransform) const;
  OdIBrFace* faceRecord() const;
};

class OdBrVertex : public OdBrEntity {
 public:
  using OdBrEntity::OdBrEntity;
  OdGePoint3d position() const;
};

class OdBrEdge : public OdBrEntity {
 public:
  using OdBrEntity::OdBrEntity;
  // A new curve owned by the caller (null without one), bounded by the edge's parameters.
  OdGeCurve3d* curveCopy() const;
  int curveKindCode() const;
  bool runsAlongCurve() const;
  bool startVertex(OdBrVertex& vertex) const;
  bool endVertex(OdBrVertex& vertex) const;
  bool fetchColor(OdUInt32& rawColor) const;
  int subentityPathOf(OdBrSubentPath& path) const;
  OdIBrEdge* edgeRecord() const;
};

class OdBrLoop : public OdBrEntity {
 public:
  using OdBrEntity::OdBrEntity;
  void owningFace(OdBrFace& face) const;
  OdIBrLoop* loopRecord() const;
};

// The transform of the model's first body.
bool brepBodyTransform(const OdBrBrep& brep, OdGeMatrix3d& matrix);
