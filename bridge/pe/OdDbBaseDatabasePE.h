#pragma once
// What graphics code asks of a drawing as a whole, through a generic database pointer: services,
// names, transactions, a drawing context, named views, layout views, plot styles, layers,
// layouts, header values, linetypes, text styles and objects by id. The database class carries an
// implementation as its protocol extension for this interface.

#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxIterator.h"
#include "runtime/strings/OdString.h"

class OdDbHostAppServices;
class OdDbIdStub;
class OdGiContextForDbDatabase;
class OdGiDefaultContext;
class OdGiTextStyle;
class OdGsDevice;
struct OdGsDCRect;
class OdJulianDateTime;
struct OdGePoint3d;
struct OdGeFlatPoint;
struct OdGiLinetypeDashes;

class OdDbBaseDatabasePE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBaseDatabasePE);

  // Flags of a linetype record filled by fillLinetypeData (with OdGiLinetypeDashes::kLengthValid).
  enum LinetypeFlags : OdUInt32 { kByBlock = 0x1, kByLayer = 0x2 };

  // Virtual operations in their fixed order; each database argument that is no database raises
  // OdError_NotThatKindOfClass.
  virtual OdDbHostAppServices* appServicesOf(OdRxObject* database) const = 0;
  virtual OdString fileNameOf(OdRxObject* database) const = 0;
  virtual void beginTransaction(OdRxObject* database) const = 0;
  virtual void abortTransaction(OdRxObject* database) const = 0;
  // A new context bound to the database with its reactor.
  virtual OdSmartPtr<OdGiDefaultContext> createGiContext(OdRxObject* database) const = 0;
  // Appends each view's name and its upper right and lower left corners.
  virtual void collectNamedViews(OdRxObject* database, OdDbIdStub* layoutId, OdArray<OdString>& names,
                                 OdArray<OdGePoint3d>& corners) const = 0;
  virtual OdRxObjectPtr createTextIterator(OdRxObject* database, const OdChar* text, OdInt32 length, bool raw,
                                           const OdGiTextStyle* style) const = 0;
  virtual OdSmartPtr<OdGsDevice> setupActiveLayoutViews(OdGsDevice* device,
                                                        OdGiContextForDbDatabase* context) const = 0;
  virtual OdSmartPtr<OdGsDevice> setupLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context,
                                                  OdDbIdStub* layoutId) const = 0;
  virtual void unsupportedOperation() const = 0;
  virtual void applyPlotSettings(OdGsDCRect& plotArea, OdGsDevice* device, OdRxObject* database) const = 0;
  virtual void zoomToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdRxObject* database,
                             bool exactFit) const = 0;
  virtual void loadPlotStyleTableFor(OdRxObject* context, OdRxObject* database) const = 0;
  virtual OdRxIteratorPtr layerIterator(OdRxObject* database) const = 0;
  virtual OdRxObjectPtr currentLayout(OdRxObject* database) const = 0;
  virtual void makeLayoutCurrent(OdRxObject* database, const OdString& name) const = 0;
  virtual OdRxIteratorPtr layoutIterator(OdRxObject* database) const = 0;
  virtual OdRxObjectPtr findLayoutObject(OdRxObject* database, const OdString& name) const = 0;
  virtual OdDbIdStub* findLayoutId(OdRxObject* database, const OdString& name) const = 0;
  virtual OdRxObjectPtr modelLayout(OdRxObject* database) const = 0;
  virtual OdJulianDateTime creationTime(OdRxObject* database) const = 0;
  virtual OdJulianDateTime updateTime(OdRxObject* database) const = 0;
  virtual OdString fingerprintGuid(OdRxObject* database) const = 0;
  virtual OdString versionGuid(OdRxObject* database) const = 0;
  virtual OdInt32 insertionUnits(OdRxObject* database) const = 0;
  virtual void* implementationData(OdRxObject* database) const = 0;
  // The interface it would cast the viewport table to is not part of this system: null.
  virtual OdRxObject* viewportTableInterface(OdRxObject* database) const = 0;
  virtual OdInt32 measurementSystem(OdRxObject* database) const = 0;
  // True when the linetype record was found.
  virtual bool fillLinetypeData(OdRxObject* unused, OdDbIdStub* linetypeId, OdGiLinetypeDashes& linetype) const = 0;
  virtual bool fillTextStyleData(OdRxObject* unused, OdDbIdStub* textStyleId, OdGiTextStyle& style) const = 0;
  virtual OdRxObjectPtr openObjectById(OdDbIdStub* id) const = 0;
  virtual OdInt32 drawingCodePage(OdRxObject* database) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbBaseDatabasePE, OdRxObject, OD_T("OdDbBaseDatabasePE"))

using OdDbBaseDatabasePEPtr = OdSmartPtr<OdDbBaseDatabasePE>;
