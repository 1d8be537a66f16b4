#include "database/audit/OdDbAuditSupport.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/object/OdDbClassNames.h"
#include "database/object/OdDbObject.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

bool odDbIsOfNamedClass(const OdDbObject* object, const OdChar* className) {
  if (!object) return false;
  if (derivesFromClassNamed(object, className)) return true;
  const OdString wanted(className);
  OdString stored;
  if (OdSmartPtr<OdDbProxyObject> proxy = OdSmartPtr<OdDbProxyObject>::cast(object); !proxy.isNull())
    stored = proxy->storedClassName();
  else if (OdSmartPtr<OdDbProxyEntity> entity = OdSmartPtr<OdDbProxyEntity>::cast(object); !entity.isNull())
    entity->storedClassName(stored);
  return !stored.isEmpty() && stored == wanted;
}

namespace {

// Keeps the first pointer reference that opens as a block table record. The copy kind files no
// owner, so the owner block of an entity is not taken for the block it names.
class BlockRecordProbe : public OdIdFiler {
 public:
  OdDbFiler::FilerKind kindOfFiler() const override { return kCopyFiler; }
  void writeSoftPointerRef(const OdDbObjectId& id) override { consider(id); }
  void writeHardPointerRef(const OdDbObjectId& id) override { consider(id); }
  void writeSoftOwnerRef(const OdDbObjectId&) override {}
  void writeHardOwnerRef(const OdDbObjectId&) override {}
  const OdDbObjectId& found() const { return m_found; }

 private:
  void consider(const OdDbObjectId& id) {
    if (!m_found.isNull() || id.isNull()) return;
    if (!OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get()).isNull()) m_found = id;
  }
  OdDbObjectId m_found;
};

}  // namespace

OdDbObjectId odDbBlockRecordReferencedBy(const OdDbObject* object) {
  if (!object) return OdDbObjectId();
  OdStaticRxObject<BlockRecordProbe> probe;
  try {
    object->writeDwgFields(&probe);
  } catch (const OdError&) {
    // What was filed before the failure still counts.
  }
  return probe.found();
}
