// Taking back the header variables parked in the round-trip dictionaries after a load.
#include <gtest/gtest.h>

#include "database/entity/OdDbAnnotationScale.h"

#include <vector>

#include "tests/database/ResBufTestSupport.h"
#include "XrecordTestSupport.h"
#include "database/xdata/OdBinaryData.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDefaultStyles.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace database_header_round_trip_test {

namespace {

// Warnings arrive in two ways: result codes, collected by the base class, and texts about an
// object, collected here. Tests check one or the other to tell a broken record from a refused
// value.
class NotingHost : public xrectest::WarningHost {
 public:
  void warnObject(const OdString& text) override { texts.push_back(text); }
  std::vector<OdString> texts;
};

// Links the items into one chain and returns its head.
using rxtest::chainOf;

OdResBufPtr str(int code, const OdChar* text) { return OdResBuf::newWithString(code, OdString(text)); }
OdResBufPtr i16(int code, int value) { return OdResBuf::newWithInt16(code, OdInt16(value)); }
OdResBufPtr i32(int code, OdInt32 value) { return OdResBuf::newWithInt32(code, value); }
OdResBufPtr real(int code, double value) { return OdResBuf::newWithDouble(code, value); }
// Made from its group code and then filled, so the caller's code decides the item type. The same
// goes for the handle items below.
OdResBufPtr boolItem(int code, bool value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setBoolValue(value);
  return item;
}
// Handles always go under group code 340. The value need not belong to an existing object.
OdResBufPtr handle(OdUInt64 value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(340);
  item->setHandleValue(OdObjectHandle(value));
  return item;
}

}  // namespace

class HeaderRoundTripTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // The iterator class is registered only if nobody has done so yet, and the flag makes TearDown
    // unregister just what this fixture registered.
    if (!OdDbXrecordIterator::desc()) {
      OdDbXrecordIterator::rxInit();
      m_ownIteratorClass = true;
    }
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    // The host is set before the initial contents are made, so warnings from then on reach it. It
    // is a member of the fixture and not owned by the database, which is why TearDown detaches it
    // first.
    m_db->impl()->setHostAppServices(&m_host);
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    // The check covers a SetUp that stopped before it had a database.
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    if (m_ownIteratorClass) OdDbXrecordIterator::rxUninit();
    DatabaseModuleFixture::TearDown();
  }

  OdDbDictionaryPtr named(OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(mode));
  }
  // The dictionary under the key of the named objects dictionary, made when missing.
  OdDbObjectId child(const OdChar* key) {
    // Opened for write even if the key turns out to exist, since a missing dictionary is added at
    // once.
    OdDbDictionaryPtr root = named(OdDb::kForWrite);
    if (root->hasName(OdString(key))) return root->entryId(OdString(key));
    OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
    return root->putEntry(OdString(key), dictionary.get());
  }
  OdDbObjectId putXrecord(const OdDbObjectId& dictionaryId, const OdChar* key, const OdResBufPtr& chain) {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObjectOrThrow(OdDb::kForWrite));
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    // The record joins the dictionary first and is filled afterwards. A null chain leaves it
    // without items, which some tests use as a case of its own.
    const OdDbObjectId id = dictionary->putEntry(OdString(key), xrecord.get());
    if (chain) xrecord->replaceItems(chain.get());
    return id;
  }
  void putVariable(const OdChar* key, const OdChar* value) {
    OdDbDictionaryPtr dictionary =
        OdDbDictionaryPtr::cast(child(OD_T("AcDbVariableDictionary")).fetchObjectOrThrow(OdDb::kForWrite));
    OdDbDictionaryVarPtr variable = OdDbDictionaryVar::newInstance();
    dictionary->putEntry(OdString(key), variable.get());
    variable->setValue(OdString(value));
  }
  bool hasEntry(const OdDbObjectId& dictionaryId, const OdChar* key) {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObjectOrThrow(OdDb::kForRead));
    return dictionary->hasName(OdString(key));
  }
  OdString variableText(const OdChar* key) {
    OdDbDictionaryPtr dictionary =
        OdDbDictionaryPtr::cast(child(OD_T("AcDbVariableDictionary")).fetchObjectOrThrow(OdDb::kForRead));
    OdDbDictionaryVarPtr variable = OdDbDictionaryVarPtr::cast(dictionary->openEntry(OdString(key)));
    return variable.isNull() ? OdString(OD_T("<none>")) : variable->value();
  }
  // Makes the dictionary anew if the reading has removed it. A false hasEntry on it therefore
  // holds whether the entry alone or the whole dictionary went.
  OdDbObjectId roundTrip() { return child(OD_T("ACDBHEADERROUNDTRIPXREC")); }

  OdDbDatabasePtr m_db;
  OdStaticRxObject<NotingHost> m_host;
  bool m_ownIteratorClass = false;
};

