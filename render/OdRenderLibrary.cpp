/*
 * Registers and removes the rendering classes of a drawing through one table of init and uninit
 * pairs, and connects the database core to this library through a set of function pointers.
 * Registration walks the table forward and then installs the hooks; removal clears the hooks and
 * then walks the table backward. Both directions depend on the order of the table rows.
 */
#include "render/OdRenderLibrary.h"

#include <iterator>

#include "database/core/OdDbRenderContentsHooks.h"
#include "render/OdDbBackground.h"
#include "render/OdDbCamera.h"
#include "render/OdDbGeoData.h"
#include "render/OdDbLight.h"
#include "render/OdDbLightList.h"
#include "render/OdDbMaterial.h"
#include "render/OdDbMotionPath.h"
#include "render/OdDbRenderSettings.h"
#include "render/OdDbSun.h"
#include "render/OdDbVisualStyle.h"
#include "render/OdGiVisualStyleRecords.h"
#include "render/legacy/OdAveModule.h"

namespace {

// One row of the table. Keeping both functions together lets a single table drive registration and
// removal, so a new class needs one entry, placed after its parent.
struct RenderClass {
  void (*init)();
  void (*uninit)();
};

// Parents before their children; removed in the opposite order.
constexpr RenderClass kRenderClasses[] = {
    {OdGiFaceStyleImpl::rxInit, OdGiFaceStyleImpl::rxUninit},
    {OdGiEdgeStyleImpl::rxInit, OdGiEdgeStyleImpl::rxUninit},
    {OdGiDisplayStyleImpl::rxInit, OdGiDisplayStyleImpl::rxUninit},
    {OdGiVisualStyleImpl::rxInit, OdGiVisualStyleImpl::rxUninit},
    {OdDbVisualStyle::rxInit, OdDbVisualStyle::rxUninit},
    {OdDbMaterial::rxInit, OdDbMaterial::rxUninit},
    {OdDbSun::rxInit, OdDbSun::rxUninit},
    {OdDbLight::rxInit, OdDbLight::rxUninit},
    {OdDbCamera::rxInit, OdDbCamera::rxUninit},
    {OdDbLightList::rxInit, OdDbLightList::rxUninit},
    {OdDbMotionPath::rxInit, OdDbMotionPath::rxUninit},
    {OdDbNamedPath::rxInit, OdDbNamedPath::rxUninit},
    {OdDbCurvePath::rxInit, OdDbCurvePath::rxUninit},
    {OdDbPointPath::rxInit, OdDbPointPath::rxUninit},
    {OdDbGeoData::rxInit, OdDbGeoData::rxUninit},
    {OdDbBackground::rxInit, OdDbBackground::rxUninit},
#define OD_BACKGROUND_ROW(CLASS, ...) {CLASS::rxInit, CLASS::rxUninit},
    OD_BACKGROUND_CLASSES(OD_BACKGROUND_ROW)
#undef OD_BACKGROUND_ROW
        {OdDbRenderSettings::rxInit, OdDbRenderSettings::rxUninit},
    {OdDbMentalRayRenderSettings::rxInit, OdDbMentalRayRenderSettings::rxUninit},
    {OdDbRenderEnvironment::rxInit, OdDbRenderEnvironment::rxUninit},
    {OdDbRenderGlobal::rxInit, OdDbRenderGlobal::rxUninit},
    {OdDbRenderEntry::rxInit, OdDbRenderEntry::rxUninit},
    // The legacy render module's own classes are its own to register; its interface is known
    // to every drawing.
    {OdAveModule::rxInit, OdAveModule::rxUninit},
};

// Has static storage, so the address handed to the core stays valid after registration returns.
// The designated initializers must follow the order in which OdDbRenderContentsHooks declares its
// fields.
constexpr OdDbRenderContentsHooks kRenderContents = {
    .ensureStandardVisualStyles = ensureStandardVisualStyles,
    .createDefaultMaterials = addDefaultMaterialsToNewDrawing,
    .ensureDefaultMaterials = ensureDefaultMaterials,
    .viewRecordClosing = cameraFollowsClosingView,
    .syncViewCameras = syncCamerasOfLoadedDatabase,
};

}  // namespace

void odDbRegisterRenderLibrary() {
  for (const RenderClass& entry : kRenderClasses) entry.init();
  // Installed last, so that the core cannot reach a hook before the classes it works with are
  // registered.
  odDbInstallRenderContentsHooks(&kRenderContents);
}

void odDbUnregisterRenderLibrary() {
  // Cleared first, so that the core no longer holds these hooks while the classes behind them are
  // being removed.
  odDbInstallRenderContentsHooks(nullptr);
  for (auto it = std::rbegin(kRenderClasses); it != std::rend(kRenderClasses); ++it) it->uninit();
}
