#include "text/fields/OdFieldEvaluatorModule.h"

#include <ctime>
#include <map>

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbField.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "text/fields/OdDiesel.h"

namespace {

const OdChar* const kVariableKey = OD_T("Variable");
const OdChar* const kDieselKey = OD_T("DieselExpression");
constexpr OdInt32 kStatusSuccess = 2;
constexpr OdInt32 kStatusFailed = 64;
constexpr OdInt32 kContextPlotting = 4;

OdString codeOf(OdDbField* field, OdInt32 flags) { return field ? field->getFieldCode(flags) : OdString(); }
bool codeHas(OdDbField* field, const OdChar* marker) {
  return field && codeOf(field, OdDbField::kFieldCode | OdDbField::kAddMarkers).indexOfText(marker) >= 0;
}

// "Date" and "PlotDate": now, as seconds since 1970.
OdFieldValue nowValue() {
  OdFieldValue value;
  value.setDate(static_cast<OdInt64>(std::time(nullptr)));
  return value;
}

bool summaryProperty(OdDbDatabase* db, const OdString& name, OdString& text) {
  if (!db) return false;
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(db);
  if (info.isNull()) return false;
  struct Row {
    const OdChar* name;
    OdString (OdDbDatabaseSummaryInfo::*get)() const;
  } static const kRows[] = {{OD_T("Author"), &OdDbDatabaseSummaryInfo::author},
                            {OD_T("Comments"), &OdDbDatabaseSummaryInfo::comments},
                            {OD_T("HyperlinkBase"), &OdDbDatabaseSummaryInfo::hyperlinkBase},
                            {OD_T("Keywords"), &OdDbDatabaseSummaryInfo::keywords},
                            {OD_T("LastSavedBy"), &OdDbDatabaseSummaryInfo::lastSavedBy},
                            {OD_T("Subject"), &OdDbDatabaseSummaryInfo::subject},
                            {OD_T("Title"), &OdDbDatabaseSummaryInfo::title}};
  for (const Row& row : kRows) {
    if (name.compareIgnoringCase(row.name) == 0) {
      text = (info.get()->*row.get)();
      return true;
    }
  }
  return false;
}

struct IgnoringCase {
  bool operator()(const OdString& a, const OdString& b) const { return a.compareIgnoringCase(b) < 0; }
};

}  // namespace