TEST_F(HeaderRoundTripTest, LineweightIndexesBothWays) {
  struct Case {
    unsigned index;
    OdInt32 lineweight;
  };
  // The two directions are not exact inverses: indexes 24, 28 and 29 all give -1, while -1 goes
  // back to 29. A lineweight outside the list gives 0, which is also a valid index, so the caller
  // cannot tell the two apart.
  const Case cases[] = {{0, 0}, {7, 25}, {23, 211}, {24, -1}, {28, -1}, {29, -1}, {30, -2}, {31, -3}};
  for (const Case& c : cases) {
    EXPECT_EQ(roundTripLineweightFromIndex(c.index), c.lineweight) << c.index;
  }
  EXPECT_EQ(roundTripLineweightIndex(25), 7u);
  EXPECT_EQ(roundTripLineweightIndex(-1), 29u);
  EXPECT_EQ(roundTripLineweightIndex(-3), 31u);
  EXPECT_EQ(roundTripLineweightIndex(17), 0u);  // not in the list
}

TEST_F(HeaderRoundTripTest, PackedLineweightFlagsUnpack) {
  struct Case {
    OdUInt32 packed;
    OdInt32 celweight, endcaps, joinstyle;
    int lwdisplay, xedit, extnames, pstylemode, olestartup;
  };
  // The low five bits hold a lineweight index, the next two ENDCAPS and the two after that
  // JOINSTYLE. The second row is 31 + 64 + 384 = 479 and unpacks to index 31, which is -3, then 2
  // and 3. Bits 9 and 10 work in reverse: when set they turn LWDISPLAY and XEDIT off, so a value
  // of 0 leaves both on.
  const Case cases[] = {
      {0, 0, 0, 0, 1, 1, 0, 0, 0},
      {31u | (2u << 5) | (3u << 7), -3, 2, 3, 1, 1, 0, 0, 0},
      {25u | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 13) | (1u << 14), -1, 0, 0, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // The record is stored anew for each row because the reading takes it away, as the last check
    // of the loop confirms.
    putXrecord(roundTrip(), OD_T("LWETCUNION"), chainOf({i32(90, OdInt32(c.packed))}));
    readHeaderRoundTrip(m_db.get());
    EXPECT_EQ(m_db->getCELWEIGHT(), c.celweight) << c.packed;
    EXPECT_EQ(m_db->getENDCAPS(), c.endcaps) << c.packed;
    EXPECT_EQ(m_db->getJOINSTYLE(), c.joinstyle) << c.packed;
    EXPECT_EQ(m_db->getLWDISPLAY(), c.lwdisplay) << c.packed;
    EXPECT_EQ(m_db->getXEDIT(), c.xedit) << c.packed;
    EXPECT_EQ(m_db->getEXTNAMES(), c.extnames) << c.packed;
    EXPECT_EQ(m_db->getPSTYLEMODE(), c.pstylemode) << c.packed;
    EXPECT_EQ(m_db->getOLESTARTUP(), c.olestartup) << c.packed;
    EXPECT_FALSE(hasEntry(roundTrip(), OD_T("LWETCUNION")));
  }
  EXPECT_TRUE(m_host.codes.empty());
}

