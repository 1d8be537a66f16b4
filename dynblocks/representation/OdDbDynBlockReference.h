#pragma once
// A block reference seen as a dynamic block: the definition behind it, its named properties, and
// the reset and conversion to an ordinary block. A view lives for one step; properties may
// outlive it and ask the reference's working graph again for each value.

#include <memory>

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"
#include "dynblocks/elements/OdDbBlockElement.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbBlockReference;

class OdDbDynBlockReferenceProperty : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDynBlockReferenceProperty);
  static OdSmartPtr<OdDbDynBlockReferenceProperty> createProperty();

  OdString propertyName() const { return m_description.displayName; }
  OdString description() const { return m_description.description; }
  bool isReadOnly() const { return m_description.firstFlag; }
  bool isShown() const { return m_description.secondFlag; }
  OdInt32 unitKind() const { return m_description.unitKind; }
  const OdArray<OdResBufPtr>& allowedValues() const { return m_description.allowedValues; }
  OdResBufPtr value() const;
  bool setValue(const OdResBuf* value);

  OdDbObjectId m_referenceId;
  OdSmartPtr<OdDbBlockReference> m_heldReference;
  OdInt32 m_parameterNodeId = 0;
  OdDbBlkParamPropertyDescriptor m_description;

 private:
  OdSmartPtr<OdDbBlockReference> reference() const;
};
using OdDbDynBlockReferencePropertyPtr = OdSmartPtr<OdDbDynBlockReferenceProperty>;

class OdDbDynBlockReference {
 public:
  explicit OdDbDynBlockReference(OdDbBlockReference* reference);
  virtual ~OdDbDynBlockReference();

  bool hasDynamicDefinition() const;
  OdDbObjectId definitionBlockId() const;
  OdDbObjectId anonymousBlockId() const;
  OdDbObjectId referenceId() const;
  void collectProperties(OdArray<OdDbDynBlockReferencePropertyPtr>& properties) const;
  void resetBlock();
  bool convertToStaticBlock(const OdString& newName);

 private:
  struct Data;
  std::unique_ptr<Data> m_data;
};
