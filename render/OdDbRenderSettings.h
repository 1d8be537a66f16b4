#pragma once
// The render settings objects of a drawing: named render settings and their mental-ray form, the
// render environment (fog and environment image), the render global settings and the entries of
// the render history. Each files one plain record (OdDbRenderSettingsFields.h); the DXF readers want
// the groups in exact order and answer OdError 69 at the first one out of place.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "render/OdDbRenderFieldKinds.h"
#include "render/OdDbRenderSettingsFields.h"

class OdDbDatabase;

#define OD_RENDER_RECORD_MEMBER(KIND, CODE, NAME, VALUE) odRenderFields::KIND::Value NAME = VALUE;

struct OdDbRenderSettingsRecord {
  OD_RENDER_SETTINGS_FIELDS(OD_RENDER_RECORD_MEMBER)
  // Not filed; only handed to the traits and compared.
  bool diagnosticBackground = false;
};
struct OdDbMentalRaySettingsRecord {
  OD_MENTAL_RAY_SETTINGS_FIELDS(OD_RENDER_RECORD_MEMBER)
};
struct OdDbRenderEnvironmentRecord {
  OD_RENDER_ENVIRONMENT_FIELDS(OD_RENDER_RECORD_MEMBER)
};
struct OdDbRenderGlobalRecord {
  OD_RENDER_GLOBAL_FIELDS(OD_RENDER_RECORD_MEMBER)
};
struct OdDbRenderEntryRecord {
  OD_RENDER_ENTRY_FIELDS(OD_RENDER_RECORD_MEMBER)
};

class OdDbRenderSettings : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbRenderSettings);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbRenderSettings> newInstance();

  const OdDbRenderSettingsRecord& settings() const;
  void setSettings(const OdDbRenderSettingsRecord& record);
  // Name, description, display index, the four filed flags, the preview file and the unfiled
  // flag; the class version is not compared.
  virtual bool sameSettingsAs(const OdDbRenderSettings* other) const;

  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbRenderSettings() override = default;
};
using OdDbRenderSettingsPtr = OdSmartPtr<OdDbRenderSettings>;

class OdDbMentalRayRenderSettings : public OdDbRenderSettings {
  ODDB_DECLARE_MEMBERS(OdDbMentalRayRenderSettings);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbMentalRayRenderSettings> newInstance();
  // The entry "ACAD_RENDER_ACTIVE_SETTINGS" of the named-objects dictionary, added with the
  // defaults when missing and asked to; the null id for a null database or a missing entry.
  static OdDbObjectId activeIdForDatabase(OdDbDatabase* database, bool create);

  const OdDbMentalRaySettingsRecord& mentalRaySettings() const;
  void setMentalRaySettings(const OdDbMentalRaySettingsRecord& record);
  virtual bool sameMentalRaySettingsAs(const OdDbMentalRayRenderSettings* other) const;
  // The plain settings as its base does, then the ray tracer's own to ray-traced settings traits.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbMentalRayRenderSettings() override = default;
};
using OdDbMentalRayRenderSettingsPtr = OdSmartPtr<OdDbMentalRayRenderSettings>;

class OdDbRenderEnvironment : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbRenderEnvironment);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbRenderEnvironment> newInstance();
  static OdDbObjectId idForDatabase(OdDbDatabase* database, bool create);

  const OdDbRenderEnvironmentRecord& environment() const;
  void setEnvironment(const OdDbRenderEnvironmentRecord& record);
  // The fog colour as a true colour word.
  OdUInt32 fogColorWord() const;
  // Fog and the environment image to render environment traits.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbRenderEnvironment() override = default;
};
using OdDbRenderEnvironmentPtr = OdSmartPtr<OdDbRenderEnvironment>;

class OdDbRenderGlobal : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbRenderGlobal);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbRenderGlobal> newInstance();
  static OdDbObjectId idForDatabase(OdDbDatabase* database, bool create);
  // The drawing's render global opened in the mode; null when there is none.
  static OdSmartPtr<OdDbRenderGlobal> openForDatabase(OdDbDatabase* database, OdDb::OpenMode mode, bool create);

  const OdDbRenderGlobalRecord& global() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbRenderGlobal() override = default;
};
using OdDbRenderGlobalPtr = OdSmartPtr<OdDbRenderGlobal>;

// The 16-bit value of the first item of the group in the object's extension-dictionary xrecord
// under the key; the default without the record or the group.
OdInt32 renderSettingsXdicValue(const OdDbObject* object, const OdChar* key, int groupCode, OdInt32 defaultValue);

class OdDbRenderEntry : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbRenderEntry);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbRenderEntry> newInstance();

  const OdDbRenderEntryRecord& entry() const;
  void setEntry(const OdDbRenderEntryRecord& record);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbRenderEntry() override = default;
};
using OdDbRenderEntryPtr = OdSmartPtr<OdDbRenderEntry>;
