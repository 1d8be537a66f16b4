/*
 * Puts the dimension, leader and feature control frame classes into the runtime class system and
 * takes them out again. Registration creates the class descriptors first and then attaches
 * extensions to them, among these one watcher each for dimensions, frames and leaders, whose
 * modified() reacts when a watched object changes. Removal runs the same steps backwards, so that
 * extensions and dependent classes go before the descriptors they hang on. The watchers are
 * function-local statics and keep no state of their own.
 */
#include "dimension/OdDimensionLibrary.h"

#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "dimension/OdDbDimensionObjectContextPE.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/object/OdDbClassRegistration.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbArrowBlockBuilder.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbBreakData.h"
#include "dimension/OdDbDimAssoc.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbDimensionRecomputePE.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "dimension/OdDbLeaderContextData.h"
#include "dimension/OdDbLeaderImpl.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// The dimensions' rows of the built-in class table.
constexpr OdDbBuiltinClass kDimensionClasses[] = {
    ODDB_BUILTIN_CLASS(OdDbOrdinateDimension),     ODDB_BUILTIN_CLASS(OdDbRotatedDimension),
    ODDB_BUILTIN_CLASS(OdDbAlignedDimension),      ODDB_BUILTIN_CLASS(OdDb3PointAngularDimension),
    ODDB_BUILTIN_CLASS(OdDb2LineAngularDimension), ODDB_BUILTIN_CLASS(OdDbRadialDimension),
    ODDB_BUILTIN_CLASS(OdDbDiametricDimension),
};

// The leader and the feature control frame.
constexpr OdDbBuiltinClass kAnnotationClasses[] = {
    ODDB_BUILTIN_CLASS(OdDbLeader),
    ODDB_BUILTIN_CLASS(OdDbFcf),
};

// A change of a dimension's style: the dimension is opened for write, which marks it modified, so
// that its block is rebuilt when it closes.
class OdDbDimensionWatcherPE : public OdDbEvalWatcherPE {
 public:
  void modified(OdDbObject* watcher, const OdDbObject*) override {
    OdDbDimension* dimension = OdDbDimension::cast(watcher);
    // The inner test keeps a null watcher from being dereferenced when its descriptor is passed
    // on.
    if (!dimension)
      throw OdError_NotThatKindOfClass(watcher ? watcher->classDescriptor() : nullptr, OdDbDimension::desc());
    OdDbObjectPtr opened;
    // Goes through the id to get a pointer opened for write instead of changing the one passed in.
    // A failed or null open ends the call quietly, so this dimension is then not marked.
    if (dimension->ownId().openObject(opened, OdDb::kForWrite, true) != eOk || opened.isNull()) return;
    opened->requireWritable(true, true);
  }
};

OdStaticRxObject<OdDbDimensionWatcherPE>& dimensionWatcher() {
  static OdStaticRxObject<OdDbDimensionWatcherPE> watcher;
  return watcher;
}

// A change of a frame's style: the frame is opened for write, which marks it modified, so that
// it is laid out and drawn again.
class OdDbFcfWatcherPE : public OdDbEvalWatcherPE {
 public:
  void modified(OdDbObject* watcher, const OdDbObject*) override {
    OdDbFcf* frame = odDbKindCast<OdDbFcf>(watcher);
    if (!frame) throw OdError_NotThatKindOfClass(watcher ? watcher->classDescriptor() : nullptr, OdDbFcf::desc());
    OdDbObjectPtr opened;
    // As for dimensions, a frame that cannot be opened for write is passed over without an error.
    if (frame->ownId().openObject(opened, OdDb::kForWrite, true) != eOk || opened.isNull()) return;
    opened->requireWritable(true, true);
  }
};

OdStaticRxObject<OdDbFcfWatcherPE>& frameWatcher() {
  static OdStaticRxObject<OdDbFcfWatcherPE> watcher;
  return watcher;
}

// A change of a leader's annotation: the leader's last vertex follows it.
class OdDbLeaderWatcherPE : public OdDbEvalWatcherPE {
 public:
  // Passes the notifier on as well, which the two watchers above ignore: the leader has to follow
  // the very object that changed.
  void modified(OdDbObject* watcher, const OdDbObject* notifier) override {
    odDbLeaderFollowsAnnotation(watcher, notifier);
  }
};

OdStaticRxObject<OdDbLeaderWatcherPE>& leaderWatcher() {
  static OdStaticRxObject<OdDbLeaderWatcherPE> watcher;
  return watcher;
}

}  // namespace

void odDbRegisterDimensionLibrary() {
  OdDbDimension::rxInit();
  registerBuiltinClasses(kDimensionClasses);
  registerBuiltinClasses(kAnnotationClasses);
  // Every kind of dimension finds the extension of the dimension class.
  for (OdRxClass* kind : {OdDbDimension::desc(), OdDbFcf::desc(), OdDbLeader::desc()})
    odDbAttachAnnotativePE(kind, &odDbAnnotativeEntityPE());
  // These have an rxInit of their own instead of a row in the tables above, so each needs a
  // matching rxUninit on removal.
  OdDbArcDimension::rxInit();
  OdDbRadialDimensionLarge::rxInit();
  OdDbDimensionRecomputePE::rxInit();
  odDbRegisterDimensionContextDataClasses();
  odDbRegisterLeaderContextDataClasses();
  odDbRegisterDimAssocClasses();
  odDbRegisterBreakClasses();
  // Stored under the base watcher class, which is also the key that removal uses. The descriptors
  // are dereferenced without a null test, so the class registration above must have run.
  OdDbDimension::desc()->addExtension(OdDbEvalWatcherPE::desc(), &dimensionWatcher());
  OdDbFcf::desc()->addExtension(OdDbEvalWatcherPE::desc(), &frameWatcher());
  OdDbLeader::desc()->addExtension(OdDbEvalWatcherPE::desc(), &leaderWatcher());
  odDbInstallArrowBlockMaker(odDbMakeBuiltinArrowBlock);
  odDbRegisterDimensionObjectContextPEs();
}

void odDbUnregisterDimensionLibrary() {
  odDbUnregisterDimensionObjectContextPEs();
  // Clears the maker installed at registration, so that this pointer to the library's function
  // does not stay behind.
  odDbInstallArrowBlockMaker(nullptr);
  // Here a class without a descriptor is skipped rather than dereferenced.
  if (OdDbLeader::desc()) OdDbLeader::desc()->removeExtension(OdDbEvalWatcherPE::desc());
  if (OdDbFcf::desc()) OdDbFcf::desc()->removeExtension(OdDbEvalWatcherPE::desc());
  if (OdDbDimension::desc()) OdDbDimension::desc()->removeExtension(OdDbEvalWatcherPE::desc());
  odDbUnregisterBreakClasses();
  odDbUnregisterDimAssocClasses();
  odDbUnregisterLeaderContextDataClasses();
  odDbUnregisterDimensionContextDataClasses();
  OdDbDimensionRecomputePE::rxUninit();
  OdDbRadialDimensionLarge::rxUninit();
  OdDbArcDimension::rxUninit();
  // The extension is detached while the descriptors still exist; the calls after this loop remove
  // the classes.
  for (OdRxClass* kind : {OdDbLeader::desc(), OdDbFcf::desc(), OdDbDimension::desc()}) odDbDetachAnnotativePE(kind);
  unregisterBuiltinClasses(kAnnotationClasses);
  unregisterBuiltinClasses(kDimensionClasses);
  OdDbDimension::rxUninit();
}
