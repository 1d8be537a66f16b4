/*
 * Starting the module registers the font classes, then publishes the TrueType engine, the font
 * table, the font services and the shape queries, and stopping it withdraws them in the opposite
 * direction. Acquire and release share one module pointer, which the module sets and clears itself
 * as it starts and stops. A successful acquire must be paired with one release, since the count
 * decides when the module is dropped.
 */
#include "text/services/OdDbRootModule.h"

#include "database/tables/OdDbTextStyleTableRecord.h"
#include "geometry/entity/OdGeImplPool.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "text/fonts/OdShxBigFont.h"
#include "text/services/OdDbFontServices.h"
#include "text/services/OdFontMapper.h"
#include "text/services/OdFontTable.h"
#include "text/ttf/OdTrueTypeFont.h"

namespace {

const OdChar* const kModuleName = OD_T("TD_DbRoot.dll");
const OdChar* const kEngineKey = OD_T("TT_FONT_ENGINE");
const OdChar* const kServicesKey = OD_T("OdDbFontServices");

OdRxModule* g_rootModule = nullptr;

// Gives a borrowed pointer: the reference that queryInterface added is given back at once, so the
// result lives only as long as the caller's font. Null for no font, an unregistered class or
// another kind of font.
OdShxFont* asShx(OdFont* font) {
  if (!font || !OdShxFont::desc()) return nullptr;
  OdRxObject* asked = font->queryInterface(OdShxFont::desc());
  if (!asked) return nullptr;
  asked->releaseReference();
  return static_cast<OdShxFont*>(font);
}

// 0 stands for a font that is not a shape font.
OdUInt16 shapeNumberOf(OdFont* font, const OdString& name) {
  OdShxFont* shx = asShx(font);
  return shx ? shx->shapeNumberByName(name) : 0;
}

OdString shapeNameByNumber(OdFont* font, OdUInt16 number) {
  OdString name;
  if (OdShxFont* shx = asShx(font)) shx->shapeNameByNumber(name, number);
  return name;
}

constexpr OdDbShapeFontQueries kShapeQueries = {shapeNumberOf, shapeNameByNumber};

}  // namespace

OdRxModule* createRootModule(const OdString& requestedName) {
  return new OdRxStaticModule<OdDbRootModuleObject>(requestedName);
}

void OdDbRootModuleObject::initializeModule() {
  // Set here so that a later acquire finds the running module and does not load it again.
  g_rootModule = this;
  OdShxFont::rxInit();
  OdShxBigFont::rxInit();
  OdTrueTypeFontBase::rxInit();
  OdTrueTypeFont::rxInit();
  OdTrueTypeEngine::rxInit();
  OdTrueTypeFontWin::rxInit();
  OdTrueTypeEngineWin::rxInit();
  systemRegistry()->storeByKey(OdString(kEngineKey), trueTypeEngine());
  createFontTable();
  // The other classes of this module's list belong to the libraries that define them and are
  // registered there.
  OdDbFontServices::rxInit();
  // The class must be registered before its descriptor can create the instance.
  OdRxObjectPtr services = OdDbFontServices::desc()->createInstance();
  systemRegistry()->storeByKey(OdString(kServicesKey), services.get());
  setShapeFontQueries(&kShapeQueries);
}

void OdDbRootModuleObject::uninitializeModule() {
  // The queries go first, so that callers cannot reach the shape font code while its classes are
  // being taken down.
  setShapeFontQueries(nullptr);
  systemRegistry()->removeByKey(OdString(kServicesKey));
  OdDbFontServices::rxUninit();
  // The table is released while the font classes are still registered, as it keeps fonts of those
  // classes.
  releaseFontTable();
  systemRegistry()->removeByKey(OdString(kEngineKey));
  OdTrueTypeEngineWin::rxUninit();
  OdTrueTypeFontWin::rxUninit();
  OdTrueTypeEngine::rxUninit();
  OdTrueTypeFont::rxUninit();
  OdTrueTypeFontBase::rxUninit();
  OdShxBigFont::rxUninit();
  OdShxFont::rxUninit();
  releaseFontMapper();
  clearReportedFontNames();
  releaseAllImplPools();
  g_rootModule = nullptr;
}

void acquireRootModule() {
  OdRxModule* module = g_rootModule;
  // Loading runs initializeModule; the reference is added below for both a fresh and a running
  // module.
  if (!module) module = loadModuleByName(OdString(kModuleName), createRootModule);
  if (!module) throw OdError(eNotInitializedYet);
  module->addReference();
}

void releaseRootModule() {
  OdRxModule* module = g_rootModule;
  if (!module) throw OdError(eNotInitializedYet);
  module->releaseReference();
  // With two acquires, the first release leaves a count of 1 and the module stays; the second
  // reaches 0 and drops it.
  if (module->referenceCount() == 0) dynamicLinker()->dropModule(OdString(kModuleName));
}
