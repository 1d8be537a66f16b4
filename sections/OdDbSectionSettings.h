#pragma once
// The display settings of a section plane's generated geometry: per section type (1 live, 2, 4) a
// type record, and per type and geometry kind (1, 2, 4, 8, 16) a geometry record with colour,
// layer, linetype, scale, plot style, lineweight, two transparencies, a fill pattern and four flags.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbSectionSettings : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSectionSettings);

 public:
  enum SectionType : OdInt32 { kLiveSection = 1, kTypeTwo = 2, kTypeFour = 4 };
  enum Geometry : OdInt32 { kKindOne = 1, kKindTwo = 2, kKindFour = 4, kKindEight = 8, kKindSixteen = 16 };

  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbSectionSettings> newInstance();

  OdInt32 currentSectionType() const;
  void setCurrentSectionType(OdInt32 type);

  // Each query adds a record with its defaults when the type or kind is not stored yet.
  OdCmColor color(OdInt32 type, OdInt32 kind) const;
  double linetypeScale(OdInt32 type, OdInt32 kind) const;
  OdString plotStyleName(OdInt32 type, OdInt32 kind) const;
  OdString layer(OdInt32 type, OdInt32 kind) const;
  OdString linetype(OdInt32 type, OdInt32 kind) const;
  OdInt32 lineweight(OdInt32 type, OdInt32 kind) const;
  OdInt32 firstTransparency(OdInt32 type, OdInt32 kind) const;
  OdInt32 secondTransparency(OdInt32 type, OdInt32 kind) const;
  OdInt32 patternType(OdInt32 type, OdInt32 kind) const;
  OdString patternName(OdInt32 type, OdInt32 kind) const;
  // Bits 1, 2, 4 and 8 of the stored flag word.
  OdInt32 flagWord(OdInt32 type, OdInt32 kind) const;
  // The types stored, ascending, and the kinds stored for one type (none when it is not stored).
  OdArray<OdInt32> storedTypes() const;
  OdArray<OdInt32> storedKinds(OdInt32 type) const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbSectionSettings() override = default;
};
using OdDbSectionSettingsPtr = OdSmartPtr<OdDbSectionSettings>;
