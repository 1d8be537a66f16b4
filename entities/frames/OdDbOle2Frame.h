#pragma once
// The OLE2 frame entity ("OLE2FRAME"): a rectangle of the drawing showing an embedded or linked
// OLE object. The frame keeps the rectangle's corners and a few flags; the object's data is kept,
// filed and painted by the frame's item handler. The item record travels as raw bytes in DWG files
// and as binary chunk groups in DXF files.

#include "database/object/OdDbClassGlue.h"
#include "entities/frames/OdDbOleFrame.h"
#include "entities/ole/OdOleItemHandler.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"

class OdDbOle2Frame;
using OdDbOle2FramePtr = OdSmartPtr<OdDbOle2Frame>;

// The frame's rectangle in the order the accessors use.
struct OdDbOle2FrameCorners {
  OdGePoint3d upperLeft, upperRight, lowerLeft, lowerRight;
};

class OdDbOle2Frame : public OdDbOleFrame {
 public:
  ODDB_DECLARE_MEMBERS(OdDbOle2Frame);

  static OdDbOle2FramePtr createObject();

  void fetchFrameCorners(OdDbOle2FrameCorners& corners) const;
  void assignFrameCorners(const OdDbOle2FrameCorners& corners);
  // The handler's user type text, else the stored one.
  OdString oleUserType() const;
  OdUInt8 flagByte() const;
  OdOleItemHandler* itemHandler() const;

  // The item record: header bytes, corners, kept words, the model space mark, the handler's own
  // record. Reading cleans corner coordinates that are no ordinary numbers to 0.
  void writeOleItem(OdStreamBuf* stream) const;
  void readOleItem(OdStreamBuf* stream);

  // DWG: version (BS), from R2000 the mode (BS), the item length (BL) and record, from R2000 the
  // flag byte. An item that cannot be read warns, erases the frame and answers 312 (passed on
  // while recovering).
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The box of the corners; fully drawn only for extents.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // The handler painted in the rectangle, and the frame by OLEFRAME.
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  // A new frame closed for the first time takes the drawing's next item number.
  void beforeCloseHook() override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 137 unless orthogonal with one scale.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbOle2Frame() override = default;
};

// The drawing's OLE counter, kept in the database's "ACAD" extended data after "OLE COUNTER".
OdInt32 nextOleItemNumber(OdDbDatabase* database);
void raiseOleItemCounter(OdDbDatabase* database, OdInt32 number);
