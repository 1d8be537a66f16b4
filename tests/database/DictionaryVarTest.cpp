// The dictionary with default, placeholders and dictionary variables: their conversions, errors
// and field order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/OdDbDictionaryVarImpl.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_dictionary_var_test {

using symtest::codeOf;
using symtest::idText;
using symtest::lastLines;
using symtest::narrow;
using symtest::wide;

class DictionaryVarTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbDictionaryWithDefault::desc(), nullptr);
    ASSERT_NE(OdDbDictionaryVar::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbDictionaryWithDefaultPtr residentDictionary() {
    OdDbDictionaryWithDefaultPtr dictionary = OdDbDictionaryWithDefault::newInstance();
    m_db->addObjectToDatabase(dictionary, m_db->ownId());
    return dictionary;
  }
  static OdDbObjectPtr placeHolder() { return OdDbPlaceHolder::newInstance(); }

  // A variable with the value, not in a database.
  static OdDbDictionaryVarPtr variable(const char* value) {
    OdDbDictionaryVarPtr var = OdDbDictionaryVar::newInstance();
    var->setValue(wide(value));
    return var;
  }

  // A variable kept under the name in the database's variable dictionary.
  OdDbDictionaryVarPtr namedVariable(const char* name) {
    OdDbDictionaryPtr named = OdDbDictionary::createObject();
    OdDbDatabaseImpl::getImpl(m_db)->m_namedObjectsDictionaryId = m_db->addObjectToDatabase(named, m_db->ownId());
    OdDbDictionaryPtr variables = OdDbDictionary::createObject();
    named->putEntry(wide("AcDbVariableDictionary"), variables);
    variables->putEntry(wide("OTHER"), OdDbDictionaryVar::newInstance());
    OdDbDictionaryVarPtr var = OdDbDictionaryVar::newInstance();
    variables->putEntry(wide(name), var);
    return var;
  }

  OdDbDatabasePtr m_db;
};

// Dictionary with default.

TEST_F(DictionaryVarTest, DictionaryWithDefaultStartsWithoutDefaultAndKeepsItAcrossRemoval) {
  OdDbDictionaryWithDefaultPtr dictionary = residentDictionary();
  EXPECT_TRUE(dictionary->defaultId().isNull());
  EXPECT_TRUE(OdDbObjectImpl::getImpl(dictionary)->flagSet(0x40));
  EXPECT_EQ(narrow(dictionary->classDescriptor()->dxfName()), "ACDBDICTIONARYWDFLT");
  EXPECT_FALSE(OdDbDictionaryPtr::cast(dictionary).isNull());

  const OdDbObjectId normal = dictionary->putEntry(wide("Normal"), placeHolder());
  dictionary->setDefaultId(normal);
  EXPECT_EQ(dictionary->defaultId(), normal);
  // The default is not tied to the entry: removing it leaves the default as it was.
  EXPECT_EQ(dictionary->removeName(wide("NORMAL")), normal);
  EXPECT_EQ(dictionary->entryCount(), 0u);
  EXPECT_EQ(dictionary->defaultId(), normal);
}

TEST_F(DictionaryVarTest, DictionaryWithDefaultFilesTheDefaultAfterTheEntries) {
  OdDbDictionaryWithDefaultPtr source = residentDictionary();
  const OdDbObjectId normal = source->putEntry(wide("Normal"), placeHolder());
  source->setDefaultId(normal);

  // DWG: a hard pointer after the dictionary's own fields, and back.
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  source->writeDwgFields(dwg);
  EXPECT_EQ(lastLines(dwg->dump(), 3),
            (std::vector<std::string>{"wrString \"Normal\"", "wrSoftOwnerId " + idText(normal),
                                      "wrHardPointerId " + idText(normal)}));
  dwg->rewind();
  OdDbDictionaryWithDefaultPtr fromDwg = residentDictionary();
  ASSERT_EQ(fromDwg->readDwgFields(dwg), eOk);
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(fromDwg->defaultId(), normal);
  EXPECT_EQ(fromDwg->entryId(wide("normal")), normal);

  // DXF: the subclass part after the entries, and back.
  auto dxf = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(dxf);
  EXPECT_EQ(
      lastLines(dxf->dump(), 4),
      (std::vector<std::string>{"wrString 3 \"Normal\"", "wrObjectId 350 " + idText(normal),
                                "wrString 100 \"AcDbDictionaryWithDefault\"", "wrObjectId 340 " + idText(normal)}));
  dxf->writeInt16(71, 1);  // unknown groups are passed over
  dxf->rewind();
  OdDbDictionaryWithDefaultPtr fromDxf = residentDictionary();
  ASSERT_EQ(fromDxf->readDxfFields(dxf), eOk);
  EXPECT_TRUE(dxf->atEnd());
  EXPECT_EQ(fromDxf->defaultId(), normal);
  EXPECT_EQ(fromDxf->entryId(wide("Normal")), normal);
}

