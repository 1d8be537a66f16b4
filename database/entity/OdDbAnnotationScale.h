#pragma once
// An annotation scale: the named scale (such as "1:2") that annotative objects are shown at. Only
// its name is kept so far; the scale factors and the scale list objects come with annotation
// scaling.

#include "database/object/OdDbObjectId.h"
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

  // The scale object of the drawing's scale list that this annotation scale shows; may be null.
  OdDbObjectId scaleId() const { return m_scaleId; }
  void setScaleId(const OdDbObjectId& id) { m_scaleId = id; }
  // Two annotation scales are the same when they refer to the same scale object; without scale
  // objects, when their names are equal.
  bool isSameScale(const OdDbAnnotationScale* other) const;

 private:
  OdString m_name;
  OdDbObjectId m_scaleId;
};

using OdDbAnnotationScalePtr = OdSmartPtr<OdDbAnnotationScale>;

// The replay of code 136: reads the name of the scale held before the change and gives the scale of
// that name (none for the empty text or an unknown name) to the setter of "CANNOSCALE".
// The name of the scale object the id leads to; the name of a held annotation scale of that object
// when the object gives none; empty otherwise.
OdString odDbScaleNameOf(const OdDbObjectId& scaleId);

void odDbApplyAnnotationScaleUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler);

// An annotation scale that shows the scale object, named as odDbScaleNameOf finds it; null for the
// null id.
OdSmartPtr<OdDbAnnotationScale> odDbAnnotationScaleOf(const OdDbObjectId& scaleId);
// The first entry of the database's scale list ("ACAD_SCALELIST", in entry order) whose scale name
// equals the name exactly; the null id when there is none.
OdDbObjectId odDbScaleListEntryNamed(OdDbDatabase* database, const OdString& name);
