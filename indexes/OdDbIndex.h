#pragma once
// The index objects a drawing may keep for a block: the base, with the time of its last update.
// This system builds no index: a spatial index read from a file is dropped, a layer index kept.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "runtime/base/OdJulianDateTime.h"
#include "indexes/OdDbFilteredBlockIterator.h"

class OdDbFilter;

class OdDbIndex : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbIndex);

 public:
  static void rxInit();
  static void rxUninit();

  // OdError 4 in the base.
  virtual OdDbFilteredBlockIteratorPtr iteratorForFilter(const OdDbFilter* filter) const;
  virtual void refreshWhole(OdRxObject* changes);
  virtual void refreshChanged(OdRxObject* changes);

  // False outside a database; else whether it was updated no earlier than the drawing.
  bool isUpToDate() const;
  OdJulianDateTime lastUpdated() const;
  void setLastUpdated(const OdJulianDateTime& when);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbIndex() override = default;
};
using OdDbIndexPtr = OdSmartPtr<OdDbIndex>;
