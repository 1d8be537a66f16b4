#include "text/fields/OdFieldEvaluatorModule.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <map>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbHyperlink.h"
#include "database/nongraphical/OdDbHyperlinkCollectionImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "text/fields/OdDiesel.h"

namespace {

const OdChar* const kVariableKey = OD_T("Variable");
const OdChar* const kDieselKey = OD_T("DieselExpression");
constexpr OdInt32 kStatusSuccess = 2;
constexpr OdInt32 kStatusFailed = 64;
constexpr OdInt32 kContextPlotting = 4;
constexpr OdInt32 kStatusInvalidCode = 8;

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

// A value of the current layout's plot settings: "DeviceName", "PageSetupName", "PaperSize",
// "PlotStyleTable", "PlotScale" or "PlotOrientation". The plot settings lie in a layer above the
// fields, so they are read from the layout's own DXF groups. False for another name.
bool plotSettingValue(OdDbDatabase* db, const OdString& name, OdFieldValue& value, bool& known) {
  static const struct {
    const OdChar* name;
    int group;
  } kTexts[] = {
      {OD_T("DeviceName"), 2}, {OD_T("PageSetupName"), 1}, {OD_T("PaperSize"), 4}, {OD_T("PlotStyleTable"), 7}};
  int textGroup = 0;
  for (const auto& row : kTexts)
    if (name.compareIgnoringCase(row.name) == 0) textGroup = row.group;
  const bool scale = name.compareIgnoringCase(OD_T("PlotScale")) == 0;
  const bool orientation = name.compareIgnoringCase(OD_T("PlotOrientation")) == 0;
  known = textGroup != 0 || scale || orientation;
  if (!known || !db) return false;
  const OdDbObjectId layoutId = db->layoutIdOfCurrentSpace();
  OdDbObjectPtr layout = layoutId.isNull() ? OdDbObjectPtr() : layoutId.fetchObject(OdDb::kForRead);
  if (layout.isNull()) return false;
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  filer->setDatabase(db);
  layout->writeDxfFields(filer.get());
  // The groups of the plot settings' own subclass.
  bool inSettings = false, standard = false, found = false;
  OdInt32 rotation = 0;
  double numerator = 1.0, denominator = 1.0, standardFactor = 1.0;
  for (const OdDbFilerLog::Entry& entry : filer->log().entries()) {
    if (entry.groupCode == 100) {
      inSettings = entry.text == OdString(OD_T("AcDbPlotSettings"));
      continue;
    }
    if (!inSettings) continue;
    found = true;
    if (textGroup != 0 && entry.groupCode == textGroup) {
      value.setText(entry.text);
      return true;
    }
    switch (entry.groupCode) {
      case 70: standard = (entry.integer & 16) != 0; break;
      case 73: rotation = static_cast<OdInt32>(entry.integer); break;
      case 142: numerator = entry.real[0]; break;
      case 143: denominator = entry.real[0]; break;
      case 147: standardFactor = entry.real[0]; break;
      default: break;
    }
  }
  if (!found || textGroup != 0) return false;
  if (scale) {
    if (!standard && denominator == 0.0) return false;
    value.setReal(standard ? standardFactor : numerator / denominator);
    return true;
  }
  static const OdChar* const kOrientations[] = {OD_T("Portrait"), OD_T("Landscape"), OD_T("Portrait (upside-down)"),
                                                OD_T("Landscape (upside-down)")};
  if (rotation < 0 || rotation > 3) return false;
  value.setText(OdString(kOrientations[rotation]));
  return true;
}

// The user's name, or its display name where the account has one (the first part of its GECOS
// field stands for the display name the platform would give); false with errno when no account
// answers.
bool loggedOnUser(OdString& name, int& error) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
  if (error != 0 || !found || !found->pw_name) {
    if (error == 0) error = ENOENT;
    return false;
  }
  name = OdString(found->pw_name);
  if (found->pw_gecos && *found->pw_gecos && *found->pw_gecos != ',') {
    std::string display(found->pw_gecos);
    display = display.substr(0, display.find(','));
    if (!display.empty()) name = OdString(display.c_str());
  }
  return true;
}

