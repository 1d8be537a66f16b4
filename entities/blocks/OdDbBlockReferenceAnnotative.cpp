// The block reference's part of decomposing an annotative reference for older versions.

#include "entities/blocks/OdDbAnnotativeDecompose.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "runtime/errors/OdError.h"

// Leaves the copied reference with a single scale's context data, a duplicate of the given one
// flagged as default, then cuts each attribute's data down to the same scale. A null copy, one
// that is not a block reference, or null data throws eInvalidInput before anything is changed.
void prepareDecomposedReference(OdDbEntity* referenceCopy, const OdDbObjectContextData* data) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceCopy);
  if (reference.isNull() || !data) throw OdError(eInvalidInput);
  OdDbBlockReferenceImpl* impl = OdDbBlockReferenceImpl::getImpl(reference.get());
  // The store is dereferenced unchecked below, so it has to exist from here on.
  if (!impl->contextDataStore()) impl->resetScaleMap();
  const OdString scales(kAnnotationScalesCollection);
  impl->contextDataStore()->clearData(scales);
  // The default flag goes on a duplicate, so the caller's data keeps its own flag.
  OdDbObjectContextDataPtr own = data->duplicate();
  own->setDefaultFlag(true);
  impl->contextDataStore()->addContextData(scales, own.get(), true);

  // Each attribute keeps its data of the same scale alone, and shows it.
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
    OdDbEntity* attribute = blockref::entityOf(object.get());
    if (!attribute) continue;
    OdDbContextDataStore* store = OdDbEntityImpl::getImpl(attribute)->contextDataStore();
    if (!store) continue;
    // Fetched before the clear, with the smart pointer holding it across. An attribute with data
    // for 1:50 and 1:100, asked for 1:50, ends with 1:50 alone; without a match it ends with none.
    OdRxObjectPtr kept = data->context() ? store->dataForContext(scales, data->context()) : OdRxObjectPtr();
    store->clearData(scales);
    if (!kept.isNull()) {
      odDbContextDataOf(kept)->setDefaultFlag(true);
      store->addContextData(scales, kept.get(), true);
    }
    // The hook may be unset; the marker is written only when it returns true.
    if (auto refresh = odDbEntityHooks().refreshAttributeMText; refresh && refresh(attribute)) {
      const OdString marker(OD_T("AcadMAttdefInAnnoBlockDecomposition"));
      // The copy is in no drawing yet; the marker's application must be in the reference's.
      OdXDataLookups::registerApp(impl->m_pDatabase, marker);
      writeDecompositionMarker(attribute, marker);
    }
    if (!kept.isNull()) odDbContextDataOf(kept)->applyToEntity(attribute);
  }
}