ODRX_DEFINE_RTTI(OdEvaluatorBase, OdFdFieldEvaluator, OD_T("OdEvaluatorBase"))
ODRX_DEFINE_MEMBERS(
    OdTextEvaluator, OdEvaluatorBase, OD_T("OdTextEvaluator"),
    [] { return OdRxObjectPtr(OdRxObjectImpl<OdTextEvaluator>::createObject()); }, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(
    OdVarEvaluator, OdEvaluatorBase, OD_T("OdVarEvaluator"),
    [] { return OdRxObjectPtr(OdRxObjectImpl<OdVarEvaluator>::createObject()); }, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(
    OdDieselEvaluator, OdEvaluatorBase, OD_T("OdDieselEvaluator"),
    [] { return OdRxObjectPtr(OdRxObjectImpl<OdDieselEvaluator>::createObject()); }, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(
    OdExEvaluatorLoader, OdFdFieldEvaluatorLoader, OD_T("OdExEvaluatorLoader"),
    [] { return OdRxObjectPtr(OdRxObjectImpl<OdExEvaluatorLoader>::createObject()); }, 0, 0, 0, OD_T(""), OD_T(""), 0)

// ---- text fields ----

OdString OdTextEvaluator::evaluatorId(OdDbField* field) const {
  return codeHas(field, OD_T("%<\\FldIdx ")) ? m_id : OdString();
}

OdInt32 OdTextEvaluator::evaluateField(OdDbField* field, OdInt32, OdDbDatabase*, OdFdFieldResult* result) {
  const OdFieldValue value(codeOf(field, OdDbField::kEvaluatedText));
  result->setFieldValue(&value);
  result->setEvaluationStatus(kStatusSuccess);
  return 0;
}

OdInt32 OdTextEvaluator::formatField(OdDbField* field, OdString& text) {
  text = codeOf(field, OdDbField::kEvaluatedText);
  return 0;
}

// ---- variables ----

OdString OdVarEvaluator::evaluatorId(OdDbField* field) const {
  if (codeHas(field, OD_T("%<\\AcVar "))) return OdString(OD_T("AcVar"));
  if (codeHas(field, OD_T("%<\\AcVar.16.2 "))) return OdString(OD_T("AcVar.16.2"));
  return OdString();
}

OdInt32 OdVarEvaluator::compileField(OdDbField* field, OdDbDatabase*, OdFdFieldResult* result) {
  field->setData(OdString(kVariableKey), OdFieldValue(codeOf(field, OdDbField::kStripOptions)));
  result->setEvaluationStatus(kStatusSuccess);
  return 0;
}

OdInt32 OdVarEvaluator::evaluateField(OdDbField* field, OdInt32 contextFlags, OdDbDatabase* database,
                                      OdFdFieldResult* result) {
  OdString name;
  if (!field->getData(OdString(kVariableKey)).getText(name)) {
    result->setEvaluationStatus(kStatusFailed, eInvalidInput);
    return 0;
  }
  OdFieldValue value;
  bool produced = false;
  bool noValueIsFine = false;
  OdString text;
  if (name.compareIgnoringCase(OD_T("Date")) == 0) {
    value = nowValue();
    produced = true;
  } else if (name.compareIgnoringCase(OD_T("PlotDate")) == 0) {
    noValueIsFine = true;
    if (contextFlags & kContextPlotting) {
      value = nowValue();
      produced = true;
    }
  } else if (name.compareIgnoringCase(OD_T("FileName")) == 0) {
    if (database) {
      value.setText(database->storedNameString());
      produced = true;
    }
  } else if (name.compareIgnoringCase(OD_T("CreateDate")) == 0 || name.compareIgnoringCase(OD_T("SaveDate")) == 0 ||
             name.compareIgnoringCase(OD_T("FileSize")) == 0) {
    // File times and sizes are not read from the converting machine.
    noValueIsFine = true;
  } else if (name.leading(9).compareIgnoringCase(OD_T("CustomDP.")) == 0) {
    noValueIsFine = true;
    OdDbDatabaseSummaryInfoPtr info = database ? fetchSummaryInfo(database) : OdDbDatabaseSummaryInfoPtr();
    if (!info.isNull() && info->customValue(name.substringFrom(9), text)) {
      value.setText(text);
      produced = true;
    }
  } else if (summaryProperty(database, name, text)) {
    value.setText(text);
    produced = true;
  } else if (database) {
    try {
      OdDbDieselServiceImpl service(database);
      if (service.getVariable(name, text)) {
        value.setText(text);
        produced = true;
      }
    } catch (const OdError&) {
    }
  }
  if (produced || noValueIsFine) {
    result->setFieldValue(produced ? &value : nullptr);
    result->setEvaluationStatus(kStatusSuccess);
  } else {
    result->setFieldValue(nullptr);
    result->setEvaluationStatus(kStatusFailed, 0, OdString(OD_T("Variable not supported")));
  }
  return 0;
}

OdInt32 OdVarEvaluator::formatField(OdDbField* field, OdString& text) {
  OdFieldValue value;
  field->getValue(value);
  return value.formatWith(field->getFormat(), text) ? 0 : 3;
}

// ---- DIESEL ----

OdString OdDieselEvaluator::evaluatorId(OdDbField* field) const {
  return codeHas(field, OD_T("%<\\AcDiesel ")) ? m_id : OdString();
}

OdInt32 OdDieselEvaluator::compileField(OdDbField* field, OdDbDatabase*, OdFdFieldResult* result) {
  field->setData(OdString(kDieselKey), OdFieldValue(codeOf(field, OdDbField::kStripOptions)));
  result->setEvaluationStatus(kStatusSuccess);
  return 0;
}

OdInt32 OdDieselEvaluator::evaluateField(OdDbField* field, OdInt32, OdDbDatabase* database, OdFdFieldResult* result) {
  OdString expression;
  if (!field->getData(OdString(kDieselKey)).getText(expression)) {
    result->setEvaluationStatus(kStatusFailed, eInvalidInput);
    return 0;
  }
  OdString text;
  evaluateDieselForDatabase(expression, text, database);
  const OdFieldValue value(text);
  result->setFieldValue(&value);
  result->setEvaluationStatus(kStatusSuccess);
  return 0;
}

OdInt32 OdDieselEvaluator::formatField(OdDbField* field, OdString& text) {
  OdFieldValue value;
  field->getValue(value);
  text = value.textValue();
  return 0;
}

// ---- loader ----

struct OdExEvaluatorLoader::Entries {
  std::map<OdString, OdFdFieldEvaluatorPtr, IgnoringCase> byId;
};

OdExEvaluatorLoader::OdExEvaluatorLoader() : m_entries(new Entries) {
  m_entries->byId[OdString(OD_T("AcVar"))] =
      OdRxObjectImpl<OdVarEvaluator, OdFdFieldEvaluator>::createObject(OD_T("AcVar"));
  m_entries->byId[OdString(OD_T("AcVar.16.2"))] =
      OdRxObjectImpl<OdVarEvaluator, OdFdFieldEvaluator>::createObject(OD_T("AcVar.16.2"));
  m_entries->byId[OdString(OD_T("_text"))] = OdRxObjectImpl<OdTextEvaluator, OdFdFieldEvaluator>::createObject();
  m_entries->byId[OdString(OD_T("AcDiesel"))] = OdRxObjectImpl<OdDieselEvaluator, OdFdFieldEvaluator>::createObject();
}

OdExEvaluatorLoader::~OdExEvaluatorLoader() { delete m_entries; }

OdFdFieldEvaluator* OdExEvaluatorLoader::evaluatorById(const OdString& id) {
  auto found = m_entries->byId.find(id);
  return found == m_entries->byId.end() ? nullptr : found->second.get();
}

OdFdFieldEvaluator* OdExEvaluatorLoader::evaluatorForField(OdDbField* field, OdString& id) {
  for (auto& entry : m_entries->byId) {
    id = entry.second->evaluatorId(field);
    if (!id.isEmpty()) return entry.second.get();
  }
  return nullptr;
}

// ---- module ----

namespace {
OdSmartPtr<OdExEvaluatorLoader>& moduleLoader() {
  static OdSmartPtr<OdExEvaluatorLoader> loader;
  return loader;
}
}  // namespace

void odFieldEvaluatorModuleInit() {
  OdEvaluatorBase::rxInit();
  OdVarEvaluator::rxInit();
  OdTextEvaluator::rxInit();
  OdDieselEvaluator::rxInit();
  OdExEvaluatorLoader::rxInit();
  moduleLoader() = OdSmartPtr<OdExEvaluatorLoader>::cast(OdExEvaluatorLoader::desc()->createInstance().get());
  if (OdFdFieldEnginePtr engine = getFieldEngine(); !engine.isNull())
    engine->registerEvaluatorLoader(moduleLoader().get());
}

void odFieldEvaluatorModuleUninit() {
  if (OdFdFieldEnginePtr engine = getFieldEngine(); !engine.isNull())
    engine->unregisterEvaluatorLoader(moduleLoader().get());
  moduleLoader() = nullptr;
  OdExEvaluatorLoader::rxUninit();
  OdDieselEvaluator::rxUninit();
  OdVarEvaluator::rxUninit();
  OdTextEvaluator::rxUninit();
  OdEvaluatorBase::rxUninit();
}