TEST_F(DictionaryVarTest, DictionaryWithDefaultFromAPlainDictionaryRecordHasNoDefault) {
  OdDbDictionaryPtr plain = OdDbDictionary::createObject();
  m_db->addObjectToDatabase(plain, m_db->ownId());
  const OdDbObjectId entry = plain->putEntry(wide("Normal"), placeHolder());
  auto dxf = OdDbRecordingDxfFiler::createObject();
  plain->writeDxfFields(dxf);
  dxf->writeObjectId(340, entry);  // without the subclass marker this is not read
  dxf->rewind();
  OdDbDictionaryWithDefaultPtr target = residentDictionary();
  ASSERT_EQ(target->readDxfFields(dxf), eOk);
  EXPECT_TRUE(target->defaultId().isNull());
  EXPECT_EQ(target->entryId(wide("Normal")), entry);
}

// Placeholder.

TEST_F(DictionaryVarTest, PlaceHolderCarriesItsMarkerOnlyInOldDxf) {
  struct Case {
    OdDb::DwgVersion version;
    bool marker;
  };
  for (const Case& c :
       {Case{OdDb::kDwgVersionR14, true}, Case{OdDb::kDwgVersionR2000, false}, Case{OdDb::kDwgVersionCurrent, false}}) {
    SCOPED_TRACE(c.version);
    OdDbObjectPtr holder = placeHolder();
    m_db->addObjectToDatabase(holder, m_db->ownId());
    auto plain = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    holder->OdDbObject::writeDxfFields(plain);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    holder->writeDxfFields(filer);
    std::string expected = plain->dump();
    if (c.marker) expected += "wrString 100 \"AcDbPlaceHolder\"\n";
    EXPECT_EQ(filer->dump(), expected);

    // Both read back; the marker's part is passed over.
    filer->writeInt16(70, 1);
    filer->rewind();
    OdDbObjectPtr target = placeHolder();
    m_db->addObjectToDatabase(target, m_db->ownId());
    EXPECT_EQ(target->readDxfFields(filer), eOk);
    if (c.marker) {
      EXPECT_TRUE(filer->atEnd());
    }
  }
}

// Dictionary variables.

TEST_F(DictionaryVarTest, ValuesReadAsIntegersBooleansRealsAndPoints) {
  struct Case {
    const char* value;
    bool intRead;
    int asInt;
    bool asBool;
    bool doubleRead;
    double asDouble;
    bool pointRead;
    double x, y;
  };
  // The outputs start as 77, true, 77.0 and (7, 7): a failed read leaves them.
  const Case cases[] = {
      {"", false, 77, false, false, 77.0, false, 7, 7},
      {"42abc", true, 42, true, true, 42.0, false, 7, 7},
      {"  -7", true, -7, true, true, -7.0, false, 7, 7},
      {"abc", true, 0, false, true, 0.0, false, 7, 7},
      {"0", true, 0, false, true, 0.0, false, 7, 7},
      {"1.5;-2", true, 1, true, true, 1.5, true, 1.5, -2},
      {"3 4", true, 3, true, true, 3.0, true, 3, 4},
      {"1e3;x", true, 1, true, true, 1000.0, false, 7, 7},
      {"99999999999", true, 2147483647, true, true, 99999999999.0, false, 7, 7},
      {"-99999999999", true, -2147483647 - 1, true, true, -99999999999.0, false, 7, 7},
      {"5;", true, 5, true, true, 5.0, false, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    OdDbDictionaryVarPtr var = variable(c.value);
    int asInt = 77;
    EXPECT_EQ(var->valueAsInt(asInt), c.intRead);
    EXPECT_EQ(asInt, c.asInt);
    bool asBool = true;
    EXPECT_EQ(var->valueAsBool(asBool), c.intRead);
    EXPECT_EQ(asBool, c.asBool);
    double asDouble = 77.0;
    EXPECT_EQ(var->valueAsDouble(asDouble), c.doubleRead);
    EXPECT_DOUBLE_EQ(asDouble, c.asDouble);
    OdGeFlatPoint point(7, 7);
    EXPECT_EQ(var->valueAsPoint2d(point), c.pointRead);
    EXPECT_DOUBLE_EQ(point.x, c.x);
    EXPECT_DOUBLE_EQ(point.y, c.y);
  }
}

TEST_F(DictionaryVarTest, SettersWriteTheValueAsText) {
  OdDbDictionaryVarPtr var = variable("");
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* expected;
  };
  const Case cases[] = {
      {"int", [&] { var->setValueFromInt(-12); }, "-12"},
      {"true", [&] { var->setValueFromBool(true); }, "1"},
      {"false", [&] { var->setValueFromBool(false); }, "0"},
      {"real", [&] { var->setValueFromDouble(2.5); }, "2.500000"},
      {"negative real", [&] { var->setValueFromDouble(-0.25); }, "-0.250000"},
      {"large real", [&] { var->setValueFromDouble(9.5e99); }, nullptr},
      {"point", [&] { var->setValueFromPoint2d(OdGeFlatPoint(1.5, -2)); }, "1.500000;-2.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    if (c.expected) {
      EXPECT_EQ(narrow(var->value()), c.expected);
    }
  }
  // What the setters write reads back.
  var->setValueFromPoint2d(OdGeFlatPoint(1.5, -2));
  OdGeFlatPoint point;
  ASSERT_TRUE(var->valueAsPoint2d(point));
  EXPECT_EQ(point.x, 1.5);
  EXPECT_EQ(point.y, -2.0);
  var->setValueFromBool(true);
  bool on = false;
  EXPECT_TRUE(var->valueAsBool(on));
  EXPECT_TRUE(on);
  var->setValueFromDouble(9.5e99);
  double large = 0;
  ASSERT_TRUE(var->valueAsDouble(large));
  EXPECT_DOUBLE_EQ(large, 9.5e99);
}

