#pragma once
// The style of section views (dictionary "ACAD_SECTIONVIEWSTYLE"): identifiers and symbols, the
// two cutting lines, the view label and the hatch of the cut faces. Read, kept, copied and written.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "sections/OdDbModelDocViewStyle.h"

class OdDbSectionViewStyle : public OdDbModelDocViewStyle {
  ODDB_DECLARE_MEMBERS(OdDbSectionViewStyle);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbSectionViewStyle> newInstance();

  OdInt32 flags() const;
  double identifierHeight() const;
  OdString excludedCharacters() const;
  OdDbObjectId primaryLinetypeId() const;
  OdDbObjectId secondaryLinetypeId() const;
  OdString labelPattern() const;
  OdString hatchPattern() const;
  OdCmColor hatchColor() const;
  OdCmColor hatchBackgroundColor() const;
  OdArray<double> hatchAngles() const;
  double lineDistanceB() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbSectionViewStyle() override = default;
  const OdChar* dictionaryName() const override;
};
using OdDbSectionViewStylePtr = OdSmartPtr<OdDbSectionViewStyle>;
