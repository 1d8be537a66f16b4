#pragma once
// A layer's linetype named in a DXF file before the linetype table could be read: the loader runs
// the fix-up once the whole file is read.

#include "database/filers/OdDbDxfLoadController.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class LinetypeDxfLoadResolver : public DxfLoadResolver {
 public:
  LinetypeDxfLoadResolver(const OdDbObjectId& layerId, const OdString& linetypeName);

  void resolve() override { applyFix(); }

  // Nothing for an erased or missing layer; otherwise the layer (opened for write, throwing when it
  // does not open) takes the linetype of the name, the null id when the name is still unknown.
  virtual void applyFix();

  const OdDbObjectId& layerId() const { return m_layerId; }
  const OdString& linetypeName() const { return m_linetypeName; }

 private:
  OdDbObjectId m_layerId;
  OdString m_linetypeName;
};

OdSmartPtr<LinetypeDxfLoadResolver> makeLinetypeDxfLoadResolver(const OdDbObjectId& layerId,
                                                                const OdString& linetypeName);
