#pragma once
// The implementation of a layer record: its properties and states, and the defaults it takes from
// its database the first time they are read.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObjectId.h"
#include "database/tables/OdDbLayerTableRecordImplTransparencyContainer.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbLayerTableRecord;
class OdDbDatabase;

class OdDbLayerTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  // Layer states in the record's flag byte.
  enum : OdUInt8 { kFrozen = 0x1, kFrozenInNewViewports = 0x2, kLocked = 0x4 };
  // Bits of the viewport-override cache.
  enum : OdUInt8 { kOverridesAsked = 0x1, kHasOverrides = 0x2 };

  OdDbLayerTableRecordImpl();

  // Overrides, in slot order.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // The database's layer "0" keeps its name (OdError 5).
  void renameThroughTable(const OdString& newName) override;
  // While the clone is added, a layer of the name already there is kept (VISRETAIN on) or
  // replaced (off), whatever mode the copy runs in.
  bool addCloneToTable(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap,
                       OdDbSymbolTableRecord* clone) override;

  // Own operations, at the end of the table.
  // The linetype; a null one becomes the database's "Continuous" while the record is in one.
  virtual OdDbObjectId linetypeIdOrContinuous();
  // A record without a database takes the id's database.
  virtual void assignLinetypeId(const OdDbObjectId& id, bool flag = false);
  // The material; a null one becomes the database's "Global" while the record is in one.
  virtual OdDbObjectId materialIdOrGlobal();

  static OdDbLayerTableRecordImpl* getImpl(const OdDbLayerTableRecord* record);

  // False for "Defpoints" (any case), else the plottable flag.
  bool effectivePlottable() const;
  // The name is "0" (any case).
  bool isLayerZeroName() const;
  // The plot style name for a colour index (empty without a database).
  OdString plotStyleNameOfColor(OdInt16 colorIndex) const;
  // Points the plot style at the "ACAD_PLOTSTYLENAME" entry of that name (a placeholder entry is
  // made for a new name: 26); 122, 286 or 2 leave it unchanged.
  OdResult setPlotStyleByName(const OdString& name);
  // The stored plot style; a null one reads as the default entry of "ACAD_PLOTSTYLENAME", which
  // is kept when it belongs to the record's database.
  OdDbObjectId plotStyleIdOrDefault();
  // A plot style that is no entry of "ACAD_PLOTSTYLENAME", reported about the record's object and,
  // when fixing, made null; the number of errors found (0 or 1).
  int checkPlotStyle(const OdDbObject* object, OdDbAuditInfo* auditInfo, bool fix);
  // The colour index, negated when asked and the layer is off.
  OdInt16 colorIndexSigned(bool negateWhenOff) const;
  // The name of the linetype; empty when it does not open.
  OdString linetypeName();
  // The transparency value, cached on first use.
  OdUInt32 cachedTransparency(const OdDbObject* record);

  // Fields, in order, after those of the record base.
  OdDbObjectId m_plotStyleId;
  OdDbObjectId m_linetypeId;
  OdDbObjectId m_materialId;
  OdInt16 m_lineweight = -3;
  OdCmColor m_color;
  OdSmartPtr<OdDbLayerTableRecordImplTransparencyContainer> m_transparency;
  OdDbObjectId m_extraHandle;
  OdUInt8 m_overrideCache = 0;
  bool m_plottable = true;
  bool m_off = false;
  bool m_inUse = true;
  // The hidden name an older save took the star from for its file; it comes back once the file
  // is written.
  OdString m_nameBeforeSave;

 protected:
  ~OdDbLayerTableRecordImpl() override;
};

// The default entry of the database's "ACAD_PLOTSTYLENAME" dictionary; null when there is none.
OdDbObjectId defaultPlotStyleEntryOf(OdDbDatabase* database);

// The linetype record of that name in the database's table (opened for read, throwing when it
// does not open); the null id for none.
OdDbObjectId findLinetypeIdByName(const OdString& name, OdDbDatabase* database);
