#pragma once
// An annotation scale: the named scale (such as "1:2") that annotative objects are shown at. Only
// its name is kept so far; the scale factors and the scale list objects come with annotation
// scaling.

#include "runtime/OdRxClass.h"
#include "runtime/OdString.h"

class OdDbDatabase;
class OdDbDwgFiler;

class OdDbAnnotationScale : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScale);

  // A new scale with one reference and the given name.
  static OdSmartPtr<OdDbAnnotationScale> createScale(const OdString& name);

  OdString getName() const { return m_name; }
  void setName(const OdString& name) { m_name = name; }

 private:
  OdString m_name;
};

using OdDbAnnotationScalePtr = OdSmartPtr<OdDbAnnotationScale>;

// The replay of code 136: reads the name of the scale held before the change and gives the scale of
// that name (none for the empty text or an unknown name) to the setter of "CANNOSCALE".
void odDbApplyAnnotationScaleUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler);
