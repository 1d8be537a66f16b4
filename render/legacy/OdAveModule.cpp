/*
 * Starts and stops the legacy render module and hands out its lists of lights, materials and
 * scenes. Starting registers the run-time classes and then adds two conversion commands; stopping
 * undoes this in reverse, commands first. The lists come from the reading functions of the light,
 * material and scene code, either into the caller's array or wrapped in an iterator over a
 * snapshot.
 */
#include "render/legacy/OdAveModule.h"

#include <iterator>

#include "render/legacy/OdAveConversion.h"
#include "render/legacy/OdAveLight.h"
#include "render/legacy/OdAveMaterial.h"
#include "render/legacy/OdAveScene.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

// One table drives both registration and unregistration, so a class added here is covered at start
// and at stop.
constexpr OdRxRegistrationPair kLegacyClasses[] = {
    ODRX_CLASS_REGISTRATION(OdAveLight),           ODRX_CLASS_REGISTRATION(OdAveMaterial),
    ODRX_CLASS_REGISTRATION(OdAveGraniteMaterial), ODRX_CLASS_REGISTRATION(OdAveMarbleMaterial),
    ODRX_CLASS_REGISTRATION(OdAveWoodMaterial),    ODRX_CLASS_REGISTRATION(OdAveScene),
    ODRX_CLASS_REGISTRATION(OdAveGlobalMaterial),
};

const OdChar* const kGroup = OD_T("Convert");

// Starts on the first object, with an index that never passes the array size. With two objects the
// first advance returns true, the second returns false and leaves the iterator done, and further
// calls change nothing.
class OdAveObjectIteratorImpl : public OdRxIterator {
 public:
  explicit OdAveObjectIteratorImpl(const OdArray<OdRxObjectPtr>& objects) : m_objects(objects) {}
  bool isDone() const override { return m_index >= m_objects.size(); }
  bool advance() override {
    if (m_index >= m_objects.size()) return false;
    ++m_index;
    return m_index < m_objects.size();
  }
  OdRxObjectPtr currentObject() const override { return isDone() ? OdRxObjectPtr() : m_objects[m_index]; }

 private:
  // Held by value, so the objects stay available after the local array an iterator was built from
  // is gone.
  OdArray<OdRxObjectPtr> m_objects;
  OdUInt32 m_index = 0;
};

}  // namespace

ODRX_DEFINE_RTTI(OdAveModule, OdRxModule, OD_T("OdAveModule"))

void OdAveModuleImpl::startModule() {
  runRegistrations(kLegacyClasses);
  // With no command stack the module still starts, with its classes but without commands.
  OdEdCommandStackPtr stack = registeredCommands();
  if (stack.isNull()) return;
  // The module itself is passed along with the command, which is why stopModule takes the commands
  // off the stack before the module goes away.
  stack->addCommandFunction(OdString(kGroup), OdString(OD_T("CONVERTOLDLIGHTS")), OdString(OD_T("CONVERTOLDLIGHTS")), 0,
                            convertOldLightsCommand, this);
  stack->addCommandFunction(OdString(kGroup), OdString(OD_T("CONVERTOLDMATERIALS")),
                            OdString(OD_T("CONVERTOLDMATERIALS")), 0, convertOldMaterialsCommand, this);
}

void OdAveModuleImpl::stopModule() {
  if (OdEdCommandStackPtr stack = registeredCommands(); !stack.isNull()) {
    for (const OdChar* name : {OD_T("CONVERTOLDLIGHTS"), OD_T("CONVERTOLDMATERIALS")}) {
      // Each removal has its own try, so a command that is already missing stops neither the other
      // removal nor the unregistration below.
      try {
        stack->removeCommandByName(OdString(kGroup), OdString(name));
      } catch (const OdError&) {
        // Already gone.
      }
    }
  }
  runUnregistrations(kLegacyClasses);
}

void OdAveModuleImpl::listLights(OdDbDatabase* database, OdArray<OdRxObjectPtr>& lights) {
  listLegacyLights(database, lights);
}
void OdAveModuleImpl::listMaterials(OdDbDatabase* database, OdArray<OdRxObjectPtr>& materials) {
  collectLegacyMaterials(database, materials);
}
void OdAveModuleImpl::listScenes(OdDbDatabase* database, OdArray<OdRxObjectPtr>& scenes) {
  listLegacyScenes(database, scenes);
}

OdRxIteratorPtr newLegacyObjectIterator(const OdArray<OdRxObjectPtr>& objects) {
  return OdRxObjectImpl<OdAveObjectIteratorImpl, OdRxIterator>::createObject(objects);
}

// The drawing is read once, here; lights added later do not show up in the iterator.
OdRxIteratorPtr legacyLightsIterator(OdDbDatabase* database) {
  OdArray<OdRxObjectPtr> lights;
  listLegacyLights(database, lights);
  return newLegacyObjectIterator(lights);
}

OdRxIteratorPtr newLegacyMaterialIterator(OdDbDatabase* database) {
  OdArray<OdRxObjectPtr> materials;
  collectLegacyMaterials(database, materials);
  return newLegacyObjectIterator(materials);
}

OdRxModule* createLegacyRenderModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdAveModuleImpl>(moduleName);
}
