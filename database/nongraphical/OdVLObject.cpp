#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdVLObject.h"

#include <algorithm>

#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdVLObjectImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdVLObject, OdDbObject, OD_T("vlo_VL"), OdVLObject::newPairedObject, 22, 42, 0x81, OD_T("VLO-VL"),
                    OD_T("VL|AutoLISP based application"), 0x80)

using VLObjectImpl = OdVLObjectImpl;
using Value = OdVLObjectImpl::Value;

namespace {

const OdChar* const kVLObjectMarker = OD_T("vlo_VL");
// The leading word of the data; written always, never checked on reading.
constexpr OdInt32 kLeadWord = -64512;
constexpr OdInt8 kIdKind = 1;
constexpr OdInt8 kRealKind = 2;
// Room reserved ahead from a count in the data: a false count must not allocate much.
constexpr OdUInt32 kVLObjectMostReserved = 4096;

}  // namespace

VLObjectImpl::OdVLObjectImpl() = default;
VLObjectImpl::~OdVLObjectImpl() = default;

VLObjectImpl* VLObjectImpl::getImpl(const OdVLObject* object) {
  return static_cast<VLObjectImpl*>(OdDbObjectImpl::getImpl(object));
}

OdVLObject::OdVLObject(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdVLObject::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdVLObject, VLObjectImpl>::allocatePairedObject(), kOdAdopt);
}

OdVLObjectPtr OdVLObject::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdVLObjectPtr::cast(desc()->createInstance());
}

OdResult OdVLObject::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  VLObjectImpl* impl = VLObjectImpl::getImpl(this);
  impl->m_values.clear();
  impl->m_text.clear();
  filer->readInt32();
  const OdInt32 length = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  if (length == 0) return eOk;
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  impl->m_values.reserve(std::min<OdUInt32>(OdUInt32(count), kVLObjectMostReserved));
  for (OdInt32 i = 0; i < count; ++i) {
    const OdInt8 kind = filer->readInt8();
    if (kind == kIdKind)
      impl->m_values.append(Value::fromId(filer->readHardPointerRef()));
    else if (kind == kRealKind)
      impl->m_values.append(Value::fromReal(filer->readDouble()));
    else
      return eMakeMeProxy;
  }
  odDbReadBytesInPieces(filer, OdUInt32(length), impl->m_text);
  return eOk;
}

void OdVLObject::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const VLObjectImpl* impl = VLObjectImpl::getImpl(this);
  filer->writeInt32(kLeadWord);
  filer->writeInt32(OdInt32(impl->m_text.size()));
  if (impl->m_text.empty()) return;
  filer->writeInt32(OdInt32(impl->m_values.length()));
  for (const Value& value : impl->m_values) {
    if (value.type == Value::kObjectId) {
      filer->writeInt8(kIdKind);
      filer->writeHardPointerRef(value.id);
    } else {
      filer->writeInt8(kRealKind);
      filer->writeDouble(value.type == Value::kReal ? value.real : 0.0);
    }
  }
  filer->writeBytes(impl->m_text.data(), OdUInt32(impl->m_text.size()));
}

OdResult OdVLObject::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdLiteralString(kVLObjectMarker))) return eBadDxfSequence;
  VLObjectImpl* impl = VLObjectImpl::getImpl(this);
  impl->m_values.clear();
  impl->m_text.clear();
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    switch (filer->nextGroupCode()) {
      case 40: impl->m_values.append(Value::fromReal(filer->readDouble())); break;
      case 340: impl->m_values.append(Value::fromId(filer->readObjectId())); break;
      case 300: {
        const OdAnsiString narrow(filer->readString());
        impl->m_text.assign(narrow.c_str(), std::size_t(narrow.length()));
        break;
      }
      case 92: {
        const OdInt32 count = filer->readInt32();
        if (count > 0) impl->m_values.reserve(std::min<OdUInt32>(OdUInt32(count), kVLObjectMostReserved));
        break;
      }
      default:
        // 90, 91 and anything else: the item is passed over.
        break;
    }
  }
  return eOk;
}

void OdVLObject::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const VLObjectImpl* impl = VLObjectImpl::getImpl(this);
  filer->writeString(100, OdString(kVLObjectMarker));
  filer->writeInt32(90, kLeadWord);
  filer->writeInt32(91, OdInt32(impl->m_text.size()));
  if (impl->m_text.empty()) return;
  filer->writeInt32(92, OdInt32(impl->m_values.length()));
  for (const Value& value : impl->m_values) {
    if (value.type == Value::kObjectId)
      filer->writeObjectId(340, value.id);
    else
      filer->writeDouble(40, value.type == Value::kReal ? value.real : 0.0);
  }
  filer->writeString(300, OdString(impl->m_text.c_str(), int(impl->m_text.size()), 45));
}
