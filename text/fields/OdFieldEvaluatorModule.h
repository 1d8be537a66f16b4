#pragma once
// The field evaluators: text fields of child fields ("_text"), drawing variables and properties
// ("AcVar", "AcVar.16.2") and DIESEL expressions ("AcDiesel"), offered to the field engine by one
// loader while the module is initialised.

#include "database/fields/OdFdFieldEngine.h"

class OdEvaluatorBase : public OdFdFieldEvaluator {
 public:
  ODRX_DECLARE_MEMBERS(OdEvaluatorBase);
  explicit OdEvaluatorBase(const OdString& id = OdString()) : m_id(id) {}
  OdString evaluatorName() const override { return m_id; }

 protected:
  OdString m_id;
};

class OdTextEvaluator : public OdEvaluatorBase {
 public:
  ODRX_DECLARE_MEMBERS(OdTextEvaluator);
  OdTextEvaluator() : OdEvaluatorBase(OD_T("_text")) {}
  OdString evaluatorId(OdDbField* field) const override;
  OdInt32 evaluateField(OdDbField* field, OdInt32 contextFlags, OdDbDatabase* database,
                        OdFdFieldResult* result) override;
  OdInt32 formatField(OdDbField* field, OdString& text) override;
};

class OdVarEvaluator : public OdEvaluatorBase {
 public:
  ODRX_DECLARE_MEMBERS(OdVarEvaluator);
  explicit OdVarEvaluator(const OdString& id = OD_T("AcVar")) : OdEvaluatorBase(id) {}
  OdString evaluatorId(OdDbField* field) const override;
  OdInt32 compileField(OdDbField* field, OdDbDatabase* database, OdFdFieldResult* result) override;
  OdInt32 evaluateField(OdDbField* field, OdInt32 contextFlags, OdDbDatabase* database,
                        OdFdFieldResult* result) override;
  OdInt32 formatField(OdDbField* field, OdString& text) override;
};

class OdDieselEvaluator : public OdEvaluatorBase {
 public:
  ODRX_DECLARE_MEMBERS(OdDieselEvaluator);
  OdDieselEvaluator() : OdEvaluatorBase(OD_T("AcDiesel")) {}
  OdString evaluatorId(OdDbField* field) const override;
  OdInt32 compileField(OdDbField* field, OdDbDatabase* database, OdFdFieldResult* result) override;
  OdInt32 evaluateField(OdDbField* field, OdInt32 contextFlags, OdDbDatabase* database,
                        OdFdFieldResult* result) override;
  OdInt32 formatField(OdDbField* field, OdString& text) override;
};

class OdExEvaluatorLoader : public OdFdFieldEvaluatorLoader {
 public:
  ODRX_DECLARE_MEMBERS(OdExEvaluatorLoader);
  OdExEvaluatorLoader();
  ~OdExEvaluatorLoader() override;
  OdFdFieldEvaluator* evaluatorById(const OdString& id) override;
  OdFdFieldEvaluator* evaluatorForField(OdDbField* field, OdString& id) override;
  OdFdFieldEvaluator* findEvaluator(OdDbField* field, OdString& id) { return evaluatorForField(field, id); }

 private:
  struct Entries;
  Entries* m_entries;
};

// Registers the evaluator classes and the loader with the field engine; the reverse (OdError 312 /
// 254 on a second registration / a retirement without one).
void odFieldEvaluatorModuleInit();
void odFieldEvaluatorModuleUninit();
