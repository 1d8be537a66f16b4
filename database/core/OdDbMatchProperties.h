#pragma once
// The protocol of copying properties from one entity to others; registered last of the database's classes, for a host's
// extensions to attach under.

#include "runtime/rx/OdRxClass.h"

class OdDbMatchProperties : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbMatchProperties);
};

ODRX_DEFINE_RTTI_INLINE(OdDbMatchProperties, OdRxObject, OD_T("OdDbMatchProperties"))
