/*
 * Brings the run-time class descriptors of the graphics system up and down as a pair, and lends
 * two view queries to code that knows only the abstract OdGsView. Registration sets up the classes
 * first, then the transient manager extension and the property classes, and installs the queries
 * last. Unregistration starts with the queries and extensions, so nothing still refers to a class
 * when it is retired. Both queries depend on the OdGsViewImpl class being registered, because they
 * cast to it.
 */
#include "gs/OdGsClassRegistration.h"

#include "gs/OdGsCache.h"
#include "gs/OdGsNode.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsCullingVolume.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/cache/OdGsMInsertBlockNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsMaterialNode.h"
#include "gs/cache/OdGsExtAccum.h"
#include "gs/cache/OdGsNestedMetafile.h"
#include "gs/OdGsDevice.h"
#include "gs/OdGsLight.h"
#include "gs/OdGsModel.h"
#include "gs/OdGsModule.h"
#include "gs/OdGsView.h"
#include "gs/device/OdGsBaseModule.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGiTransientManagerPE.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/properties/OdGsProperties.h"
#include "gs/view/OdGsViewImpl.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "gi/metafile/OdGiGeometryMetafile.h"

namespace {

// Recorded metafiles size their merged shells on the device through the view that plays them.
bool gsViewCombinedTransform(const OdGsView& view, OdGeMatrix3d& worldToDevice) {
  // The cast gives null for a view of another implementation; the caller's matrix then stays
  // untouched and only the false result tells it so.
  const OdGsViewImplPtr impl = OdGsViewImplPtr::cast(&view);
  if (impl.isNull()) return false;
  worldToDevice = impl->combinedTransform();
  return true;
}

// Hands out the perspective matrix alone, not the combined transform, under the same contract: the
// output is written only when the result is true.
bool gsViewProjection(const OdGsView& view, OdGeMatrix3d& projection) {
  const OdGsViewImplPtr impl = OdGsViewImplPtr::cast(&view);
  if (impl.isNull()) return false;
  projection = impl->perspectiveMatrix();
  return true;
}

}  // namespace

void odGsRegisterLibrary() {
  OdGsDevice::rxInit();
  OdGsView::rxInit();
  OdGsModel::rxInit();
  // A base goes before what derives from it: OdGsNode extends OdGsCache, so the cache class must
  // exist first.
  OdGsCache::rxInit();
  OdGsNode::rxInit();
  OdGsEntityNode::rxInit();
  OdGsContainerNode::rxInit();
  OdGsBlockNode::rxInit();
  OdGsBlockReferenceNode::rxInit();
  OdGsMInsertBlockNode::rxInit();
  OdGsLightNode::rxInit();
  OdGsMaterialNode::rxInit();
  OdGsNestedMetafile::rxInit();
  OdGsExtAccum::rxInit();
  OdGsCullingVolume::rxInit();
  OdGsOrthoCullingVolume::rxInit();
  OdGsFrustumCullingVolume::rxInit();
  OdGsLayerNode::rxInit();
  OdGsLight::rxInit();
  OdGsModule::rxInit();
  OdGsModuleReactor::rxInit();
  OdGsBaseModule::rxInit();
  OdGsViewImpl::rxInit();
  OdGsBaseModel::rxInit();
  OdGsBaseModelLocalIds::rxInit();
  OdGsBaseVectorizeDevice::rxInit();
  OdGiTransientManagerPE::rxInit();
  OdGsTransientManagerPEImpl::attachToDeviceClass();
  odGsRegisterPropertyClasses();
  setViewTransformQuery(gsViewCombinedTransform);
  setLinetyperViewProjectionQuery(gsViewProjection);
}

void odGsUnregisterLibrary() {
  // Cleared before any class goes, so that no later query casts to a retired OdGsViewImpl.
  setLinetyperViewProjectionQuery(nullptr);
  setViewTransformQuery(nullptr);
  odGsUnregisterPropertyClasses();
  OdGsTransientManagerPEImpl::detachFromDeviceClass();
  OdGiTransientManagerPE::rxUninit();
  OdGsBaseVectorizeDevice::rxUninit();
  OdGsBaseModule::rxUninit();
  OdGsModuleReactor::rxUninit();
  OdGsBaseModelLocalIds::rxUninit();
  OdGsBaseModel::rxUninit();
  OdGsViewImpl::rxUninit();
  OdGsDevice::rxUninit();
  OdGsView::rxUninit();
  OdGsLayerNode::rxUninit();
  OdGsFrustumCullingVolume::rxUninit();
  OdGsOrthoCullingVolume::rxUninit();
  OdGsCullingVolume::rxUninit();
  OdGsExtAccum::rxUninit();
  OdGsNestedMetafile::rxUninit();
  OdGsMaterialNode::rxUninit();
  OdGsLightNode::rxUninit();
  OdGsMInsertBlockNode::rxUninit();
  OdGsBlockReferenceNode::rxUninit();
  OdGsBlockNode::rxUninit();
  OdGsContainerNode::rxUninit();
  OdGsEntityNode::rxUninit();
  // The order is not an exact mirror of registration, but OdGsNode still goes before its base
  // OdGsCache.
  OdGsNode::rxUninit();
  OdGsCache::rxUninit();
  OdGsModel::rxUninit();
  OdGsLight::rxUninit();
  OdGsModule::rxUninit();
}
