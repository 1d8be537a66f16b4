#pragma once
// The implementation of a colour object: the object part and one colour. Files without true
// colours carry the colour as "DBColXD" extended data under "ACAD", moved in and out here.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObjectImpl.h"

class OdDbColor;

class OdDbColorImpl : public OdDbObjectImpl {
 public:
  OdDbColorImpl();
  static OdDbColorImpl* getImpl(const OdDbColor* object);

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // By layer at construction.
  OdCmColor m_color;

 protected:
  ~OdDbColorImpl() override;
};