TEST_F(DictionaryVarTest, TooLargeRealsAreRefusedNamingTheVariable) {
  OdDbDictionaryVarPtr var = namedVariable("MYVAR");
  var->setValue(wide("kept"));
  const std::function<void()> refused[] = {
      [&] { var->setValueFromDouble(1e100); },
      [&] { var->setValueFromDouble(-1e101); },
      [&] { var->setValueFromPoint2d(OdGeFlatPoint(0, 1e100)); },
      [&] { var->setValueFromPoint2d(OdGeFlatPoint(-2e100, 0)); },
  };
  for (const auto& set : refused) {
    try {
      set();
      ADD_FAILURE() << "not refused";
    } catch (const OdError_InvalidSysvarValue& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
      EXPECT_NE(narrow(e.fullDescription()).find("MYVAR"), std::string::npos) << narrow(e.fullDescription());
    } catch (const OdError& e) {
      ADD_FAILURE() << "not the invalid-value error: " << narrow(e.fullDescription());
    }
    EXPECT_EQ(narrow(var->value()), "kept");
  }
  // Outside a database there is no name to give: plain invalid input.
  OdDbDictionaryVarPtr loose = variable("kept");
  EXPECT_EQ(codeOf([&] { loose->setValueFromDouble(1e100); }), eInvalidInput);
  EXPECT_EQ(narrow(loose->value()), "kept");
}

TEST_F(DictionaryVarTest, FieldOrderAndReadBack) {
  OdDbDictionaryVarPtr source = variable("1.5;2");
  m_db->addObjectToDatabase(source, m_db->ownId());
  OdDbDictionaryVarImpl::getImpl(source)->m_schema = 3;

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  source->writeDwgFields(dwg);
  EXPECT_EQ(lastLines(dwg->dump(), 2), (std::vector<std::string>{"wrUInt8 3", "wrString \"1.5;2\""}));
  dwg->rewind();
  OdDbDictionaryVarPtr fromDwg = OdDbDictionaryVar::newInstance();
  ASSERT_EQ(fromDwg->readDwgFields(dwg), eOk);
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(OdDbDictionaryVarImpl::getImpl(fromDwg)->m_schema, 3);
  EXPECT_EQ(narrow(fromDwg->value()), "1.5;2");

  auto dxf = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(dxf);
  EXPECT_EQ(lastLines(dxf->dump(), 3), (std::vector<std::string>{"wrString 100 \"DictionaryVariables\"",
                                                                 "wrUInt8 280 3", "wrString 1 \"1.5;2\""}));
  dxf->writeInt16(70, 4);  // passed over
  dxf->rewind();
  OdDbDictionaryVarPtr fromDxf = OdDbDictionaryVar::newInstance();
  ASSERT_EQ(fromDxf->readDxfFields(dxf), eOk);
  EXPECT_TRUE(dxf->atEnd());
  EXPECT_EQ(OdDbDictionaryVarImpl::getImpl(fromDxf)->m_schema, 3);
  EXPECT_EQ(narrow(fromDxf->value()), "1.5;2");

  // Without the subclass marker nothing more is read.
  auto bare = OdDbRecordingDxfFiler::createObject();
  bare->writeString(1, wide("ignored"));
  bare->rewind();
  OdDbDictionaryVarPtr untouched = OdDbDictionaryVar::newInstance();
  ASSERT_EQ(untouched->readDxfFields(bare), eOk);
  EXPECT_EQ(narrow(untouched->value()), "");
}

}  // namespace database_dictionary_var_test
