#pragma once
// The implementation of a dictionary variable: the object part, a schema byte and the value.

#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbDictionaryVar;

class OdDbDictionaryVarImpl : public OdDbObjectImpl {
 public:
  OdDbDictionaryVarImpl();

  static OdDbDictionaryVarImpl* getImpl(const OdDbDictionaryVar* variable);

  // Filed only; nothing reads or sets it otherwise.
  OdUInt8 m_schema = 0;
  OdString m_value;

 protected:
  ~OdDbDictionaryVarImpl() override;
};
