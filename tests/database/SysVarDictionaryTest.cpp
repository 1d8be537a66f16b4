// The system-variable dictionary: its registration, lookups by name, reading and setting by name and
// the refusals of the validators.

#include <functional>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "layouts/OdDbViewSysVars.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxDictionary.h"

namespace database_sys_var_dictionary_test {

namespace {

using dbtest::narrow;

using dbtest::refusal;

// Reads the system registry itself instead of calling sysVarDictionary(), so a test can check the
// two against one another. The result is null when nothing is registered under the key, as the
// unregister test expects.
OdRxDictionaryPtr registryEntry(const OdChar* key) {
  return OdRxDictionaryPtr::cast(systemRegistry()->itemByKey(OdString(key)));
}

}  // namespace

class SysVarDictionaryTest : public NewDatabaseFixture {
 protected:
  // The setter receives a raw pointer, so the caller's smart pointer must keep the buffer alive
  // until the call returns. A temporary passed as the argument does, since it lives to the end of
  // the full expression.
  void setByName(const char* name, const OdResBufPtr& value) {
    setSysVarByName(m_db.get(), OdString(name), value.get());
  }
};

TEST_F(SysVarDictionaryTest, RegistrationOrderAndKeys) {
  OdRxDictionaryPtr variables = registryEntry(OD_T("ODDB_SYSVARDICT"));
  OdRxDictionaryPtr formatters = registryEntry(OD_T("ODDB_SETVARDICT"));
  ASSERT_FALSE(variables.isNull());
  ASSERT_FALSE(formatters.isNull());
  // The accessor and the registry must give one and the same object, otherwise rows stored through
  // one would be missing from the other.
  EXPECT_EQ(variables.get(), sysVarDictionary());
  // The second dictionary is registered but holds no entries.
  EXPECT_EQ(formatters->entryCount(), 0u);
  // 78 dimension rows, 162 header rows, 58 host-held rows, the dates and the undo marks, then
  // USERS1 to USERS5 and BINDTYPE; then the 52 names the computed view and layout rows add.
  ASSERT_EQ(variables->entryCount(), 359u);
  struct Position {
    OdUInt32 index;
    const char* key;
  };
  // The positions follow from the block sizes: 78 dimension rows fill 0 to 77, 162 header rows
  // fill 78 to 239, and 58 host rows fill 240 to 297, which puts TDCREATE at 298. A row inserted
  // in an earlier block shifts the later numbers here and in the host test.
  const Position positions[] = {{0, "DIMADEC"},    {77, "DIMALTMZS"}, {78, "ANGBASE"},    {87, "TEXTSIZE"},
                                {100, "DIMASO"},   {101, "DIMSHO"},   {221, "3DDWFPREC"}, {239, "POINTCLOUDCLIPFRAME"},
                                {298, "TDCREATE"}, {300, "UNDOMARKS"}};
  for (const Position& p : positions) {
    EXPECT_EQ(narrow(variables->keyAtIndex(p.index)), p.key) << p.index;
  }
  // The key is the plain name found at position 221, without a leading underscore.
  EXPECT_FALSE(variables->hasKey(OdString(OD_T("_3DDWFPREC"))));
  // Header values without a row by name (INSBASE and UCSORG come with the computed rows).
  for (const OdChar* absent : {OD_T("MENUNAME"), OD_T("FINGERPRINTGUID")})
    EXPECT_FALSE(variables->hasKey(OdString(absent))) << narrow(OdString(absent));
}

TEST_F(SysVarDictionaryTest, NamesCompareWithoutCase) {
  OdSysVarInfoPtr upper = findSysVar(OdString(OD_T("ANGBASE")));
  ASSERT_FALSE(upper.isNull());
  // Comparing pointers shows that both spellings reach one stored row, not two equal ones.
  EXPECT_EQ(findSysVar(OdString(OD_T("angbase"))).get(), upper.get());
  EXPECT_EQ(findSysVar(OdString(OD_T("AngBase"))).get(), upper.get());
  // Case is ignored but spaces are not trimmed, so a trailing blank makes a different, unknown
  // name.
  EXPECT_TRUE(findSysVar(OdString(OD_T("ANGBASE "))).isNull());
  EXPECT_FALSE(findSysVar(OdString(OD_T("dimadec"))).isNull());
}

TEST_F(SysVarDictionaryTest, ReadByNameGivesTheStoredForm) {
  struct Case {
    const char* name;
    int code;
  };
  // The code is that of the stored value, which can differ from what a caller may pass in. DIMALT
  // reads as 290 here, yet the set tests give it a 5003 value.
  const Case cases[] = {{"ANGBASE", 5008},   {"ANGDIR", 5003},          {"DIMSHO", 290},      {"ANNOTATIVEDWG", 280},
                        {"LTSCALE", 5001},   {"MEASUREMENT", 5003},     {"CLAYER", 330},      {"HYPERLINKBASE", 5005},
                        {"CECOLOR", 5011},   {"HPORIGIN", 5002},        {"TDUCREATE", 5001},  {"TDCREATE", 5001},
                        {"UNDOMARKS", 5010}, {"REQUIREDVERSIONS", 160}, {"CANNOSCALE", 5005}, {"CETRANSPARENCY", 5005},
                        {"DIMALT", 290},     {"DIMZIN", 280},           {"DIMLWD", 5003},     {"DIMJOGANG", 5008},
                        {"DIMDSEP", 5003},   {"DIMBLK", 330},           {"DIMCLRD", 5011},    {"DIMPOST", 5005},
                        {"DIMASZ", 5001}};
  for (const Case& c : cases) {
    OdResBufPtr value = m_db->sysVarByName(OdString(c.name));
    // Stops the test on a null result, because the next line dereferences it.
    ASSERT_FALSE(value.isNull()) << c.name;
    EXPECT_EQ(value->typeCode(), c.code) << c.name;
  }
  EXPECT_EQ(m_db->sysVarByName(OdString(OD_T("ltscale")))->doubleValue(), 1.0);
  // The buffer is resolved against a database to give an object id, so the same database must be
  // passed that the value was read from.
  EXPECT_EQ(m_db->sysVarByName(OdString(OD_T("CLAYER")))->objectIdValue(m_db.get()), m_db->getCLAYER());
  EXPECT_EQ(refusal([&] { m_db->sysVarByName(OdString(OD_T("NOSUCHVAR"))); }), "error 5");
  // An empty name is refused with the same code as an unknown one.
  EXPECT_EQ(refusal([&] { m_db->sysVarByName(OdString()); }), "error 5");
  // Not the unknown-variable error of header readers: its text is the code's own.
  try {
    m_db->sysVarByName(OdString(OD_T("NOSUCHVAR")));
    // Reached only when nothing was thrown. Without it the catch block would be skipped and the
    // test would pass unnoticed.
    ADD_FAILURE();
  } catch (const OdError& error) {
    EXPECT_EQ(narrow(error.fullDescription()), "Invalid input");
  }
}

TEST_F(SysVarDictionaryTest, SetByNameRefusesBadValues) {
  struct Case {
    const char* name;
    // A function instead of a finished buffer, so the value is made when its case runs.
    std::function<OdResBufPtr()> value;
    // Either the validator's full message or "error" with the code, the two forms in which
    // refusal() reports here.
    const char* expected;
  };
  const Case cases[] = {
      {"LUNITS", [] { return OdResBuf::newWithInt16(5003, 9); }, "Requires an integer between 1 and 5."},
      {"FACETRES", [] { return OdResBuf::newWithDouble(5001, 20.0); }, "Requires a real between 0.01 and 10."},
      {"LTSCALE", [] { return OdResBuf::newWithDouble(5001, 0.0); }, "Cannot set LTSCALE to that value."},
      {"DIMADEC", [] { return OdResBuf::newWithInt16(5003, 9); }, "Requires an integer between -1 and 8."},
      {"DIMADEC", [] { return OdResBuf::newWithInt16(5003, -2); }, "Requires an integer between -1 and 8."},
      {"DIMTAD", [] { return OdResBuf::newWithInt16(5003, 5); }, "Requires an integer between 0 and 4."},
      // Through the converter, a boolean takes 0 or 1 only.
      {"DIMALT", [] { return OdResBuf::newWithInt16(5003, 2); }, "Requires 0 or 1 only."},
      {"CLAYER", [] { return OdResBuf::newWithString(5005, OdString(OD_T("NoSuchLayer"))); }, "error 5"},
      // A value of the wrong kind, and variables that cannot be set.
      {"LTSCALE", [] { return OdResBuf::newWithInt16(5003, 2); }, "error 68"},
      {"TDUCREATE", [] { return OdResBuf::newWithDouble(5001, 2.0); }, "error 4"},
      {"DWGCODEPAGE", [] { return OdResBuf::newWithString(5005, OdString(OD_T("ANSI_1252"))); }, "error 4"},
      {"NOSUCHVAR", [] { return OdResBuf::newWithInt16(5003, 1); }, "error 5"},
  };
  for (const Case& c : cases) {
    // The value is built inside the lambda as well, so an error from making the buffer would also
    // be reported as the refusal and fail the comparison.
    EXPECT_EQ(refusal([&] { setByName(c.name, c.value()); }), c.expected) << c.name;
  }
  // Refused values leave the variables as they were.
  EXPECT_EQ(m_db->getLUNITS(), 2);
  // The values tried above differ from these, so a refused value that had been stored would show.
  // For FACETRES 20.0 was tried and 0.5 must remain.
  EXPECT_EQ(m_db->getFACETRES(), 0.5);
  EXPECT_EQ(m_db->getDIMADEC(), 0);
  EXPECT_EQ(m_db->getDIMTAD(), 0);
  EXPECT_EQ(m_db->getDIMALT(), 0);
}

TEST_F(SysVarDictionaryTest, SetByNameStoresGoodValues) {
  // The lower-case name also works for setting, not just for lookup.
  setByName("lunits", OdResBuf::newWithInt16(5003, 4));
  EXPECT_EQ(m_db->getLUNITS(), 4);
  // The upper limit itself is accepted; the refusal test shows 20.0 turned away by the same range
  // of 0.01 to 10.
  setByName("FACETRES", OdResBuf::newWithDouble(5001, 10.0));
  EXPECT_EQ(m_db->getFACETRES(), 10.0);
  setByName("DIMALT", OdResBuf::newWithInt16(5003, 1));
  EXPECT_EQ(m_db->getDIMALT(), 1);
  // A colour may be given by name: "red" is converted and stored as colour index 1.
  setByName("CECOLOR", OdResBuf::newWithString(5005, OdString(OD_T("red"))));
  EXPECT_EQ(m_db->getCECOLOR().colorIndexValue(), 1);
  setByName("HYPERLINKBASE", OdResBuf::newWithString(5005, OdString(OD_T("http://host/"))));
  EXPECT_EQ(narrow(m_db->getHYPERLINKBASE()), "http://host/");
  // A text of one character becomes the character itself, although the variable reads back with
  // code 5003.
  setByName("DIMDSEP", OdResBuf::newWithString(5005, OdString(OD_T(","))));
  EXPECT_EQ(m_db->getDIMDSEP(), u',');
  // The caller's buffer is not changed by the conversion.
  OdResBufPtr given = OdResBuf::newWithString(5005, OdString(OD_T("0")));
  // CLAYER is stored as an object id, so the layer name has to be converted. The result must go
  // into another buffer, because the caller still owns this one and expects it to remain text.
  setByName("CLAYER", given);
  EXPECT_EQ(given->typeCode(), 5005);
  // The outside form of what was set.
  EXPECT_EQ(sysVarOutsideValue(m_db.get(), OdString(OD_T("DIMALT")))->int16Value(), 1);
  // The colour was set as "red" but comes back as its index in text, so the outside form need not
  // repeat the caller's spelling.
  EXPECT_EQ(narrow(sysVarOutsideValue(m_db.get(), OdString(OD_T("CECOLOR")))->stringValue()), "1");
  EXPECT_EQ(narrow(sysVarOutsideValue(m_db.get(), OdString(OD_T("CLAYER")))->stringValue()), "0");
}

TEST_F(SysVarDictionaryTest, ReadOnlyRowsAndNullDatabase) {
  for (const OdChar* name :
       {OD_T("TDUCREATE"), OD_T("TDUUPDATE"), OD_T("TDINDWG"), OD_T("TDUSRTIMER"), OD_T("PSTYLEMODE"),
        OD_T("DWGCODEPAGE"), OD_T("REQUIREDVERSIONS"), OD_T("TDCREATE"), OD_T("TDUPDATE"), OD_T("UNDOMARKS")}) {
    OdSysVarInfoPtr row = findSysVar(OdString(name));
    ASSERT_FALSE(row.isNull()) << narrow(OdString(name));
    // A missing setter is what marks a row as read-only. Setting TDUCREATE or DWGCODEPAGE by name
    // ends in error 4.
    EXPECT_EQ(row->setter, nullptr) << narrow(OdString(name));
    EXPECT_NE(row->getter, nullptr) << narrow(OdString(name));
  }
  // A converter does not imply a setter: this row can be read and converted but not set.
  EXPECT_NE(findSysVar(OdString(OD_T("DWGCODEPAGE")))->converter, nullptr);
  // Every row: a null database reads as null and takes no value.
  OdRxDictionary* variables = sysVarDictionary();
  // One 16-bit value serves rows of different kinds. FONTALT, for example, refuses such a value
  // with error 68 when it has a database, so the lack of an exception shows that the null database
  // is noticed before the value is looked at.
  OdResBufPtr anyValue = OdResBuf::newWithInt16(5003, 1);
  for (OdUInt32 n = 0; n < variables->entryCount(); ++n) {
    // A borrowed pointer that relies on the dictionary keeping the row, so rows must not be
    // removed inside this loop.
    OdSysVarInfo* row = sysVarInfoOf(variables->itemAtIndex(n).get());
    ASSERT_NE(row, nullptr) << n;
    EXPECT_TRUE(row->getter(nullptr).isNull()) << narrow(variables->keyAtIndex(n));
    if (row->setter) {
      EXPECT_NO_THROW(row->setter(nullptr, anyValue.get())) << narrow(variables->keyAtIndex(n));
    }
  }
}

TEST_F(SysVarDictionaryTest, UnregisterAndRegisterAgain) {
  // Holding the old row keeps its memory in use, so the new row cannot land at the same address
  // and spoil the pointer comparison below.
  OdSysVarInfoPtr old = findSysVar(OdString(OD_T("ANGBASE")));
  unregisterSysVarDictionaries();
  EXPECT_EQ(sysVarDictionary(), nullptr);
  EXPECT_TRUE(registryEntry(OD_T("ODDB_SYSVARDICT")).isNull());
  EXPECT_TRUE(registryEntry(OD_T("ODDB_SETVARDICT")).isNull());
  EXPECT_TRUE(findSysVar(OdString(OD_T("ANGBASE"))).isNull());
  // With no dictionary registered, reading by name fails as for an unknown variable instead of
  // dereferencing null.
  EXPECT_EQ(refusal([&] { m_db->sysVarByName(OdString(OD_T("ANGBASE"))); }), "error 5");
  // This call must come before the view rows, since a filler can be added only while a dictionary
  // exists.
  registerDimensionSysvars();
  registerViewSysvars();  // the layouts library's rows follow the database's
  OdSysVarInfoPtr fresh = findSysVar(OdString(OD_T("ANGBASE")));
  ASSERT_FALSE(fresh.isNull());
  EXPECT_NE(fresh.get(), old.get());
  // The full count must return, 307 database rows and 52 from the layouts library, because later
  // tests in the process use the same registry.
  EXPECT_EQ(sysVarDictionary()->entryCount(), 359u);
}

// Rows are stored when the dictionary is first used: a library's filler added before that runs
// after the fillers added before it, one added later runs at once; either way its rows follow.
TEST_F(SysVarDictionaryTest, RowsOfALaterFillerFollowTheStoredRows) {
  // Static, so that the fillers below can call it without capturing anything.
  static const auto storeExtra = [](const OdChar* name) {
    OdSysVarInfoPtr info = newSysVarInfo();
    // A row needs a getter that can be called, so this one returns a null value. The setter is
    // left unset.
    info->getter = [](OdDbDatabase*) { return OdResBufPtr(); };
    storeSysVarRow(OdString(name), info.get());
  };
  unregisterSysVarDictionaries();
  EXPECT_FALSE(addSysVarRows([] { storeExtra(OD_T("EXTRAROW0")); }));  // no dictionary
  registerDimensionSysvars();
  registerViewSysvars();
  // Must stand before the first use of the dictionary below, so that this filler is one of those
  // that wait.
  ASSERT_TRUE(addSysVarRows([] { storeExtra(OD_T("EXTRAROW1")); }));
  OdRxDictionary* variables = sysVarDictionary();
  // 359 regular rows and one extra make 360, so the extra row has index 359.
  EXPECT_EQ(variables->entryCount(), 360u);
  EXPECT_EQ(narrow(variables->keyAtIndex(359)), "EXTRAROW1");
  ASSERT_TRUE(addSysVarRows([] { storeExtra(OD_T("EXTRAROW2")); }));
  // The dictionary pointer was not fetched again: the late filler has already added its row to the
  // same object.
  EXPECT_EQ(variables->entryCount(), 361u);
  EXPECT_EQ(narrow(variables->keyAtIndex(360)), "EXTRAROW2");
  // The filler refused while no dictionary existed was not kept for later, so its row does not
  // appear after registration.
  EXPECT_FALSE(variables->hasKey(OdString(OD_T("EXTRAROW0"))));
  // The rows the other tests expect.
  unregisterSysVarDictionaries();
  // Registering afresh drops both extra rows, as the count of 359 below confirms.
  registerDimensionSysvars();
  registerViewSysvars();
  EXPECT_EQ(sysVarDictionary()->entryCount(), 359u);
}

}  // namespace database_sys_var_dictionary_test
