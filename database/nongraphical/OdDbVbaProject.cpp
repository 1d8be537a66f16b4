#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbVbaProject.h"

#include <algorithm>

#include "database/nongraphical/OdDbVbaProjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbVbaProject, OdDbVbaProjectImpl, OdDbObject, OdDbObject)

using VbaProjectImpl = OdDbVbaProjectImpl;

namespace {

const OdChar* const kVbaProjectMarker = OD_T("AcDbVbaProject");
// Later file versions keep the bytes in a section of their own.
constexpr int kLastInlineVersion = 23;
// DXF of these versions holds no record data for the project at all.
constexpr int kLastSilentDxfVersion = 21;
constexpr int kBinaryGroup = 310;

bool bytesInline(const OdDbFiler* filer, int version) {
  return version <= kLastInlineVersion || filer->kindOfFiler() != OdDbFiler::kFileFiler;
}

}  // namespace

VbaProjectImpl::OdDbVbaProjectImpl() = default;
VbaProjectImpl::~OdDbVbaProjectImpl() = default;

VbaProjectImpl* VbaProjectImpl::getImpl(const OdDbVbaProject* project) {
  return static_cast<VbaProjectImpl*>(OdDbObjectImpl::getImpl(project));
}

OdDbVbaProjectPtr OdDbVbaProject::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbVbaProjectPtr::cast(desc()->createInstance());
}

OdResult OdDbVbaProject::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  VbaProjectImpl* impl = VbaProjectImpl::getImpl(this);
  // The bytes may be kept outside the record: the count is held to no stream.
  const OdUInt32 count = filed::readDwgItemCount(filer, 0);
  impl->m_data.clear();
  if (bytesInline(filer, filerVersionFor(filer))) {
    odDbReadBytesInPieces(filer, OdUInt32(count), impl->m_data);
    return eOk;
  }
  // The file's project section holds the bytes; its reader checks the count against the section.
  if (OdDbFilerController* controller = filer->attachedController()) controller->readVbaProject(count, impl->m_data);
  return eOk;
}

void OdDbVbaProject::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const VbaProjectImpl* impl = VbaProjectImpl::getImpl(this);
  const OdUInt32 count = impl->m_data.length();
  filer->writeInt32(OdInt32(count));
  if (!count) return;
  if (bytesInline(filer, filerVersionFor(filer))) {
    filer->writeBytes(impl->m_data.getPtr(), count);
  } else if (OdDbFilerController* controller = filer->attachedController()) {
    controller->keepVbaProject(impl->m_data);
  }
}

OdResult OdDbVbaProject::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdLiteralString(kVbaProjectMarker))) return eOk;
  VbaProjectImpl* impl = VbaProjectImpl::getImpl(this);
  impl->m_data.clear();
  while (!filer->atDataSectionEnd() && !filer->atNextObjectStart() && !filer->atXdataStart()) {
    // Group 90 and the others are passed over: the chunks alone say how much there is.
    if (filer->nextGroupCode() != kBinaryGroup) continue;
    OdArray<OdUInt8> chunk;
    filer->readBinaryChunk(chunk);
    for (OdUInt32 i = 0; i < chunk.length(); ++i) impl->m_data.append(chunk[i]);
  }
  return eOk;
}

void OdDbVbaProject::writeDxfFields(OdDbDxfFiler* filer) const {
  if (filerVersionFor(filer) <= kLastSilentDxfVersion) return;
  OdDbObject::writeDxfFields(filer);
  const VbaProjectImpl* impl = VbaProjectImpl::getImpl(this);
  filer->writeString(100, OdString(kVbaProjectMarker));
  filer->writeInt32(90, OdInt32(impl->m_data.length()));
  filer->writeBinaryChunk(kBinaryGroup, impl->m_data.getPtr(), impl->m_data.length());
}
