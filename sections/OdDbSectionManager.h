#pragma once
// The list of a drawing's section planes, kept under "ACAD_SECTION_MANAGER" in the named objects
// dictionary, and the answer to which of them is live. At most one is: a section that becomes
// live switches the others off when it is noted.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbDatabase;
class OdDbSection;

class OdDbSectionManager : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSectionManager);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbSectionManager> newInstance();
  // The drawing's manager open for writing, made and filed under its name when there is none.
  static OdSmartPtr<OdDbSectionManager> openOrCreate(OdDbDatabase* db);

  // The first listed section that is live, or null. OdError_NotThatKindOfClass for an entry of
  // another class; entries that no longer open are skipped.
  OdDbObjectId liveSectionId() const;
  // Told by a section as it closes after a change or an erase.
  void noteSection(OdDbSection* section);
  // When the list is not trusted, appends every section of every block to it.
  void rebuildIfNeeded() const;
  bool needsRebuild() const;
  OdArray<OdDbObjectId> sectionIds() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbSectionManager() override = default;
};
using OdDbSectionManagerPtr = OdSmartPtr<OdDbSectionManager>;