TEST_F(HeaderRoundTripTest, EntriesApplyAndAreTakenOnce) {
  // The entries cover an integer, a text, a real and a handle, each under the group code its
  // variable expects.
  putXrecord(roundTrip(), OD_T("TSTACKSIZE"), chainOf({i32(90, 50)}));
  putXrecord(roundTrip(), OD_T("HYPERLINKBASE"), chainOf({str(1, OD_T("http://x/"))}));
  putXrecord(roundTrip(), OD_T("PSVPSCALE"), chainOf({real(40, 2.5)}));
  // A handle of something that is not a dictionary leaves the cached id as it is.
  putXrecord(roundTrip(), OD_T("LAYOUTDICT"), chainOf({handle(m_db->idOfBlockTable().handleValue())}));
  const OdDbObjectId layouts = m_db->impl()->m_layoutDictionaryId;
  readHeaderRoundTrip(m_db.get());
  EXPECT_EQ(m_db->getTSTACKSIZE(), 50);
  EXPECT_EQ(m_db->getHYPERLINKBASE().compareWith(OD_T("http://x/")), 0);
  EXPECT_EQ(m_db->getPSVPSCALE(), 2.5);
  EXPECT_EQ(m_db->impl()->m_layoutDictionaryId, layouts);
  EXPECT_TRUE(m_host.codes.empty());
  EXPECT_FALSE(hasEntry(roundTrip(), OD_T("TSTACKSIZE")));

  // A second run finds nothing left and changes nothing.
  m_db->setTSTACKSIZE(60);
  readHeaderRoundTrip(m_db.get());
  EXPECT_EQ(m_db->getTSTACKSIZE(), 60);
  EXPECT_TRUE(m_host.codes.empty());
}

TEST_F(HeaderRoundTripTest, WrongGroupCodeEndsTheReadingWithAWarning) {
  // The same reading takes TSTACKSIZE under code 90; a 16-bit item under code 70 is refused here.
  // The order of reading is fixed and not that of the entries: HYPERLINKBASE comes after
  // TSTACKALIGN and is never reached.
  putXrecord(roundTrip(), OD_T("TSTACKALIGN"), chainOf({i16(70, 2)}));
  putXrecord(roundTrip(), OD_T("HYPERLINKBASE"), chainOf({str(1, OD_T("kept"))}));
  putXrecord(roundTrip(), OD_T("STYLESHEET"), nullptr);
  readHeaderRoundTrip(m_db.get());
  ASSERT_EQ(m_host.codes.size(), 1u);
  // This 70 is a result code, not the group code of the item above; chains below that hold no such
  // group code give it too.
  EXPECT_EQ(int(m_host.codes[0]), 70);
  EXPECT_TRUE(m_db->getHYPERLINKBASE().isEmpty());
  EXPECT_TRUE(hasEntry(roundTrip(), OD_T("HYPERLINKBASE")));  // neither applied nor removed
  // The faulty entry is removed although its value was refused, so a further reading would not
  // stop at it again.
  EXPECT_FALSE(hasEntry(roundTrip(), OD_T("TSTACKALIGN")));
}

// A chain is the word DSTYLE, an opening brace, pairs of a 1070 key and its value, and a closing
// brace. Key 41 stands for DIMASZ here and key 44 for DIMEXE.
TEST_F(HeaderRoundTripTest, DimensionStyleChain) {
  struct Case {
    const char* what;
    OdResBufPtr chain;
    double dimasz;
    double dimexe;
    std::vector<int> warnings;
  };
  const double asz = m_db->getDIMASZ();
  const double exe = m_db->getDIMEXE();
  std::vector<Case> cases;
  // The unknown key 9999 is skipped together with its value. If the key alone were skipped, its
  // value would be taken for the next key and the pair for 44 would be lost.
  cases.push_back({"pairs and an unknown key",
                   chainOf({str(1000, OD_T("DSTYLE")), str(1002, OD_T("{")), i16(1070, 41), real(40, 3.0),
                            i16(1070, 9999), i16(70, 1), i16(1070, 44), real(40, 0.5), str(1002, OD_T("}"))}),
                   3.0,
                   0.5,
                   {}});
  // Values are applied while the chain is read, so 3.0 stays although the missing brace is then
  // reported.
  cases.push_back({"no closing brace",
                   chainOf({str(1000, OD_T("DSTYLE")), str(1002, OD_T("{")), i16(1070, 41), real(40, 3.0)}),
                   3.0,
                   exe,
                   {70}});
  // A value of the wrong kind costs only its own pair: DIMASZ keeps its value, the reading goes
  // on, and the pair for 44 is still applied.
  cases.push_back({"value of the wrong kind",
                   chainOf({str(1000, OD_T("DSTYLE")), str(1002, OD_T("{")), i16(1070, 41), str(1, OD_T("x")),
                            i16(1070, 44), real(40, 0.5), str(1002, OD_T("}"))}),
                   asz,
                   0.5,
                   {311}});
  cases.push_back({"key without a value",
                   chainOf({str(1000, OD_T("DSTYLE")), str(1002, OD_T("{")), i16(1070, 41)}),
                   asz,
                   exe,
                   {70}});
  cases.push_back(
      {"not DSTYLE", chainOf({str(1000, OD_T("OTHER")), str(1002, OD_T("{")), str(1002, OD_T("}"))}), asz, exe, {70}});
  for (const Case& c : cases) {
    // Both values go back to their start before each row, written past the setters, since an
    // applied chain leaves its result in the header.
    m_db->impl()->m_DIMASZ = asz;
    m_db->impl()->m_DIMEXE = exe;
    m_host.codes.clear();
    putXrecord(roundTrip(), OD_T("DIMSTYLEDATA"), c.chain);
    readHeaderRoundTrip(m_db.get());
    EXPECT_EQ(m_db->getDIMASZ(), c.dimasz) << c.what;
    EXPECT_EQ(m_db->getDIMEXE(), c.dimexe) << c.what;
    std::vector<int> codes;
    for (OdResult code : m_host.codes) codes.push_back(int(code));
    EXPECT_EQ(codes, c.warnings) << c.what;
  }
}

