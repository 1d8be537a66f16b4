#pragma once
// A named colour kept in the drawing (a colour of a colour book) that entities refer to by id.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObject.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbColor;
using OdDbColorPtr = OdSmartPtr<OdDbColor>;

class OdDbColor : public OdDbObject {
 public:
  // Registered at module start as "AcDbColor".
  ODRX_DECLARE_MEMBERS(OdDbColor);

  explicit OdDbColor(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new colour object through the registered class: OdError 254 when it is not registered.
  static OdDbColorPtr newInstance();

  const OdCmColor& colorRef() const;
  // Raw value, colour name and book name.
  void setColor(const OdCmColor& color);
  OdCmRawColor entityColor() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbColor() override = default;
};
