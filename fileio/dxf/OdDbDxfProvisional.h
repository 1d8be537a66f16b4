#pragma once
// Stand-ins for the DXF records whose class shows only inside the record (POLYLINE, VERTEX, INSERT,
// DIMENSION): each reads ahead just far enough to choose the class, makes the real entity, gives it
// its id and lets it read the record again from its start. Nothing of the stand-in stays.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"

class OdDbDxfBase : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDxfBase);

  OdResult readDxf(OdDbDxfFiler* filer) override;
  // The common groups of version 17 and later: owner (330) and paper-space flag (67).
  OdResult readDxfFields(OdDbDxfFiler* filer) override;

  // Makes the real entity into the real-entity field; false when its class cannot be made.
  virtual bool createRealEntity();

  OdUInt16 kindFlags() const;
  void setKindFlags(OdUInt16 flags);

 protected:
  ~OdDbDxfBase() override = default;
  // Makes the real entity of the class name; false when the class is not registered.
  bool makeRealEntityOfClass(const OdChar* className);
  // Items up to the end of the current subclass data are passed over; the first code 70 sets the
  // flags when asked.
  void readToSubclassEnd(OdDbDxfFiler* filer, bool flagsFrom70);
  // Files of version 16 and older: items up to extended data or the next record; the first code 70
  // sets the flags.
  void readR12Flags(OdDbDxfFiler* filer);
};

class OdDbDxfPolyline : public OdDbDxfBase {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDxfPolyline);
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  bool createRealEntity() override;

 protected:
  ~OdDbDxfPolyline() override = default;
};

class OdDbDxfVertex : public OdDbDxfBase {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDxfVertex);
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  bool createRealEntity() override;

 protected:
  ~OdDbDxfVertex() override = default;
};

class OdDbDxfInsert : public OdDbDxfBase {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDxfInsert);
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  bool createRealEntity() override;

 protected:
  ~OdDbDxfInsert() override = default;
};

class OdDbDxfDimension : public OdDbDxfBase {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDxfDimension);
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  // The vertex's: the first code 70 sets the flags.
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  bool createRealEntity() override;

 protected:
  ~OdDbDxfDimension() override = default;
};

// Registration of the five classes (the fileio library's entry function, after the entity root).
void odDbRegisterDxfProvisionalClasses();
void odDbUnregisterDxfProvisionalClasses();
