#pragma once
// The interfaces through which an underlay definition opens its document and a reference draws
// one page of it: the host extension that opens files, the opened file and one of its items.
// They are registered by whoever starts first: the library of the underlay definitions, or the
// underlay module when that library is not there.

#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdGiWorldDraw;
class OdGiViewportDraw;

// The layer of an item as the references see it: its name in the document and 1 on, 0 off.
class OdDbUnderlayLayerEntry {
 public:
  OdString name() const { return m_name; }
  OdInt32 state() const { return m_state; }
  void setName(const OdString& name) { m_name = name; }
  void setState(OdInt32 state) { m_state = state; }

 private:
  OdString m_name;
  OdInt32 m_state = 1;
};

// What a reference hands to an item when the item draws.
struct OdDbUnderlayDrawParams {
  OdUInt8 contrast = 100;
  OdUInt8 fade = 0;
  bool monochrome = false;
  bool adjustForBackground = false;
  OdArray<OdDbUnderlayLayerEntry> layers;
};

class OdDbUnderlayItem : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbUnderlayItem);
  virtual OdString itemName() const = 0;
  // A small picture of the item (an OdGiRasterImage), or null.
  virtual OdRxObjectPtr previewImage() const = 0;
  // The drawing extents in item units; the empty box (1e20 / -1e20) when there is nothing.
  virtual void contentExtents(OdGeFlatPoint& minPoint, OdGeFlatPoint& maxPoint) const = 0;
  virtual OdInt32 contentUnits() const = 0;
  virtual bool flagQuery() const = 0;
  virtual bool drawInWorld(OdGiWorldDraw* worldDraw, const OdDbUnderlayDrawParams& params) const = 0;
  virtual void drawInViewport(OdGiViewportDraw* viewportDraw, const OdDbUnderlayDrawParams& params) const = 0;
  virtual OdGeMatrix3d contentTransform() const = 0;
  virtual OdResult collectSnapPoints(const OdGeMatrix3d& referenceTransform, OdInt32 snapMode, OdInt64 gsMarker,
                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                     const OdGeMatrix3d& secondTransform, const OdGeMatrix3d& insertTransform,
                                     OdGePoint3dArray& points, OdArray<OdInt32>& markers) const = 0;
  virtual OdRxObjectPtr objectQuery(OdInt32 first, OdInt32 second) const = 0;
  virtual OdResult reservedOperation(OdInt32 a, OdInt32 b, OdInt32 c, OdInt32 d, OdInt32 e, OdInt32 f) const = 0;
  virtual OdInt32 layerCount() const = 0;
  // 5 "Invalid input" for an index below 0 or not below layerCount, the entry then unchanged.
  virtual OdResult layerAt(OdInt32 index, OdDbUnderlayLayerEntry& entry) const = 0;
  // The texts the module finds the item's content again with.
  virtual void assignSourceTexts(const OdString& itemName, const OdString& path, const OdString& fileName,
                                 const OdString& password) = 0;
};
using OdDbUnderlayItemPtr = OdSmartPtr<OdDbUnderlayItem>;

// The item kind of DGN documents; no module here supplies one.
class OdDbDgnUnderlayItem : public OdDbUnderlayItem {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDgnUnderlayItem);
};

class OdDbUnderlayFile : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbUnderlayFile);
  virtual OdInt32 itemCount() const = 0;
  // The first item of that name (exact comparison), or null.
  virtual OdDbUnderlayItemPtr itemByName(const OdString& name) const = 0;
  // Throws OdError_InvalidIndex out of range.
  virtual OdDbUnderlayItemPtr itemAt(OdInt32 index) const = 0;
  virtual OdResult openSource(const OdString& path, const OdString& password) = 0;
};
using OdDbUnderlayFilePtr = OdSmartPtr<OdDbUnderlayFile>;

class OdDbUnderlayHostPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbUnderlayHostPE);
  // Opens the document at the path: 0 with the file; 306 asks for a password. The file object is
  // handed out whatever the result, without items after a failure.
  virtual OdResult openUnderlayFile(const OdString& path, const OdString& password,
                                    OdDbUnderlayFilePtr& file) const = 0;
};
using OdDbUnderlayHostPEPtr = OdSmartPtr<OdDbUnderlayHostPE>;

// Registers the interface classes that are not registered yet; true when it registered them.
bool registerUnderlayInterfaceClasses();
void unregisterUnderlayInterfaceClasses();
