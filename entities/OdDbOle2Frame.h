#pragma once
// The OLE2 frame entity ("OLE2FRAME"). OLE items do not exist here: the frame keeps the item's
// bytes as read so that the drawing loads whole and its entity counts hold.

#include "database/object/OdDbClassGlue.h"
#include "entities/OdDbOleFrame.h"
#include "runtime/OdArray.h"

class OdDbOle2Frame;
using OdDbOle2FramePtr = OdSmartPtr<OdDbOle2Frame>;

class OdDbOle2Frame : public OdDbOleFrame {
 public:
  ODDB_DECLARE_MEMBERS(OdDbOle2Frame);

  static OdDbOle2FramePtr createObject();

  // The DWG record: type (BS), from R2000 the mode (BS), the item's byte count (BL) and bytes, and
  // from R2000 one more byte. A count beyond what the record holds is refused (OdError 83).
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;

  OdArray<OdUInt8> itemBytes() const;

 protected:
  ~OdDbOle2Frame() override = default;
};
