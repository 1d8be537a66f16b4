// The block reference's part of decomposing an annotative reference for older versions.

#include "entities/blocks/OdDbAnnotativeDecompose.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbContextDataStore.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "runtime/errors/OdError.h"

void prepareDecomposedReference(OdDbEntity* referenceCopy, const OdDbObjectContextData* data) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceCopy);
  if (reference.isNull() || !data) throw OdError(eInvalidInput);
  OdDbBlockReferenceImpl* impl = OdDbBlockReferenceImpl::getImpl(reference.get());
  if (!impl->contextDataStore()) impl->resetScaleMap();
  const OdString scales(kAnnotationScalesCollection);
  impl->contextDataStore()->clearData(scales);
  OdDbObjectContextDataPtr own = data->duplicate();
  own->setDefaultFlag(true);
  impl->contextDataStore()->addContextData(scales, own.get(), true);
  // Attributes carry context data of their own once attributes are built.
}
