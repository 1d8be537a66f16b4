#pragma once
// The field engine: the process-wide registry through which a field finds its evaluator. Evaluator
// modules register loaders with it; the database module publishes one engine under "FieldEngine".

#include "database/fields/OdValue.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbField;

// The record an evaluator fills while compiling or evaluating a field.
class OdFdFieldResult : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFdFieldResult);
  // A value, or null to reset the held value to data type 0.
  virtual void setFieldValue(const OdValue* value) = 0;
  virtual void setEvaluationStatus(OdInt32 status, OdInt32 errorCode = 0, const OdString& message = OdString()) = 0;
};

class OdFdFieldResultImpl : public OdFdFieldResult {
 public:
  void setFieldValue(const OdValue* value) override {
    if (value)
      m_value.assign(*value);
    else
      m_value.reset();
  }
  void setEvaluationStatus(OdInt32 status, OdInt32 errorCode, const OdString& message) override {
    m_status = status;
    m_errorCode = errorCode;
    m_message = message;
  }
  OdStaticRxObject<OdFieldValue> m_value;
  OdInt32 m_status = 1;
  OdInt32 m_errorCode = 0;
  OdString m_message;
};

class OdFdFieldEvaluator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFdFieldEvaluator);
  // The evaluator's id for the field when it handles its code, else empty.
  virtual OdString evaluatorId(OdDbField* field) const = 0;
  virtual OdString evaluatorName() const = 0;
  // A hook before compiling; 0.
  virtual OdInt32 prepareField(OdDbField* field);
  // Reports through the result; 0 on success. The base stores status 2.
  virtual OdInt32 compileField(OdDbField* field, OdDbDatabase* database, OdFdFieldResult* result);
  // Computes the value; the base stores status 2 and no value.
  virtual OdInt32 evaluateField(OdDbField* field, OdInt32 contextFlags, OdDbDatabase* database,
                                OdFdFieldResult* result);
  // The field's display text; 0 on success.
  virtual OdInt32 formatField(OdDbField* field, OdString& text);
};
using OdFdFieldEvaluatorPtr = OdSmartPtr<OdFdFieldEvaluator>;

class OdFdFieldEvaluatorLoader : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFdFieldEvaluatorLoader);
  virtual OdFdFieldEvaluator* evaluatorById(const OdString& id) = 0;
  // The first evaluator that claims the field; its id goes to the out parameter.
  virtual OdFdFieldEvaluator* evaluatorForField(OdDbField* field, OdString& id) = 0;
};

// Registered and unregistered only: the engine sends no notices.
class OdFdFieldReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFdFieldReactor);
};

class OdFdFieldEngine : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFdFieldEngine);
  virtual void registerEvaluatorLoader(OdFdFieldEvaluatorLoader* loader) = 0;
  virtual void unregisterEvaluatorLoader(OdFdFieldEvaluatorLoader* loader) = 0;
  virtual int evaluatorLoaderCount() const = 0;
  virtual OdFdFieldEvaluatorLoader* evaluatorLoaderAt(int index) const = 0;
  virtual OdFdFieldEvaluator* findEvaluatorById(const OdString& id) const = 0;
  virtual OdFdFieldEvaluator* findEvaluatorForField(OdDbField* field, OdString& id) const = 0;
  virtual void registerFieldReactor(OdFdFieldReactor* reactor) = 0;
  virtual void unregisterFieldReactor(OdFdFieldReactor* reactor) = 0;
};
using OdFdFieldEnginePtr = OdSmartPtr<OdFdFieldEngine>;

// The engine of the system registry ("FieldEngine"); null when there is none,
// OdError_NotThatKindOfClass for an entry of another class.
OdFdFieldEnginePtr getFieldEngine();

// Registers the value, field interface and engine classes and publishes the engine and the database
// collection; the database module runs them (312 / 254 on a second registration / a retirement
// without one).
void odDbRegisterFieldClasses();
void odDbUnregisterFieldClasses();
