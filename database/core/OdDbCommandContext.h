#pragma once
// What a host that runs drawing commands gives them: requests to its user and the drawing they
// work on. The host implements both; the commands only ask.

#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdSelectionSet.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/editor/OdEdInputTracker.h"
#include "runtime/editor/OdEdUserIO.h"

class OdDbDatabase;

// A request answered with nothing raises OdEdEmptyInput (runtime/editor/OdEdCancel.h); a
// cancelled one raises OdEdCancel.
class OdDbUserIO : public OdEdUserIO {
 public:
  ODRX_DECLARE_MEMBERS(OdDbUserIO);

  virtual OdSelectionSetPtr requestSelection(const OdString& prompt, int options,
                                             const OdSelectionSet* defaultSelection, const OdString& keywords,
                                             OdEdInputTracker* tracker) = 0;
  virtual OdInt32 requestInteger(const OdString& prompt, int options, OdInt32 defaultValue, const OdString& keywords,
                                 OdEdInputTracker* tracker) = 0;
  virtual double requestReal(const OdString& prompt, int options, double defaultValue, const OdString& keywords,
                             OdEdInputTracker* tracker) = 0;
  virtual OdString requestString(const OdString& prompt, int options, const OdString& defaultValue,
                                 const OdString& keywords, OdEdInputTracker* tracker) = 0;
  virtual OdGePoint3d requestPoint(const OdString& prompt, int options, const OdGePoint3d* defaultPoint,
                                   const OdString& keywords, OdEdInputTracker* tracker) = 0;
  virtual void printMessage(const OdString& text) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbUserIO, OdEdUserIO, OD_T("OdDbUserIO"))

using OdDbUserIOPtr = OdSmartPtr<OdDbUserIO>;

class OdDbCommandContext : public OdEdCommandContext {
 public:
  ODRX_DECLARE_MEMBERS(OdDbCommandContext);

  // Null when the host gives none.
  virtual OdDbUserIO* userInteraction() = 0;
  virtual OdDbDatabase* contextDatabase() = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbCommandContext, OdEdCommandContext, OD_T("OdDbCommandContext"))

using OdDbCommandContextPtr = OdSmartPtr<OdDbCommandContext>;
