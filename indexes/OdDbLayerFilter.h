#pragma once
// A filter of layer names that a block reference may keep under "ACAD_FILTER"; the layer index
// serves it.

#include "database/object/OdDbClassGlue.h"
#include "database/nongraphical/OdDbFilter.h"

class OdDbBlockReference;
class OdDbDatabase;

class OdDbLayerFilter : public OdDbFilter {
  ODDB_DECLARE_MEMBERS(OdDbLayerFilter);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbLayerFilter> newInstance();

  OdRxClass* matchingIndexKind() const override;
  // Every name is a layer of the drawing (the filter's own when null); false with no drawing.
  virtual bool isValid(OdDbDatabase* database) const;

  int layerCount() const;
  // OdError_InvalidIndex beyond the names.
  OdString layerNameAt(int index) const;
  void addLayerName(const OdString& name);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbLayerFilter() override = default;
};
using OdDbLayerFilterPtr = OdSmartPtr<OdDbLayerFilter>;

// Files the filter in the reference's "ACAD_FILTER" dictionary: a spatial filter under "SPATIAL"
// (replacing one there), any other under a fresh anonymous name.
void addFilterToBlockReference(OdDbBlockReference* reference, OdDbFilter* filter);
