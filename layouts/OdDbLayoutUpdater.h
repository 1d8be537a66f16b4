#pragma once
// The layout updater: while a layout is current the drawing header is the master of its limits,
// extents, insertion base and flags; this database reactor copies every change of those header
// variables into the model or current paper layout. Also the default paper and the first overall
// viewport a paper layout gets when it is made current.

#include "database/core/OdDbDatabaseReactor.h"
#include "layouts/OdDbLayout.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDbViewport;

class OdDbLayoutUpdater : public OdDbDatabaseReactor {
 public:
  void onChanged_INSBASE(const OdDbDatabase* database) override;
  void onChanged_EXTMIN(const OdDbDatabase* database) override;
  void onChanged_EXTMAX(const OdDbDatabase* database) override;
  void onChanged_LIMMIN(const OdDbDatabase* database) override;
  void onChanged_LIMMAX(const OdDbDatabase* database) override;
  void onChanged_LIMCHECK(const OdDbDatabase* database) override;
  void onChanged_PINSBASE(const OdDbDatabase* database) override;
  void onChanged_PLIMCHECK(const OdDbDatabase* database) override;
  void onChanged_PEXTMIN(const OdDbDatabase* database) override;
  void onChanged_PEXTMAX(const OdDbDatabase* database) override;
  void onChanged_PLIMMIN(const OdDbDatabase* database) override;
  void onChanged_PLIMMAX(const OdDbDatabase* database) override;
  void onChanged_PUCSNAME(const OdDbDatabase* database) override;
  void onChanged_PSLTSCALE(const OdDbDatabase* database) override;
};

// The one updater of the process; never counted or freed.
OdDbLayoutUpdater* layoutUpdaterInstance();
// Attaches the updater to the database unless it is attached already.
void attachLayoutUpdater(OdDbDatabase* database);

// The layout of the current paper space block / of the model space block, opened for write (erased
// ones too). OdError_NotThatKindOfClass for objects of another class; the open error when the
// block has a layout id that does not open. Null when the block names no layout.
OdDbLayoutPtr paperSpaceLayoutForWrite(OdDbDatabase* database);
OdDbLayoutPtr modelSpaceLayoutForWrite(OdDbDatabase* database);

// Gives a layout without paper size the default paper of the drawing's MEASUREMENT (and sets
// PLIMMIN / PLIMMAX to match); true when it did.
bool applyDefaultPaper(OdDbLayout* layout, OdDbDatabase* database);
// Centres a new overall viewport on the paper limits, 1.058 times their size; closes it.
void setUpOverallViewport(OdDbLayout* layout, OdDbDatabase* database, OdDbViewport* viewport);

// New objects through their registered classes: OdError 254 when the class is not registered,
// OdError_NotThatKindOfClass when it makes something else.
OdSmartPtr<OdDbViewport> newViewportInstance();
OdSmartPtr<class OdDbViewportTableRecord> newViewportTableRecordInstance();