TEST_F(HeaderRoundTripTest, VariableDictionaryOfOldFile) {
  // The text splits at the comma into x = 3.5 and y = 2.
  putVariable(OD_T("HPORIGIN"), OD_T("3.5,2"));
  // 7 is too large for this variable. It becomes 3 in the header, and the entry is rewritten to
  // match, without a warning.
  putVariable(OD_T("INDEXCTL"), OD_T("7"));
  putVariable(OD_T("OBSCOLOR"), OD_T("12"));
  putVariable(OD_T("LAYEREVAL"), OD_T(""));  // empty: unchanged
  putVariable(OD_T("CETRANSPARENCY"), OD_T(""));  // empty: 0
  putVariable(OD_T("TSTACKSIZE"), OD_T("1"));  // not a dictionary variable: ignored
  putVariable(OD_T("PSOLWIDTH"), OD_T("0.5"));
  putVariable(OD_T("DIMASSOC"), OD_T("77"));  // out of range: reported, erased
  // A value other than 0 goes in first, otherwise the reset caused by the empty text could not be
  // seen.
  m_db->setCETRANSPARENCY(0x2000000Fu);
  // Kept from before the run, because for these two the expected result is no change.
  const OdInt16 layerEval = m_db->getLAYEREVAL();
  const OdInt16 dimassoc = m_db->getDIMASSOC();
  applyVariableDictionaryOfOldFile(m_db.get(), 0);
  EXPECT_EQ(m_db->getHPORIGIN().x, 3.5);
  EXPECT_EQ(m_db->getHPORIGIN().y, 2.0);
  EXPECT_EQ(m_db->getINDEXCTL(), 3);
  EXPECT_EQ(variableText(OD_T("INDEXCTL")).compareWith(OD_T("3")), 0);
  EXPECT_EQ(m_db->getOBSCUREDCOLOR(), 12);
  EXPECT_EQ(variableText(OD_T("OBSCOLOR")).compareWith(OD_T("12")), 0);  // old name again
  EXPECT_EQ(m_db->getLAYEREVAL(), layerEval);
  EXPECT_EQ(m_db->getCETRANSPARENCY(), 0u);
  EXPECT_EQ(m_db->getPSOLWIDTH(), 0.5);
  EXPECT_EQ(variableText(OD_T("PSOLWIDTH")).compareWith(OD_T("<none>")), 0);  // removed
  EXPECT_EQ(m_db->getDIMASSOC(), dimassoc);
  EXPECT_EQ(variableText(OD_T("DIMASSOC")).compareWith(OD_T("<none>")), 0);  // erased
  // Just one warning, for DIMASSOC. The corrected, empty and ignored entries pass without one.
  ASSERT_EQ(m_host.texts.size(), 1u);
}

