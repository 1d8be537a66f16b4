#pragma once
// The filer root: what every DWG and DXF filer answers about itself. Objects test the kind and the
// version to choose which fields pass.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/errors/OdResult.h"
#include "runtime/base/OdTypes.h"
#include "database/filers/OdDbDwgVersion.h"

class OdDbDatabase;
class OdDbFilerController;
class OdDbDwgFiler;
class OdDbDxfFiler;

namespace OdDb {
// Kinds of object references in filers.
enum ReferenceType : OdInt32 { kSoftPointerRef = 0, kHardPointerRef = 1, kSoftOwnerRef = 2, kHardOwnerRef = 3 };
}  // namespace OdDb

class OdDbFiler : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbFiler);

  enum FilerKind : OdInt32 {
    kFileFiler = 0,  // DWG and DXF files, proxy filers
    kCopyFiler = 1,  // memory copies
    kUndoFiler = 2,
    kBagFiler = 3,
    kIdXlateFiler = 4,
    kPageFiler = 5,
    kDeepCloneFiler = 6,
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9
  };

  // Virtual operations in their fixed order, after those of OdRxObject.
  // Error status; filers that keep none answer eOk and ignore changes.
  virtual OdResult currentStatus() const;
  virtual void changeStatus(OdResult status);
  virtual FilerKind kindOfFiler() const = 0;
  // The database whose ids the filer reads and writes, or null.
  virtual OdDbDatabase* targetDatabase() const;
  // The version and, through the optional out-parameter, its maintenance release; the current pair
  // unless a filer knows better.
  virtual OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const;
  // Throws OdError 4 unless the filer works for a controller.
  virtual void attachController(OdDbFilerController* controller);
  virtual OdDbFilerController* attachedController() const;

 protected:
  OdDbFiler() = default;
  ~OdDbFiler() override = default;
};

using OdDbFilerPtr = OdSmartPtr<OdDbFiler>;

// Registers and retires the filer interface classes (OdDbFiler, OdDbDwgFiler, OdDbDxfFiler,
// OdDbFilerController), parents first; OdError 312 / 254 on a second registration / a retirement
// without one. The database module calls them around the classes derived from these.
void odDbRegisterFilerClasses();
void odDbUnregisterFilerClasses();
