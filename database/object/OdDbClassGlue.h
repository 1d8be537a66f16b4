#pragma once
// The run-time members that every built-in database class declares; OdObjectWithImpl.h defines
// them. Light on purpose: class headers include it.

#include "runtime/rx/OdRxClass.h"

class OdDbObjectImpl;

// clang-format off
#define ODDB_DECLARE_MEMBERS(ClassName)                                     \
 public:                                                                    \
  static OdRxClass* g_classDesc;                                            \
  /* Null while the class is not registered. */                             \
  static OdRxClass* desc();                                                 \
  OdRxClass* classDescriptor() const override;                              \
  OdRxObject* queryInterface(const OdRxClass* asked) const override;        \
  /* The constructor function registered with the class's descriptor. */   \
  static OdRxObjectPtr newPairedObject();                                   \
  static ClassName* allocatePairedObject();                                 \
  explicit ClassName(OdDbObjectImpl* impl)
// clang-format on