// "\AcVar \href \"link#view#displayname#flags\"": the field's one hyperlink. False for a code
// not of that form.
bool assignHyperlinkFrom(OdDbField* field, const OdString& code, int href) {
  const int open = code.indexOfCharFrom(u'"', href);
  const int close = code.lastIndexOfChar(u'"');
  if (open < 0 || close <= open) return false;
  const OdString inner = code.substring(open + 1, close - open - 1);
  std::vector<OdString> parts;
  int from = 0;
  for (int i = 0; i < 3; ++i) {
    const int hash = inner.indexOfCharFrom(u'#', from);
    if (hash < 0) return false;
    parts.push_back(inner.substring(from, hash - from));
    from = hash + 1;
  }
  const OdString digits = inner.substringFrom(from);
  if (digits.isEmpty()) return false;
  long long flags = 0;
  for (int i = 0; i < digits.getLength(); ++i) {
    const OdChar c = digits.codeUnitAt(i);
    if (c < u'0' || c > u'9') return false;
    flags = std::min<long long>(flags * 10 + (c - u'0'), INT_MAX);
  }
  OdDbHyperlinkCollectionPtr links = OdDbHyperlinkCollectionImpl::createObject();
  links->addTail(parts[0], parts[2], parts[1]);
  links->item(0)->setFlags(static_cast<OdInt32>(flags));
  entityHyperlinkPE().setHyperlinks(field, links.get());
  return true;
}

// The format a real value is shown in: a units code of the drawing's settings in place of the
// "q" and "%au5" forms ("%g" without a drawing).
OdString realFormat(const OdString& format, OdDbDatabase* db) {
  OdString out;
  if (format.indexOfChar(u'q') >= 0) {
    if (db && format.indexOfText(OD_T("q0")) >= 0)
      out.printFormatted(OD_T("%%lu%d%%pr%d"), int(db->getLUNITS()), int(db->getLUPREC()));
    else if (db && format.indexOfText(OD_T("q1")) >= 0)
      out.printFormatted(OD_T("%%lu%d%%pr%d"), int(db->getDIMALTU()), int(db->getDIMALTD()));
    else
      out = OdString(OD_T("%g"));
    return out;
  }
  if (format.indexOfText(OD_T("%au5")) >= 0) {
    if (db)
      out.printFormatted(OD_T("%%au%d%%pr%d"), int(db->getAUNITS()), int(db->getAUPREC()));
    else
      out = OdString(OD_T("%g"));
    return out;
  }
  return format;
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
  const OdString variable = codeOf(field, OdDbField::kStripOptions);
  field->setData(OdString(kVariableKey), OdFieldValue(variable));
  const OdString stored = codeOf(field, OdDbField::kFieldCode);
  const int href = stored.indexOfText(OD_T("\\href"));
  if (variable.isEmpty() && href >= 0 && !assignHyperlinkFrom(field, stored, href)) {
    result->setEvaluationStatus(
        kStatusInvalidCode, eInvalidInput,
        OdString(OD_T("Hyperlink field must be of the form \"\\AcVar \\href \"link#view#displayname#flags\"\"")));
    return 0;
  }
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
  bool plotSetting = false;
  if (name.isEmpty()) {
    OdDbHyperlinkCollectionPtr links = entityHyperlinkPE().hyperlinksOf(field, true, false);
    if (!links.isNull() && links->count() > 0) {
      value.setText(links->item(0)->name());
      produced = true;
    }
  } else if (name.compareIgnoringCase(OD_T("Date")) == 0) {
    value = nowValue();
    produced = true;
  } else if (plotSettingValue(database, name, value, plotSetting) || plotSetting) {
    produced = value.dataType() != 0;
  } else if (name.compareIgnoringCase(OD_T("Login")) == 0) {
    int error = 0;
    if (!loggedOnUser(text, error)) {
      result->setEvaluationStatus(kStatusFailed, error, OdString(OD_T("User name not obtained")));
      return 0;
    }
    value.setText(text);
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
    noValueIsFine = true;
    OdRxSystemServices* services = systemServices();
    const OdString file = database ? database->storedNameString() : OdString();
    if (services && !file.isEmpty()) {
      const OdChar first = name.codeUnitAt(0) | 0x20;
      const OdInt64 answer = first == u'c'   ? services->fileCreationTime(file)
                             : first == u's' ? services->fileModificationTime(file)
                                             : services->sizeOfFile(file);
      if (answer >= 0) {
        if (first == u'f')
          answer <= INT_MAX ? value.setInteger(static_cast<OdInt32>(answer)) : value.setReal(double(answer));
        else
          value.setDate(answer);
        produced = true;
      }
    }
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
  OdString format = field->getFormat();
  if (value.dataType() == OdValue::kDouble) format = realFormat(format, field->residentDatabase());
  return value.formatWith(format, text) ? 0 : 3;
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
