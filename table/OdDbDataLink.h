#pragma once
// A data link ("DATALINK"): what a range of table cells was filled from. The fields are kept and
// filed as they are; nothing here ever opens the source a link names.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "table/OdTableData.h"
#include "runtime/base/OdJulianDateTime.h"

class OdDbDataLink;
using OdDbDataLinkPtr = OdSmartPtr<OdDbDataLink>;

class OdDbDataLinkImpl : public OdDbObjectImpl {
 public:
  // Bit of the option flags: custom data follows.
  static constexpr OdInt32 kHasCustomData = 0x8;

  static OdDbDataLinkImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbDataLinkImpl*>(OdDbObjectImpl::getImpl(object));
  }
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdString m_text1;
  OdString m_text300;
  OdString m_text301;
  OdString m_text302;
  OdInt32 m_optionFlags = 0;
  OdInt32 m_value91 = 0;
  OdInt32 m_value92 = 0;
  OdInt32 m_value93 = 0;
  OdString m_text304;
  OdJulianDateTime m_timeStamp;
  CustomDataItemArray m_customData;
  OdArray<OdDbObjectId> m_linkedObjectIds;
  OdDbObjectId m_ownedObjectId;

 protected:
  ~OdDbDataLinkImpl() override = default;
};

class OdDbDataLink : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDataLink);
  static void rxInit();
  static void rxUninit();
  static OdDbDataLinkPtr createObject();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbDataLink() override = default;
};

// The eight integers a time stamp is filed as: year, month, day, hour, minute, second,
// millisecond, 0; and back (OdError 145 for a part out of range).
void timeStampParts(const OdJulianDateTime& stamp, OdInt16 parts[8]);
OdJulianDateTime timeStampFromParts(const OdInt16 parts[8]);
