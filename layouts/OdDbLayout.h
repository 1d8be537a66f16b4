#pragma once
// One sheet of a drawing: the model layout (bound to the model space block) or a paper layout
// (bound to a paper space block record). A layout is a plot settings object with its name, tab
// order, block record, paper-space limits, extents, insertion base and UCS, and the two lists of
// the viewports on the sheet: the viewport list in block order (its first element is the overall
// viewport) and the current viewport list (the same ids, the current viewport first).

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObjectIterator.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "layouts/OdDbPlotSettings.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbLayout;
class OdDbDictionary;
class OdDbViewport;
using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;

class OdDbLayout : public OdDbPlotSettings {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLayout);

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbLayoutPtr createObject();
  // Null for another class (and for null).
  static OdDbLayoutPtr tryCast(const OdRxObject* object);

  // The layout's own virtual operations, in this order.
  // Stores the id and marks the viewport lists stale.
  virtual void assignBlockRecordId(const OdDbObjectId& blockRecordId);
  // Enters the database's layout dictionary (made when missing), stores the block record id and
  // makes this the block record's layout.
  virtual void bindToDatabase(OdDbDatabase* database, const OdDbObjectId& blockRecordId);
  // OdError 234 for the model layout, 235 for a name with one of < > / \ " : ; ? * | , = `
  // (resident layouts only), 236 when the layout dictionary holds the name already.
  virtual void assignLayoutName(const OdString& name);
  // Stored sign-extended.
  virtual void assignTabOrder(OdInt16 order);
  virtual void assignTabSelected(bool selected);

  // Overrides.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

  // Accessors (read check on getters, write check on setters).
  OdString fetchLayoutName() const;
  OdInt32 fetchTabOrder() const;
  OdDbObjectId fetchBlockRecordId() const;
  // Layout flag 0x1.
  bool fetchPsltscale() const;
  // Layout flag 0x2.
  bool fetchLimcheck() const;
  OdGeFlatPoint fetchLimitsMin() const;
  OdGeFlatPoint fetchLimitsMax() const;
  OdGePoint3d fetchInsertionBase() const;
  OdGePoint3d fetchExtentsMax() const;
  // Header-bound: for the model layout LIMMIN / LIMMAX are set (PSLTSCALE: nothing happens), for
  // the current paper layout PLIMMIN / PLIMMAX / PSLTSCALE; otherwise the field is stored.
  void assignLimitsMin(const OdGeFlatPoint& point);
  void assignLimitsMax(const OdGeFlatPoint& point);
  void assignPsltscale(bool value);
  // Whether the block record is the database's model space (false without a database).
  bool isModelLayout() const;

  // Viewports.
  // The first element of the viewport list (after bringing the lists up to date), else null.
  OdDbObjectId fetchOverallViewportId() const;
  // For a resident model layout the viewport table's active record; otherwise the first id that
  // the current-first iteration yields, else null.
  OdDbObjectId currentViewportId() const;
  // OdError 5 for an id not on the layout; moves it to the front of the current list.
  void makeViewportCurrent(const OdDbObjectId& viewportId);
  // Over the viewport list (block order) and over the current viewport list, forward, skipping
  // erased ids. The iterators read the lists in place and keep the layout alive.
  OdDbObjectIteratorPtr newViewportIterator() const;
  OdDbObjectIteratorPtr newCurrentFirstViewportIterator() const;
  // Called from a viewport's close hook: enters it in its layout's lists.
  static void registerViewport(OdDbViewport* viewport);

  // Enters the layout into the dictionary under its name, renaming it "Layout%d" while the name
  // is taken; its tab order becomes the entry count minus one.
  static void enterLayoutDictionary(OdDbLayout* layout, OdDbDictionary* dictionary);

 protected:
  ~OdDbLayout() override = default;
};

// Read check; the ids that OdDbLayout::newViewportIterator yields, in order.
OdArray<OdDbObjectId> collectViewportIds(const OdDbLayout* layout);

// The viewports of the layout of the database's current space that are on and visible, in the
// layout's order; empty when the current space has no layout.
void currentLayoutViewportsOnAndVisible(OdDbDatabase* database, OdArray<OdDbObjectId>& viewports);

// True when the name has none of the characters a layout name may not hold.
bool isValidLayoutName(const OdString& name, OdDbDatabase* database);

// True when the object's extended data for "AcadAnnoAV" holds a second item whose 16-bit value is 1.
bool annoAllVisibleFromXData(const OdDbObject* object);

// Adds the four corners of the layout's paper outline to the 2d extents given by its two corners
// (an extents whose minimum lies above its maximum counts as empty).
void layoutPaperExtents(const OdDbLayout* layout, OdGeFlatPoint& extentsMin, OdGeFlatPoint& extentsMax);

// The numbering of a viewport in its layout (what OdDbViewport::fetchViewportNumber and
// OdDbViewport::fetchActiveOrder answer):
// 1-based position in the block-order list; -1 when not listed, or when found erased while
// skipErased is false, or without a layout.
OdInt16 layoutViewportNumber(const OdDbViewport* viewport, bool skipErased);
// 0 for a viewport that is not on and visible or whose layout has no viewports; otherwise its
// position among the on viewports of the current-first order, -1 past MAXACTVP.
OdInt16 layoutViewportActiveOrder(const OdDbViewport* viewport);