// The current annotation scale kept in the variable dictionary becomes the drawing's, in old files
// (whose entry then goes) and newer ones alike; a name the drawing's scales lack leaves none chosen.
TEST_F(HeaderRoundTripTest, CurrentAnnotationScaleComesFromTheVariableDictionary) {
  const struct {
    const char* what;
    bool oldFile;
    const OdChar* saved;
    const char* current;
    bool entryStays;
  } cases[] = {{"old file", true, OD_T("1:2"), "1:2", false},
               {"newer file", false, OD_T("1:4"), "1:4", true},
               {"unknown name", false, OD_T("7:3"), "1:1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The chosen scale is cleared for each row, so the scale of the previous row cannot pass for a
    // result.
    m_db->impl()->header().CANNOSCALE = OdRxObjectPtr();
    putVariable(OD_T("CANNOSCALE"), c.saved);
    if (c.oldFile)
      applyVariableDictionaryOfOldFile(m_db.get(), 0);
    else
      applyVariableDictionary(m_db.get());
    OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(m_db->getCANNOSCALE());
    ASSERT_FALSE(scale.isNull());
    // For the unknown name 7:3 the getter still returns a scale, 1:1, and not null.
    EXPECT_EQ(dbtest::narrow(scale->contextName()), c.current);
    // The comparison is true while the entry exists: the old-file run removes it, the newer one
    // keeps it even when its name was unknown.
    EXPECT_EQ(variableText(OD_T("CANNOSCALE")).compareWith(OD_T("<none>")) != 0, c.entryStays);
  }
  EXPECT_TRUE(m_host.texts.empty());
}

TEST_F(HeaderRoundTripTest, NewerFileIgnoresOldOnlyVariables) {
  putVariable(OD_T("DBCSTATE"), OD_T("1"));
  putVariable(OD_T("FIELDEVAL"), OD_T("5"));
  const OdInt16 dbcstate = m_db->getDBCSTATE();
  applyVariableDictionary(m_db.get());
  EXPECT_EQ(m_db->getDBCSTATE(), dbcstate);
  // FIELDEVAL proves that the dictionary was read at all, so the unchanged DBCSTATE means it was
  // passed over.
  EXPECT_EQ(m_db->getFIELDEVAL(), 5);
}

namespace {

int g_stylesMade = 0;
// The maker being counted. It has to be set before countingMaker is installed, as that function
// calls it without a check.
OdDbDefaultStyleMaker g_libraryMaker = nullptr;

// Counts the styles that the style library's maker makes.
OdDbObjectId countingMaker(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name) {
  ++g_stylesMade;
  return g_libraryMaker(database, styles, name);
}

}  // namespace

// A style variable names an entry of its style dictionary, or with an empty text the default style;
// the dictionary, and the default style where its library makes one, are made when missing.
TEST_F(HeaderRoundTripTest, StyleVariablesFallBackOnDefaultStylesMadeWhenMissing) {
  struct Case {
    const char* what;
    OdDbDefaultStyleKind kind;
    const OdChar* text;
    const OdChar* present;  // a style the drawing has, or null
    bool metric;
    bool withMaker;
    const OdChar* expected;  // the style the header names afterwards; null: unchanged
    int made;
    bool reported;
  };
  using K = OdDbDefaultStyleKind;
  // The default style is made before the name is looked up. That is why a named Fancy still counts
  // one style made, and why Imperial24 is found although the drawing did not have it. When Missing
  // is not found the header stays as it was, the variable is reported and its entry erased, yet
  // the default has been made all the same.
  const Case cases[] = {
      {"empty text, no default", K::kTable, OD_T(""), nullptr, false, true, OD_T("Standard"), 1, false},
      {"named style, no default", K::kTable, OD_T("Fancy"), OD_T("Fancy"), false, true, OD_T("Fancy"), 1, false},
      {"default present", K::kTable, OD_T(""), OD_T("Standard"), false, true, OD_T("Standard"), 0, false},
      {"style not there", K::kTable, OD_T("Missing"), nullptr, false, true, nullptr, 1, true},
      {"metric view style", K::kDetailView, OD_T(""), nullptr, true, true, OD_T("Metric50"), 1, false},
      {"imperial view style", K::kDetailView, OD_T("Imperial24"), nullptr, false, true, OD_T("Imperial24"), 1, false},
      {"no maker", K::kMLeader, OD_T(""), nullptr, false, false, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh database. The calls pair up with those of the test framework: its
    // SetUp is closed by the first TearDown here, and its TearDown closes the last SetUp.
    TearDown();
    SetUp();
    // The host is a member and outlives the restart, so its texts have to be cleared by hand.
    m_host.texts.clear();
    const OdChar* variable = c.kind == K::kTable        ? OD_T("CTABLESTYLE")
                             : c.kind == K::kDetailView ? OD_T("CVIEWDETAILSTYLE")
                                                        : OD_T("CMLEADERSTYLE");
    // With false the lookup only reports what exists, while with true it also makes a missing
    // dictionary. The checks after the run use false so that they do not create what they look
    // for.
    auto dictionaryId = [&](bool create) {
      return c.kind == K::kTable        ? m_db->idOfTableStyleDictionary(create)
             : c.kind == K::kDetailView ? m_db->idOfDetailViewStyleDictionary(create)
                                        : m_db->idOfMLeaderStyleDictionary(create);
    };
    auto current = [&] {
      return c.kind == K::kTable        ? m_db->getCTABLESTYLE()
             : c.kind == K::kDetailView ? m_db->getCVIEWDETAILSTYLE()
                                        : m_db->getCMLEADERSTYLE();
    };
    g_libraryMaker = odDbDefaultStyleMaker(c.kind);
    if (c.withMaker) {
      ASSERT_NE(g_libraryMaker, nullptr);
    }
    odDbSetDefaultStyleMaker(c.kind, c.withMaker ? countingMaker : nullptr);
    // The drawing's measurement picks the default view style: Metric50 when it is 1, Imperial24
    // otherwise.
    if (c.metric) m_db->setMEASUREMENT(1);
    {
      // The drawing starts without the style dictionary, or with one holding only the style given.
      OdDbDictionaryPtr root = named(OdDb::kForWrite);
      const OdDbObjectId id = dictionaryId(false);
      if (!id.isNull()) {
        // The name is taken out of the parent before the dictionary is erased, so neither a lookup
        // by name nor one by id finds it again.
        root->removeName(root->nameOf(id));
        id.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
      }
    }
    if (c.present) {
      OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(dictionaryId(true).fetchObjectOrThrow(OdDb::kForWrite));
      // A plain xrecord will do as a style, because the lookup goes by entry name.
      OdDbXrecordPtr style = OdDbXrecord::createObject();
      styles->putEntry(OdString(c.present), style.get());
    }
    // Taken after the drawing is prepared and before the variable is applied; rows without an
    // expected style compare with it.
    const OdDbObjectId before = current();
    putVariable(variable, c.text);
    g_stylesMade = 0;
    applyVariableDictionary(m_db.get());
    // The library's maker goes back before the checks, because a failing ASSERT leaves the test at
    // once and would otherwise keep the counting one installed for later tests.
    odDbSetDefaultStyleMaker(c.kind, g_libraryMaker);

    const OdDbObjectId stylesId = dictionaryId(false);
    ASSERT_FALSE(stylesId.isNull());  // made when missing
    OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(stylesId.fetchObjectOrThrow(OdDb::kForRead));
    EXPECT_EQ(current(), c.expected ? styles->entryId(OdString(c.expected)) : before);
    // Guards the check above, which would also pass if the lookup and the header both gave a null
    // id.
    EXPECT_FALSE(current().isNull() && c.expected);
    EXPECT_EQ(g_stylesMade, c.made);
    if (c.made) {
      // The style made is of its library's class, under the default name.
      const OdChar* defaultName = c.kind == K::kTable ? OD_T("Standard")
                                  : c.metric          ? OD_T("Metric50")
                                                      : OD_T("Imperial24");
      // Two class names are enough, since the multileader row has no maker and never gets here.
      const OdChar* className = c.kind == K::kTable ? OD_T("AcDbTableStyle") : OD_T("AcDbDetailViewStyle");
      OdDbObjectPtr made = styles->entryId(OdString(defaultName)).fetchObjectOrThrow(OdDb::kForRead);
      EXPECT_EQ(made->classDescriptor()->className(), OdString(className));
    }
    EXPECT_EQ(m_host.texts.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(variableText(variable) == OD_T("<none>"), c.reported);  // a refused variable is erased
  }
}

TEST_F(HeaderRoundTripTest, SetAsideDictionariesComeBackAndEmptyOnesAreAbsent) {
  const OdDbObjectId rt = roundTrip();
  {
    OdDbDictionaryPtr root = named(OdDb::kForWrite);
    // The normal entries are taken out first, so that an entry found afterwards must have come
    // from the set-aside record.
    root->removeName(OdString(OD_T("ACAD_COLOR")));
    root->removeName(OdString(OD_T("ACAD_MATERIAL")));
  }
  putXrecord(rt, OD_T("COLORDICT"), chainOf({handle(0x7A7A)}));
  putXrecord(rt, OD_T("MATERIALDICT"), nullptr);  // holds no item
  applyVariableDictionaryOfOldFile(m_db.get(), 0);
  // Opened again after the run, as the entries are changed by it. Comparing the handle is enough;
  // the object behind it is not opened.
  OdDbDictionaryPtr root = named();
  ASSERT_TRUE(root->hasName(OdString(OD_T("ACAD_COLOR"))));
  EXPECT_EQ(OdUInt64(root->entryId(OdString(OD_T("ACAD_COLOR"))).handleValue()), 0x7A7Au);
  EXPECT_FALSE(root->hasName(OdString(OD_T("ACAD_MATERIAL"))));
  // Once its records have been taken back, the round-trip dictionary itself is erased.
  EXPECT_TRUE(rt.isErasedOrMissing());
}

TEST_F(HeaderRoundTripTest, DictionaryOf2007Variables) {
  const OdDbObjectId vars = child(OD_T("ACAD_2007HEADERVARS_RT"));
  putXrecord(vars, OD_T("DIMFXL"), chainOf({real(40, 1.25)}));
  putXrecord(vars, OD_T("DIMARCSYM"), chainOf({boolItem(290, true)}));  // wrong code: skipped
  putXrecord(vars, OD_T("DIMTFILL"), chainOf({i16(70, 9)}));  // refused: reported
  OdBinaryData chunk;
  // Twelve bytes are a full colour chunk, and the index read back is 5. With one byte less the
  // chunk is ignored, as the next test shows.
  const OdUInt8 bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 5, 0, 0, 195};
  for (OdUInt8 b : bytes) chunk.append(b);
  OdResBufPtr color = OdResBuf::createWithTypeCode(1004);
  color->setBinaryChunkValue(chunk);
  putXrecord(vars, OD_T("DIMTFILLCLR"), chainOf({color}));
  const OdInt16 arcsym = m_db->getDIMARCSYM();
  apply2007HeaderVarsRoundTrip(m_db.get());
  EXPECT_EQ(m_db->getDIMFXL(), 1.25);
  EXPECT_EQ(m_db->getDIMARCSYM(), arcsym);
  EXPECT_EQ(m_db->getDIMTFILL(), 0);
  EXPECT_EQ(m_db->getDIMTFILLCLR().colorIndexValue(), 5);
  // The single text belongs to DIMTFILL, whose value 9 was refused. The item with the wrong code
  // for DIMARCSYM is skipped in silence.
  EXPECT_EQ(m_host.texts.size(), 1u);
  // The whole dictionary goes, including the entries that were skipped or refused.
  EXPECT_FALSE(named()->hasName(OdString(OD_T("ACAD_2007HEADERVARS_RT"))));
}

TEST_F(HeaderRoundTripTest, ShortColourChunkIsTreatedAsAbsent) {
  const OdDbObjectId vars = child(OD_T("ACAD_2007HEADERVARS_RT"));
  OdBinaryData chunk;
  // Eleven bytes, one short of a full chunk. The colour must stay as it was, with neither an
  // exception nor a warning.
  for (int i = 0; i < 11; ++i) chunk.append(OdUInt8(0xC3));
  OdResBufPtr color = OdResBuf::createWithTypeCode(1004);
  color->setBinaryChunkValue(chunk);
  putXrecord(vars, OD_T("DIMTFILLCLR"), chainOf({color}));
  const OdCmColor before = m_db->getDIMTFILLCLR();
  EXPECT_NO_THROW(apply2007HeaderVarsRoundTrip(m_db.get()));
  EXPECT_TRUE(m_db->getDIMTFILLCLR() == before);
  EXPECT_TRUE(m_host.texts.empty());
}

}  // namespace database_header_round_trip_test
