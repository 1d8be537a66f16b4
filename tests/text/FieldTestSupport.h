#pragma once
// The field classes registered for one test when nothing else has registered them.

#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"

namespace texttest {

struct FieldClasses {
  const bool field = !OdDbField::desc(), list = !OdDbFieldList::desc();
  FieldClasses() {
    if (field) OdDbField::rxInit();
    if (list) OdDbFieldList::rxInit();
  }
  ~FieldClasses() {
    if (list) OdDbFieldList::rxUninit();
    if (field) OdDbField::rxUninit();
  }
  FieldClasses(const FieldClasses&) = delete;
  FieldClasses& operator=(const FieldClasses&) = delete;
};

}  // namespace texttest
