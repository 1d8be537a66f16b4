#pragma once
// An annotation scale: the light, counted mirror of one scale object of the drawing's scale list
// ("1:50" is one paper unit for fifty drawing units), as the annotation scale collections hand it
// out. While its scale object can be brought in, the units are read from there; otherwise from
// the scale's own copies.

#include "database/annotation/OdDbObjectContext.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDwgFiler;

class OdDbAnnotationScale : public OdDbObjectContext {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScale);

  // A new, unlinked scale with one reference and the given name.
  static OdSmartPtr<OdDbAnnotationScale> createScale(const OdString& name);

  OdString contextName() const override { return m_name; }
  OdResult assignContextName(const OdString& name) override;
  OdDbObjectId contextId() const override { return m_scaleId; }
  OdString nameOfCollection() const override;
  double paperUnitsValue() const;
  // Values not greater than 0 give eInvalidInput; only the local copy changes.
  OdResult assignPaperUnits(double units);
  double drawingUnitsValue() const;
  OdResult assignDrawingUnits(double units);
  // Paper units / drawing units; 308 (arithmetic overflow) for an unlinked scale whose drawing
  // units are within 1e-10 of zero, the ratio left untouched.
  OdResult scaleRatio(double& ratio) const;
  bool temporaryFlag() const { return m_isTemporary; }
  bool matchesScaleId(const OdDbObjectId& id) const { return id == m_scaleId; }
  bool isUnitScale() const { return m_isUnitScale; }
  // Another annotation scale gives every field; a scale object its name, units and flags, and no id.
  void copyContentsFrom(const OdRxObject* source) override;

  // The fields the collections fill from a scale object.
  void assignFromScaleObject(const OdString& name, double paperUnits, double drawingUnits, bool isUnitScale,
                             bool isTemporary, const OdDbObjectId& scaleId);
  OdDbObjectId scaleId() const { return m_scaleId; }
  void setScaleId(const OdDbObjectId& id) { m_scaleId = id; }
  // The older names of contextName and assignContextName.
  OdString getName() const { return m_name; }
  void setName(const OdString& name) { m_name = name; }
  // Two annotation scales are the same when they mirror the same scale object; without scale
  // objects, when their names are equal.
  bool isSameScale(const OdDbAnnotationScale* other) const;

 private:
  OdString m_name;
  double m_paperUnits = 1.0;
  double m_drawingUnits = 1.0;
  bool m_isUnitScale = false;
  bool m_isTemporary = true;
  OdDbObjectId m_scaleId;
};

using OdDbAnnotationScalePtr = OdSmartPtr<OdDbAnnotationScale>;

// The same scale in the view collection.
class OdDbAnnotationScaleView : public OdDbAnnotationScale {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScaleView);
  OdString nameOfCollection() const override;
};

using OdDbAnnotationScaleViewPtr = OdSmartPtr<OdDbAnnotationScaleView>;

// New contexts through their registered classes: eNotInitializedYet (254) when the class is not
// registered, OdError_NotThatKindOfClass when it makes something else.
OdDbAnnotationScalePtr createAnnotationScale();
OdDbAnnotationScaleViewPtr createAnnotationScaleView();

// The name of the scale object the id leads to; the name of the collection's scale of that id when
// the object gives none; empty otherwise.
OdString odDbScaleNameOf(const OdDbObjectId& scaleId);

// The replay of code 136: reads the name of the scale held before the change and gives the scale of
// that name in the annotation scale collection (none for the empty text or an unknown name) to the
// setter of "CANNOSCALE".
void odDbApplyAnnotationScaleUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler);

// The annotation scale of the database's collection that mirrors the scale object; a new one
// filled from the object when the collection holds none; null for the null id.
OdSmartPtr<OdDbAnnotationScale> odDbAnnotationScaleOf(const OdDbObjectId& scaleId);
// The first entry of the database's scale list ("ACAD_SCALELIST", in entry order) whose scale name
// equals the name exactly; the null id when there is none.
OdDbObjectId odDbScaleListEntryNamed(OdDbDatabase* database, const OdString& name);
