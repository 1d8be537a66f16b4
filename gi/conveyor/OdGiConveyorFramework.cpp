// The shared pieces of the conveyor: base conversions of the receiver, the empty geometry, the
// connector, the context wrapper and the stage base class.

#include <cstdio>
#include <cstdlib>

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorConnector.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdGiConveyorNode, OdRxObject, OD_T("OdGiConveyorNode"))

OdRxObjectPtr odGiCreateThroughClass(const OdRxClass* stageClass) {
  // A null descriptor is how an unregistered stage class shows up here, so the check has to come
  // before the call through it.
  if (!stageClass) throw OdError(eNotInitializedYet);
  // The kind of the new object is not checked here; the conversion to OdSmartPtr<TStage> in
  // odGiCreateStage does that.
  return stageClass->createInstance();
}

// Goes through the virtual receiveText, so a receiver that implements only that one still gets
// extended text.
void OdGiConveyorGeometry::receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                               const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                               bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion,
                                               const OdGePoint3d*) {
  receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
}

// The second point is derived: base (1,2,0) with direction (3,0,0) gives the points (1,2,0) and
// (4,2,0). A zero direction gives two equal points.
void OdGiConveyorGeometry::receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  receiveInfiniteLine(base, base + direction);
}

void OdGiConveyorGeometry::receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  receiveRay(base, base + direction);
}

// The point kinds are dropped because receiveShell has no parameter for them; a receiver that
// needs them must override this method.
void OdGiConveyorGeometry::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                            const OdInt32* faceList, const OdUInt8*, const OdGiFaceData* faces) {
  receiveShell(vertexCount, vertices, faceListSize, faceList, nullptr, faces, nullptr);
}

// Built on the first call, so default member initializers can use it even during static
// initialization. Sharing one instance works because it holds no state.
OdGiEmptyGeometry& OdGiEmptyGeometry::defaultInstance() {
  static OdGiEmptyGeometry instance;
  return instance;
}

// A separate object from defaultInstance, so the two sinks can be told apart by address although
// both drop everything.
OdGiEmptyGeometry& OdGiEmptyGeometry::unconnectedInstance() {
  static OdGiEmptyGeometry instance;
  return instance;
}

// Called from the stage destructor with a non-zero count. With NDEBUG defined it does nothing and
// destruction goes on, so the wiring code has to keep the detach rule by itself.
void odGiReportStageDestroyedWithSources(std::size_t sourceCount) {
#ifndef NDEBUG
  std::fprintf(stderr, "conveyor stage destroyed with %zu source(s) still attached\n", sourceCount);
  std::abort();
#else
  (void)sourceCount;
#endif
}

// Sources are handed the connector's destination, not the connector, so primitives bypass it.
// Duplicates are not filtered: a source attached twice needs two detaches.
void OdGiConveyorConnector::attachSource(OdGiConveyorOutput& source) {
  m_sources.push_back(&source);
  source.routeTo(*m_destination);
}

// Only the list changes: the source keeps its present route, whereas a stage built on
// OdGiConveyorNodeImpl sends a detached source to the empty geometry.
void OdGiConveyorConnector::detachSource(OdGiConveyorOutput& source) {
  for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
    if (*it == &source) {
      m_sources.erase(it);
      return;
    }
  }
}

void OdGiConveyorConnector::routeTo(OdGiConveyorGeometry& destination) {
  // Stored before the loop, so a source attached by re-entry already gets the new destination from
  // attachSource.
  m_destination = &destination;
  // A private copy: routing a source may re-enter and change this list.
  const std::vector<OdGiConveyorOutput*> sources = m_sources;
  for (OdGiConveyorOutput* source : sources) source->routeTo(destination);
}

bool OdGiConveyorContext::drawsUnderCurrentTraits() const {
  // Either flag alone is enough: with only the frozen bit set the masked value is non-zero and the
  // result is false.
  return (resolvedTraitsRecord().flags & (kGiTraitsLayerOff | kGiTraitsLayerFrozen)) == 0;
}

OdGiContext* OdGiConveyorContextWrapper::contextOfDrawing() { return m_original->contextOfDrawing(); }
OdGiSubEntityTraits& OdGiConveyorContextWrapper::drawableTraits() { return m_original->drawableTraits(); }
const OdGiEffectiveTraitsData& OdGiConveyorContextWrapper::resolvedTraitsRecord() const {
  return m_original->resolvedTraitsRecord();
}
void OdGiConveyorContextWrapper::applyTraitsData(const OdGiEffectiveTraitsData& traits) {
  m_original->applyTraitsData(traits);
}
// Asks the wrapped context instead of running the base test on this object, so a subclass that
// replaces only resolvedTraitsRecord does not change this answer.
bool OdGiConveyorContextWrapper::drawsUnderCurrentTraits() const { return m_original->drawsUnderCurrentTraits(); }
const OdGiDrawableDesc* OdGiConveyorContextWrapper::activeDrawableDescriptor() const {
  return m_original->activeDrawableDescriptor();
}
const OdGiDrawable* OdGiConveyorContextWrapper::activeDrawable() const { return m_original->activeDrawable(); }
const OdGiViewport* OdGiConveyorContextWrapper::activeViewportInterface() const {
  return m_original->activeViewportInterface();
}
OdGsView* OdGiConveyorContextWrapper::activeGsView() const { return m_original->activeGsView(); }
OdInt32 OdGiConveyorContextWrapper::activeViewRenderingStyle() const { return m_original->activeViewRenderingStyle(); }
void OdGiConveyorContextWrapper::traitsChangedNotice() { m_original->traitsChangedNotice(); }
void OdGiConveyorContextWrapper::threeArgumentNotification(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                           const OdGeVector3d& upVector) {
  m_original->threeArgumentNotification(position, direction, upVector);
}
bool OdGiConveyorContextWrapper::isAbortRequested() { return m_original->isAbortRequested(); }
const OdGiPathNode* OdGiConveyorContextWrapper::activeDrawPath() const { return m_original->activeDrawPath(); }
const OdGiDeviation& OdGiConveyorContextWrapper::deviationSource() const { return m_original->deviationSource(); }
const OdGiDeviation& OdGiConveyorContextWrapper::deviationInModelUnits() const {
  return m_original->deviationInModelUnits();
}
const OdGiDeviation& OdGiConveyorContextWrapper::deviationInEyeUnits() const {
  return m_original->deviationInEyeUnits();
}
OdUInt32 OdGiConveyorContextWrapper::drawOptionBits() const { return m_original->drawOptionBits(); }
// Hands out the wrapped context's own slot, so a write through it changes that context.
OdGiEffectiveTraitsData** OdGiConveyorContextWrapper::byBlockTraitsSlot() { return m_original->byBlockTraitsSlot(); }
