#pragma once
// The implementation of a VL object: the object part, a narrow text and the values.

#include <string>

#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/containers/OdArray.h"

class OdVLObject;

class OdVLObjectImpl : public OdDbObjectImpl {
 public:
  // One field value: a real or an object id; other types file as the real 0.0.
  struct Value {
    enum Type : int { kUnknown = 0, kReal = 2, kObjectId = 64 };
    int type = kUnknown;
    double real = 0.0;
    OdDbObjectId id;

    static Value fromReal(double value) {
      Value v;
      v.type = kReal;
      v.real = value;
      return v;
    }
    static Value fromId(const OdDbObjectId& value) {
      Value v;
      v.type = kObjectId;
      v.id = value;
      return v;
    }
  };

  OdVLObjectImpl();
  static OdVLObjectImpl* getImpl(const OdVLObject* object);

  std::string m_text;
  OdArray<Value> m_values;

 protected:
  ~OdVLObjectImpl() override;
};
