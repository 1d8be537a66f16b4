#pragma once
// One outside file of a drawing in its file dependency manager: the name as registered, where the
// host found it, its time stamp and size (and, for attached drawings, their GUIDs) and how many
// records registered it under its feature.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdFileDependencyInfo : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFileDependencyInfo);

  OdFileDependencyInfo() = default;
  static OdRxObjectPtr createObject();

  // Copies all twelve fields.
  void copyContentsFrom(const OdRxObject* source) override;

  OdString m_fullFileName;  // as the registering record gave it
  OdString m_fileName;  // name part of the found path; empty until resolved
  OdString m_foundPath;  // folder part of the found path, when it differs from the full name
  OdString m_fingerprintGuid;  // attached drawings only
  OdString m_versionGuid;  // attached drawings only
  OdString m_feature;  // such as "Acad:XRef"
  OdUInt8 m_isModified = 0;
  OdUInt8 m_affectsGraphics = 0;
  OdUInt32 m_index = 0;  // a copy from a nested manager carries its position + 0x10000
  OdInt32 m_timestamp = 0;
  OdInt32 m_fileSize = 0;
  OdInt32 m_referenceCount = 0;  // changed atomically

  // Where the file is: found path + file name, or the full file name without a found path.
  OdString resolvedPath() const;
};

using OdFileDependencyInfoPtr = OdSmartPtr<OdFileDependencyInfo>;
