/*
 * Copies the record of one outside file and works out the path under which that file is found.
 */
#include "database/nongraphical/OdFileDependencyInfo.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdFileDependencyInfo, OdRxObject, OD_T("OdFileDependencyInfo"), OdFileDependencyInfo::createObject,
                    0, 0, 0, OD_T(""), OD_T(""), 0)

OdRxObjectPtr OdFileDependencyInfo::createObject() { return OdRxObjectImpl<OdFileDependencyInfo>::createObject(); }

void OdFileDependencyInfo::copyContentsFrom(const OdRxObject* source) {
  const OdFileDependencyInfo* other =
      source ? static_cast<const OdFileDependencyInfo*>(source->queryInterface(OdFileDependencyInfo::desc())) : nullptr;
  // A null source and an object of another class both end here, before any field has been changed.
  if (!other) throw OdError(eNotApplicable);
  m_fullFileName = other->m_fullFileName;
  m_fileName = other->m_fileName;
  m_foundPath = other->m_foundPath;
  m_fingerprintGuid = other->m_fingerprintGuid;
  m_versionGuid = other->m_versionGuid;
  m_feature = other->m_feature;
  m_isModified = other->m_isModified;
  m_affectsGraphics = other->m_affectsGraphics;
  m_index = other->m_index;
  m_timestamp = other->m_timestamp;
  m_fileSize = other->m_fileSize;
  // The count is copied along with the rest, so a clone starts with the registrations of its
  // source.
  __atomic_store_n(&m_referenceCount, __atomic_load_n(&other->m_referenceCount, __ATOMIC_SEQ_CST), __ATOMIC_SEQ_CST);
  const_cast<OdFileDependencyInfo*>(other)->releaseReference();  // the query's reference
}

OdString OdFileDependencyInfo::resolvedPath() const {
  // The found path keeps its closing separator, so joining is enough: "refs/" and "a.dwg" give
  // "refs/a.dwg".
  return m_foundPath.isEmpty() ? m_fullFileName : m_foundPath + m_fileName;
}
