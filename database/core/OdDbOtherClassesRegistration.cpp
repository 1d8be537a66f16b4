/*
 * Registers groups of runtime classes and takes them out again, one pair of functions for each
 * group. Within a group, unregistering runs in exactly the reverse order of registering, so a
 * class that others build on comes first and leaves last. A class added to one list therefore
 * needs its mirrored place in the other. The order between the groups is left to the caller.
 */
#include "database/core/OdDbOtherClassesRegistration.h"

#include "database/tables/CAseDLPNTableRecord.h"
#include "database/tables/OdDbAbstractViewTable.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/color/OdDbColor.h"
#include "database/core/OdDbCommandContext.h"
#include "database/core/OdDbMatchProperties.h"
#include "database/core/OdDbSelectionMethod.h"
#include "database/core/OdDbVisualSelection.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbBinaryDxfFilerImpl.h"
#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbWblockCloneFiler.h"
#include "database/filers/OdDbXlateFilerImpl.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/nongraphical/OdDbFilter.h"
#include "database/nongraphical/OdDbGroupIterator.h"
#include "database/nongraphical/OdDbLayerStateManager.h"
#include "database/nongraphical/OdDbLayerStateManagerReactor.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/nongraphical/OdVLObject.h"
#include "database/core/OdSSetTracker.h"
#include "runtime/editor/OdEdColorTracker.h"
#include "runtime/editor/OdEdIntegerTracker.h"
#include "runtime/editor/OdEdPointDefTracker.h"
#include "runtime/editor/OdEdPointTracker.h"
#include "runtime/editor/OdEdRealTracker.h"
#include "runtime/editor/OdEdStringTracker.h"

// The view base classes have a pair of their own, so the caller can have them in place before
// classes that derive from them.
void odDbRegisterViewBaseClasses() {
  OdDbAbstractViewTable::rxInit();
  OdDbAbstractViewTableRecord::rxInit();
}

void odDbUnregisterViewBaseClasses() {
  OdDbAbstractViewTableRecord::rxUninit();
  OdDbAbstractViewTable::rxUninit();
}

// A base must be registered before its derived class, whose descriptor refers to it; OdDbFilter
// thus stands ahead of OdDbSpatialFilter.
void odDbRegisterOtherObjectClasses() {
  OdDbDictionaryWithDefault::rxInit();
  OdDbDictionaryVar::rxInit();
  OdDbLayerStateManager::rxInit();
  OdDbLayerStateManagerReactor::rxInit();
  CAseDLPNTableRecord::rxInit();
  OdDbColor::rxInit();
  OdVLObject::rxInit();
  OdDbFilter::rxInit();
  OdDbSpatialFilter::rxInit();
  OdDbScale::rxInit();
  OdDbUserIO::rxInit();
  OdDbCommandContext::rxInit();
  OdDbGroupIterator::rxInit();
}

void odDbUnregisterOtherObjectClasses() {
  OdDbGroupIterator::rxUninit();
  OdDbCommandContext::rxUninit();
  OdDbUserIO::rxUninit();
  OdDbScale::rxUninit();
  // The derived filter goes before OdDbFilter, so that it is never left registered without its
  // base.
  OdDbSpatialFilter::rxUninit();
  OdDbFilter::rxUninit();
  OdVLObject::rxUninit();
  OdDbColor::rxUninit();
  CAseDLPNTableRecord::rxUninit();
  OdDbLayerStateManagerReactor::rxUninit();
  OdDbLayerStateManager::rxUninit();
  OdDbDictionaryVar::rxUninit();
  OdDbDictionaryWithDefault::rxUninit();
}

// OdEdInputTracker leads because the specific trackers after it build on it.
void odDbRegisterInputTrackerClasses() {
  OdEdInputTracker::rxInit();
  OdEdPointTracker::rxInit();
  OdEdPointDefTracker::rxInit();
  OdEdColorTracker::rxInit();
  OdSSetTracker::rxInit();
  OdEdSSetTracker::rxInit();
  OdEdIntegerTracker::rxInit();
  OdEdRealTracker::rxInit();
  OdEdStringTracker::rxInit();
  OdDbSelectionMethod::rxInit();
  OdDbVisualSelection::rxInit();
}

void odDbUnregisterInputTrackerClasses() {
  OdDbVisualSelection::rxUninit();
  OdDbSelectionMethod::rxUninit();
  OdEdStringTracker::rxUninit();
  OdEdRealTracker::rxUninit();
  OdEdIntegerTracker::rxUninit();
  OdEdSSetTracker::rxUninit();
  OdSSetTracker::rxUninit();
  OdEdColorTracker::rxUninit();
  OdEdPointDefTracker::rxUninit();
  OdEdPointTracker::rxUninit();
  // Last for the same reason that it was first.
  OdEdInputTracker::rxUninit();
}

// The common DXF filer precedes its binary and ASCII forms. The other three are registered through
// free functions instead of a class's rxInit, but follow the same mirrored order when they leave.
void odDbRegisterFilerImplClasses() {
  OdDbCommonDxfFilerImpl::rxInit();
  OdDbBinaryDxfFilerImpl::rxInit();
  OdDbAsciiDxfFilerImpl::rxInit();
  registerDeepCloneFilerClass();
  registerWblockCloneFilerClass();
  registerXlateFilerClass();
}

void odDbUnregisterFilerImplClasses() {
  unregisterXlateFilerClass();
  unregisterWblockCloneFilerClass();
  unregisterDeepCloneFilerClass();
  OdDbAsciiDxfFilerImpl::rxUninit();
  OdDbBinaryDxfFilerImpl::rxUninit();
  OdDbCommonDxfFilerImpl::rxUninit();
}

// Separate from the groups above, so that the caller can run it after all other registrations.
void odDbRegisterMatchPropertiesClass() { OdDbMatchProperties::rxInit(); }

void odDbUnregisterMatchPropertiesClass() { OdDbMatchProperties::rxUninit(); }
