#pragma once
// The style of detail views (dictionary "ACAD_DETAILVIEWSTYLE"): identifier, symbol, boundary
// line, view label and connection lines. Read, kept, copied and written; nothing draws with it.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "sections/OdDbModelDocViewStyle.h"

class OdDbDetailViewStyle : public OdDbModelDocViewStyle {
  ODDB_DECLARE_MEMBERS(OdDbDetailViewStyle);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbDetailViewStyle> newInstance();

  OdDbObjectId identifierTextStyleId() const;
  double identifierHeight() const;
  OdDbObjectId lineLinetypeId() const;
  double labelOffset() const;
  OdString labelPattern() const;
  OdDbObjectId thirdLinetypeId() const;
  OdCmColor thirdColor() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbDetailViewStyle() override = default;
  const OdChar* dictionaryName() const override;
};
using OdDbDetailViewStylePtr = OdSmartPtr<OdDbDetailViewStyle>;

// The first text style record of the drawing and its "Continuous" linetype (null when absent).
OdDbObjectId odDbFirstTextStyleId(OdDbDatabase* database);
