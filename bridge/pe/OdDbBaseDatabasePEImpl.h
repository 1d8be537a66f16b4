/*
 * Answers questions about a drawing database for graphics code that holds it only as an
 * OdRxObject. One shared object serves all databases, because each call brings its own database or
 * id and nothing is remembered between calls. Calls on a database check its class and then pass
 * the work to the database, one of its tables or a free helper function. Calls on an id open the
 * object behind it instead.
 */
#pragma once
// The database's answers to graphics code: the protocol extension attached to the database class.

#include "bridge/pe/OdDbBaseDatabasePE.h"

// The class has no fields and its methods are const, so the single instance can be shared. Const
// covers this object only: some calls change the database, device or context they are given.
class OdDbBaseDatabasePEImpl : public OdDbBaseDatabasePE {
 public:
  // The process-wide extension object.
  static OdDbBaseDatabasePEImpl& instance();

  OdDbHostAppServices* appServicesOf(OdRxObject* database) const override;
  OdString fileNameOf(OdRxObject* database) const override;
  void beginTransaction(OdRxObject* database) const override;
  void abortTransaction(OdRxObject* database) const override;
  OdSmartPtr<OdGiDefaultContext> createGiContext(OdRxObject* database) const override;
  // Both arrays are appended to and not cleared, so pass empty ones to get the views of a single
  // layout.
  void collectNamedViews(OdRxObject* database, OdDbIdStub* layoutId, OdArray<OdString>& names,
                         OdArray<OdGePoint3d>& corners) const override;
  OdRxObjectPtr createTextIterator(OdRxObject* database, const OdChar* text, OdInt32 length, bool raw,
                                   const OdGiTextStyle* style) const override;
  OdSmartPtr<OdGsDevice> setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context) const override;
  OdSmartPtr<OdGsDevice> setupLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context,
                                          OdDbIdStub* layoutId) const override;
  void unsupportedOperation() const override;
  void applyPlotSettings(OdGsDCRect& plotArea, OdGsDevice* device, OdRxObject* database) const override;
  void zoomToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdRxObject* database,
                     bool exactFit) const override;
  // Either argument may be null, in which case nothing happens.
  void loadPlotStyleTableFor(OdRxObject* context, OdRxObject* database) const override;
  OdRxIteratorPtr layerIterator(OdRxObject* database) const override;
  OdRxObjectPtr currentLayout(OdRxObject* database) const override;
  void makeLayoutCurrent(OdRxObject* database, const OdString& name) const override;
  OdRxIteratorPtr layoutIterator(OdRxObject* database) const override;
  OdRxObjectPtr findLayoutObject(OdRxObject* database, const OdString& name) const override;
  OdDbIdStub* findLayoutId(OdRxObject* database, const OdString& name) const override;
  OdRxObjectPtr modelLayout(OdRxObject* database) const override;
  OdJulianDateTime creationTime(OdRxObject* database) const override;
  OdJulianDateTime updateTime(OdRxObject* database) const override;
  OdString fingerprintGuid(OdRxObject* database) const override;
  OdString versionGuid(OdRxObject* database) const override;
  OdInt32 insertionUnits(OdRxObject* database) const override;
  void* implementationData(OdRxObject* database) const override;
  OdRxObject* viewportTableInterface(OdRxObject* database) const override;
  OdInt32 measurementSystem(OdRxObject* database) const override;
  // The first parameter is not read, here or in fillTextStyleData; the id is enough. When this
  // returns false the dashes and length have been cleared, whereas a false from fillTextStyleData
  // leaves the style as it was.
  bool fillLinetypeData(OdRxObject* unused, OdDbIdStub* linetypeId, OdGiLinetypeDashes& linetype) const override;
  bool fillTextStyleData(OdRxObject* unused, OdDbIdStub* textStyleId, OdGiTextStyle& style) const override;
  OdRxObjectPtr openObjectById(OdDbIdStub* id) const override;
  OdInt32 drawingCodePage(OdRxObject* database) const override;
};
