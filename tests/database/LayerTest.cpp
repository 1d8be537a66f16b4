// Layer records and the layer table: the special names "0" and "Defpoints", DWG and DXF fields,
// drawing traits, per-viewport overrides, transparency and description, the conversions around
// older file versions, and the audits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbLayerTableRecordLinetypeResolver.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_layer_test {

namespace {

using Impl = OdDbLayerTableRecordImpl;

using dbtest::narrow;

// A null id becomes the word "null", so the logs and expected lists below can name a missing
// reference as plainly as a handle. Any other id is shown by its handle, which means an expected
// text has to be built from the id at run time.
std::string hexOf(const OdDbObjectId& id) { return id.isNull() ? "null" : narrow(handleToText(id.handleValue())); }

using dbtest::lines;

using dbtest::codeOf;

// A host that keeps the warnings it is given.
class RecordingHost : public OdDbHostAppServices {
 public:
  // Warnings pile up in call order and nothing here empties the list, so a test that counts them
  // clears it just before the call it watches.
  void warnObject(const OdString& text) override { warnings.push_back(narrow(text)); }
  // Only the numeric code is kept, as "code 156" for instance; the object id is dropped. A test
  // can therefore tell which warning came and how often, but not for which object.
  void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId&) override {
    warnings.push_back("code " + std::to_string(int(code)));
  }
  std::vector<std::string> warnings;
};

// An audit that keeps its findings.
class RecordingAudit : public OdDbAuditInfo {
 public:
  // The flag decides whether the audited object repairs what it finds or only reports it. The
  // tests run both ways, because the reported text reads the same in either case.
  explicit RecordingAudit(bool fix) : OdDbAuditInfo(fix) {}
  // The three texts are joined with " | " into one line, value first, then validation, then the
  // repair text. The audited object is ignored, so expected lines must match the wording exactly,
  // spaces included.
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& fix) override {
    reports.push_back(narrow(value) + " | " + narrow(validation) + " | " + narrow(fix));
  }
  std::vector<std::string> reports;
};

// Traits receivers that log what the layer hands them, in call order.
class LayerTraitsLog : public OdGiLayerTraits {
 public:
  // The raw colour is logged instead of the index, so the method byte is checked too: index 1
  // shows as C3000001.
  void assignLayerColor(const OdCmRawColor& color) override { log.push_back("color " + hex32(color.rawValue())); }
  void assignLayerLineweight(int lineweight) override { log.push_back("lineweight " + std::to_string(lineweight)); }
  void assignLayerLinetype(OdDbIdStub* id) override { log.push_back("linetype " + hexOf(id)); }
  void assignLayerPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    log.push_back("plotstyle " + std::to_string(kind) + " " + hexOf(id));
  }
  void assignLayerMaterial(OdDbIdStub* id) override { log.push_back("material " + hexOf(id)); }
  void assignLayerTransparency(OdUInt32 value) override { log.push_back("transparency " + hex32(value)); }
  // Eight hex digits and the terminator need 9 bytes, so the 16 byte buffer cannot truncate a 32
  // bit value. The zero padding keeps the leading digits visible, as in 020000FF.
  static std::string hex32(OdUInt32 value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return buffer;
  }
  std::vector<std::string> log;
};

// Logs entity traits in the same line format as the layer log above, so expected lists for the two
// read alike. It is not a layer traits receiver, and one test relies on that to show that a layer
// hands nothing to traits of another kind.
class SubEntityTraitsLog : public OdGiSubEntityTraits {
 public:
  void assignTrueColor(const OdCmRawColor& color) override {
    log.push_back("color " + LayerTraitsLog::hex32(color.rawValue()));
  }
  void assignLinetype(OdDbIdStub* id) override { log.push_back("linetype " + hexOf(id)); }
  void assignLineWeight(int lineweight) override { log.push_back("lineweight " + std::to_string(lineweight)); }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    log.push_back("plotstyle " + std::to_string(kind) + " " + hexOf(id));
  }
  void assignTransparency(OdUInt32 value) override { log.push_back("transparency " + LayerTraitsLog::hex32(value)); }
  std::vector<std::string> log;
};

// Answers only the two questions the layer asks while drawing for a viewport: where the traits go
// and which viewport is being drawn. Both start as null, so a test has to fill them in before it
// passes the stub on.
class ViewportDrawStub : public OdGiViewportDraw {
 public:
  OdGiSubEntityTraits* entityTraits() const override { return traits; }
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdGiSubEntityTraits* traits = nullptr;
  OdDbIdStub* viewport = nullptr;
};

}  // namespace

// Builds a small database by hand: a layer table with the current layer "0", and a linetype table
// with the three standard linetypes and DASHED. There is no registered application table and no
// plot style dictionary; tests that need one add it, and others rely on its absence.
class LayerTest : public DatabaseModuleFixture {
 protected:
  // The order matters. The host is attached before objects are made, the layer table must exist
  // before addLayer is called, and the linetype table before addLinetype. The ids are also stored
  // in the database object, because layer code looks up its defaults there and not through these
  // members.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbLayerTableRecord::desc(), nullptr);
    ASSERT_NE(OdDbLayerTable::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_dbImpl = OdDbDatabaseImpl::getImpl(m_db);
    m_dbImpl->setHostAppServices(&m_host);

    m_table = OdDbLayerTable::newInstance();
    m_dbImpl->m_layerTableId = m_db->addObjectToDatabase(m_table, m_db->ownId());
    m_zero = addLayer("0");
    m_dbImpl->m_layerZeroId = m_zero->ownId();
    // Making "0" the current layer leaves the layers added by tests erasable, since the current
    // layer refuses to be erased.
    m_dbImpl->header().CLAYER = m_zero->ownId();

    m_linetypes = OdDbLinetypeTable::newInstance();
    m_dbImpl->m_linetypeTableId = m_db->addObjectToDatabase(m_linetypes, m_db->ownId());
    m_dbImpl->m_byLayerLinetypeId = addLinetype("ByLayer");
    m_dbImpl->m_byBlockLinetypeId = addLinetype("ByBlock");
    m_dbImpl->m_continuousLinetypeId = addLinetype("Continuous");
    m_dashed = addLinetype("DASHED");
  }
  // Record and table pointers are let go before the database they belong to. The host is detached
  // while m_db still holds the database, because m_dbImpl points into it and must not be used
  // after m_db is cleared.
  void TearDown() override {
    m_zero = nullptr;
    m_table = nullptr;
    m_linetypes = nullptr;
    if (m_dbImpl) m_dbImpl->setHostAppServices(nullptr);
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // A new layer of that name in the table, still open for write.
  OdDbLayerTableRecordPtr addLayer(const char* name) {
    // The record gets its name before it joins the table. The returned pointer stays open, so a
    // test can go on setting fields without opening the layer again.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    m_table->addRecord(layer);
    return layer;
  }
  OdDbObjectId addLinetype(const char* name) {
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::newInstance();
    linetype->setRecordName(OdString(name));
    return m_linetypes->addRecord(linetype);
  }
  // A placeholder stands in wherever a test needs nothing but a valid object id: plot styles,
  // materials, viewports and annotation scales.
  OdDbObjectId addPlaceHolder() {
    OdDbObjectPtr object(OdDbPlaceHolder::newPairedObject());
    return m_db->addObjectToDatabase(object, m_db->ownId());
  }

  // The entries a record's own writer adds after its base part.
  static std::vector<std::string> ownDwgPart(const OdDbLayerTableRecord* layer, int version) {
    // The record is written twice at the same version: once with the base class writer alone, once
    // in full. The number of base entries then tells how many lines to cut from the front of the
    // full dump.
    OdSmartPtr<OdDbRecordingDwgFiler> base = OdDbRecordingDwgFiler::createObject();
    base->setVersion(static_cast<OdDb::DwgVersion>(version));
    // The qualified name switches off virtual dispatch, so only the symbol table record's part is
    // written. A plain call would run the layer's own writer and leave nothing to tell apart.
    layer->OdDbSymbolTableRecord::writeDwgFields(base);
    OdSmartPtr<OdDbRecordingDwgFiler> full = OdDbRecordingDwgFiler::createObject();
    full->setVersion(static_cast<OdDb::DwgVersion>(version));
    layer->writeDwgFields(full);
    std::vector<std::string> all = lines(full->dump());
    // This relies on two things: the dump has one line for one log entry, and the full write
    // starts with the same base entries. If the layer wrote something ahead of its base part, the
    // cut would fall in the wrong place.
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(base->log().size()), all.end());
  }
  // Works like the DWG helper, but both filers also get the database and the same kind. The kind
  // has to match because a bag filer may write groups a file filer leaves out, and the base count
  // must come from a like run.
  std::vector<std::string> ownDxfPart(const OdDbLayerTableRecord* layer, int version,
                                      OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
    OdSmartPtr<OdDbRecordingDxfFiler> base = OdDbRecordingDxfFiler::createObject(kind);
    base->setVersion(static_cast<OdDb::DwgVersion>(version));
    base->setDatabase(m_db);
    layer->OdDbSymbolTableRecord::writeDxfFields(base);
    OdSmartPtr<OdDbRecordingDxfFiler> full = OdDbRecordingDxfFiler::createObject(kind);
    full->setVersion(static_cast<OdDb::DwgVersion>(version));
    full->setDatabase(m_db);
    layer->writeDxfFields(full);
    std::vector<std::string> all = lines(full->dump());
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(base->log().size()), all.end());
  }

  RecordingHost* host() { return &m_host; }

  // Declared ahead of m_db, so it is destroyed after it: members go in reverse order. The host
  // therefore outlives the database pointer even when TearDown has not cleared it.
  OdStaticRxObject<RecordingHost> m_host;
  OdDbDatabasePtr m_db;
  // A plain pointer into the database held by m_db. It owns nothing and is valid only while m_db
  // is set; TearDown tests it because SetUp can stop before it is assigned.
  OdDbDatabaseImpl* m_dbImpl = nullptr;
  OdDbLayerTablePtr m_table;
  OdDbLinetypeTablePtr m_linetypes;
  OdDbLayerTableRecordPtr m_zero;
  OdDbObjectId m_dashed;
};

// ---------------------------------------------------------------------------------------------------
// The special names.

TEST_F(LayerTest, SpecialNamesDecidePlottingErasingAndTheLayerZeroFlag) {
  // The three spellings of Defpoints show that the name is compared without regard to case, and
  // "Defpoints1" shows that the whole name has to match, not just its start. None of these layers
  // is "0" or current, so all of them can be erased.
  struct Case {
    const char* name;
    bool plottable;
    bool layerZeroFlag;
    OdResult erase;
  };
  const Case cases[] = {
      {"Defpoints", false, false, eOk}, {"DEFPOINTS", false, false, eOk}, {"defpoints", false, false, eOk},
      {"Defpoints1", true, false, eOk}, {"Walls", true, false, eOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLayerTableRecordPtr layer = addLayer(c.name);
    EXPECT_EQ(layer->isPlottable(), c.plottable);
    // The stored flag is the layer's own; only the answer depends on the name.
    EXPECT_TRUE(Impl::getImpl(layer)->m_plottable);

    // DWG flag bit 4 and DXF group 290 (written only when not plottable).
    const std::vector<std::string> dwg = ownDwgPart(layer, OdDb::kDwgVersionR2007);
    // Stops the test here if nothing was written, because the next line reads the first entry.
    ASSERT_FALSE(dwg.empty());
    // The number follows the "wrInt16 " prefix. For a new layer with the default lineweight it is
    // 1008, that is 0x10 plus 31 shifted left by 5; for Defpoints the plottable bit is gone and
    // 992 remains.
    const int bits = std::stoi(dwg[0].substr(std::string("wrInt16 ").size()));
    EXPECT_EQ((bits & 0x10) != 0, c.plottable);
    const std::vector<std::string> dxf = ownDxfPart(layer, OdDb::kDwgVersionR2007);
    // With a file filer, group 290 appears only to say false. Its absence means plottable, so the
    // test looks for the whole line and expects none for ordinary layers.
    const bool has290 = std::find(dxf.begin(), dxf.end(), "wrBool 290 false") != dxf.end();
    EXPECT_EQ(has290, !c.plottable);

    OdStaticRxObject<LayerTraitsLog> receiver;
    const OdUInt32 flags = layer->setDrawTraits(&receiver);
    // In the flags returned by setDrawTraits, 0x8000 marks layer "0" and 0x40000 a plottable
    // layer. The second follows the name rule as well, although the stored flag is still true.
    EXPECT_EQ((flags & 0x8000) != 0, c.layerZeroFlag);
    EXPECT_EQ((flags & 0x40000) != 0, c.plottable);
    // Erasing comes last because the earlier checks need the layer alive.
    EXPECT_EQ(layer->setErasedState(true), c.erase);
  }
}

TEST_F(LayerTest, LayerZeroKeepsItsNameAndCannotBeErased) {
  // Erasing "0" is refused; its traits carry the layer-zero flag.
  EXPECT_EQ(m_zero->setErasedState(true), eObjectCanTBeErased);
  OdStaticRxObject<LayerTraitsLog> receiver;
  EXPECT_NE(m_zero->setDrawTraits(&receiver) & 0x8000, 0u);

  // The database's layer "0" keeps its name; the same name is no change.
  EXPECT_EQ(codeOf([&] { m_zero->setRecordName(OdString(OD_T("Zero"))); }), eInvalidInput);
  EXPECT_EQ(narrow(m_zero->recordName()), "0");
  EXPECT_EQ(codeOf([&] { m_zero->setRecordName(OdString(OD_T("0"))); }), eOk);

  // Another layer may be renamed, and erased unless it is the current layer.
  OdDbLayerTableRecordPtr walls = addLayer("Walls");
  walls->setRecordName(OdString(OD_T("Doors")));
  EXPECT_EQ(narrow(walls->recordName()), "Doors");
  // The refusal depends on CLAYER alone. The same layer is erased without complaint as soon as the
  // header points back to "0", so code that erases a layer has to move the current layer first.
  m_dbImpl->header().CLAYER = walls->ownId();
  EXPECT_EQ(walls->setErasedState(true), eObjectCanTBeErased);
  m_dbImpl->header().CLAYER = m_zero->ownId();
  EXPECT_EQ(walls->setErasedState(true), eOk);
}

// ---------------------------------------------------------------------------------------------------
// DWG and DXF fields.

class LayerFilingTest : public LayerTest {
 protected:
  // Off and locked are set while the two frozen states stay false, so a swap between the set and
  // the unset states would show. Lineweight, colour, linetype, plot style and material get values
  // of their own, which a fresh record does not have.
  void SetUp() override {
    LayerTest::SetUp();
    m_walls = addLayer("Walls");
    m_walls->setIsOff(true);
    m_walls->setIsLocked(true);
    m_walls->setLineWeight(25);
    // The colour is set on the implementation object directly, here and in later tests. That also
    // lets tests store values that are not valid layer colours, such as by block.
    Impl::getImpl(m_walls)->m_color.setColorIndexValue(3);
    m_walls->setLinetypeObjectId(m_dashed);
    m_plotStyle = addPlaceHolder();
    m_material = addPlaceHolder();
    m_walls->setPlotStyleNameId(m_plotStyle);
    m_walls->setMaterialId(m_material);
  }
  // The record pointer goes first, before the base class lets go of the table and the database.
  void TearDown() override {
    m_walls = nullptr;
    LayerTest::TearDown();
  }
  OdDbLayerTableRecordPtr m_walls;
  OdDbObjectId m_plotStyle;
  OdDbObjectId m_material;
};

TEST_F(LayerFilingTest, DwgFieldsInOrderBeforeAndFrom2007) {
  struct Case {
    int version;
    std::vector<std::string> expected;
  };
  const std::string dashed = "wrHardPointerId " + hexOf(m_dashed);
  // The flags word 250 is off (2) + locked (8) + plottable (16) + lineweight index 7 shifted left
  // by 5 (224). The colour -1023410173 is 0xC3000003 read as a signed number, which is index 3
  // with its method byte. The linetype comes last in both layouts, after whatever the newer
  // version adds.
  const Case cases[] = {
      // Frozen, off, frozen in new viewports, locked; the colour as an index.
      {OdDb::kDwgVersionR14, {"wrBool false", "wrBool true", "wrBool false", "wrBool true", "wrInt16 3", dashed}},
      // Flags with plottable and lineweight index 7 (25), plot style, full colour, material.
      {OdDb::kDwgVersionR2007,
       {"wrInt16 250", "wrHardPointerId " + hexOf(m_plotStyle), "wrInt16 0", "wrInt32 -1023410173", "wrUInt8 0",
        "wrHardPointerId " + hexOf(m_material), dashed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(ownDwgPart(m_walls, c.version), c.expected);

    // Read back into a fresh record.
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
    // The version has to be set before writing and stay the same for reading, because it alone
    // tells the reader which of the two layouts it faces.
    filer->setVersion(static_cast<OdDb::DwgVersion>(c.version));
    m_walls->writeDwgFields(filer);
    filer->rewind();
    OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
    // The copy goes straight into the database with the table as its owner, not through addRecord.
    // It takes its name from the filed data, and that name, "Walls", already belongs to a record
    // in the table.
    m_db->addObjectToDatabase(copy, m_table->ownId());
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    // Being at the end proves that the reader took exactly as many entries as the writer made. A
    // field read too few or too many would show here even if the values below happened to agree.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_FALSE(copy->isFrozen());
    EXPECT_TRUE(copy->isOff());
    EXPECT_FALSE(copy->isFrozenInNewViewports());
    EXPECT_TRUE(copy->isLocked());
    EXPECT_EQ(copy->color().colorIndexValue(), 3);
    EXPECT_EQ(copy->linetypeObjectId(), m_dashed);
    const bool newer = c.version >= OdDb::kDwgVersionR2007;
    // The older layout has no place for the lineweight, plot style or material. The copy then
    // keeps what a new record starts with: lineweight -3 and null ids.
    EXPECT_EQ(copy->lineWeight(), newer ? 25 : -3);
    EXPECT_EQ(Impl::getImpl(copy)->m_plotStyleId, newer ? m_plotStyle : OdDbObjectId());
    EXPECT_EQ(Impl::getImpl(copy)->m_materialId, newer ? m_material : OdDbObjectId());
  }
}

TEST_F(LayerFilingTest, EachDwgStateKeepsItsPlace) {
  // Pairs a setter and a getter with the place of that state in both layouts, so one loop can
  // cover the four states. The member pointers are called on the held object, not on the smart
  // pointer.
  struct State {
    const char* name;
    void (OdDbLayerTableRecord::*set)(bool);
    bool (OdDbLayerTableRecord::*get)() const;
    int boolIndex;  // place among the four booleans of version 21
    int bit;  // bit of the flags word from version 22
  };
  const State states[] = {
      {"frozen", &OdDbLayerTableRecord::setIsFrozen, &OdDbLayerTableRecord::isFrozen, 0, 0x1},
      {"off", &OdDbLayerTableRecord::setIsOff, &OdDbLayerTableRecord::isOff, 1, 0x2},
      {"new viewports", &OdDbLayerTableRecord::setIsFrozenInNewViewports, &OdDbLayerTableRecord::isFrozenInNewViewports,
       2, 0x4},
      {"locked", &OdDbLayerTableRecord::setIsLocked, &OdDbLayerTableRecord::isLocked, 3, 0x8},
  };
  for (int version : {int(OdDb::kDwgVersionR14), int(OdDb::kDwgVersionR2007)}) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(version));
      // The name carries the state and the version, as in "Lfrozen" followed by the version
      // number, so the layers of the eight runs do not clash in the table.
      OdDbLayerTableRecordPtr layer = addLayer(('L' + std::string(s.name) + std::to_string(version)).c_str());
      (layer.heldObject()->*s.set)(true);
      const std::vector<std::string> part = ownDwgPart(layer, version);
      if (version == OdDb::kDwgVersionR14) {
        // Exactly one of the four leading booleans may be true, and it has to stand at the place
        // listed for this state.
        for (int i = 0; i < 4; ++i) {
          EXPECT_EQ(part[i], i == s.boolIndex ? "wrBool true" : "wrBool false");
        }
      } else {
        // Plottable, default lineweight (index 31).
        EXPECT_EQ(part[0], "wrInt16 " + std::to_string(s.bit | 0x10 | (31 << 5)));
      }
      OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
      filer->setVersion(static_cast<OdDb::DwgVersion>(version));
      layer->writeDwgFields(filer);
      filer->rewind();
      OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
      m_db->addObjectToDatabase(copy, m_table->ownId());
      ASSERT_EQ(copy->readDwgFields(filer), eOk);
      // All four getters are asked after each read, not just the one that was set. Two states
      // swapped in both writer and reader would already fail the place check above; a state that
      // leaks into another fails here.
      for (const State& other : states) EXPECT_EQ((copy.heldObject()->*other.get)(), &other == &s) << other.name;
    }
  }
}

TEST_F(LayerFilingTest, DwgLineweightIndexes) {
  struct Case {
    int lineweight;
    int index;
    int readBack;
  };
  // Positive weights map to their place in the list of standard values, with 0 at index 0 and 211
  // at 23. The three negative ones follow 28 minus the value: -1 gives 29, -2 gives 30, -3 gives
  // 31. A weight such as 17 has no index, so it is filed as 31 and comes back as -3: the number
  // itself is lost.
  const Case cases[] = {
      {0, 0, 0},
      {5, 1, 5},
      {211, 23, 211},
      {-1, 29, -1},
      {-2, 30, -2},
      {-3, 31, -3},
      // Not a standard lineweight: written as the default.
      {17, 31, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineweight);
    m_walls->setLineWeight(c.lineweight);
    const std::vector<std::string> part = ownDwgPart(m_walls, OdDb::kDwgVersionR2007);
    const int bits = std::stoi(part[0].substr(std::string("wrInt16 ").size()));
    // The index sits in five bits above the state flags. For 211 on this off and locked layer the
    // word is 23 * 32 + 26 = 762; shifting by 5 drops the 26 and leaves 23.
    EXPECT_EQ((bits >> 5) & 0x1F, c.index);
    // No version is set, so this round trip runs at the filer's own default, which has to be new
    // enough to carry the lineweight.
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
    m_walls->writeDwgFields(filer);
    filer->rewind();
    OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
    m_db->addObjectToDatabase(copy, m_table->ownId());
    copy->readDwgFields(filer);
    EXPECT_EQ(copy->lineWeight(), c.readBack);
  }
}

TEST_F(LayerFilingTest, DwgReadRepairsByBlockColourAndNullLinetype) {
  // Index 0 means by block, which makes no sense for a layer. It can get into the data only
  // because the setter on the implementation object is bypassing the record's interface.
  Impl::getImpl(m_walls)->m_color.setColorIndexValue(0);  // by block
  Impl::getImpl(m_walls)->m_linetypeId = OdDbObjectId();
  m_dbImpl->m_continuousLinetypeId = OdDbObjectId();  // so that the writer files a null linetype
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject();
  // The filer knows the database, and it is not a copy filer as in the round trips above.
  filer->setDatabase(m_db);
  m_walls->writeDwgFields(filer);
  filer->rewind();
  OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_table->ownId());
  // Cleared here so that the count below holds only what the read itself reports.
  host()->warnings.clear();
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  EXPECT_EQ(copy->color().colorIndexValue(), 7);
  EXPECT_EQ(copy->linetypeObjectId(), m_dbImpl->m_byLayerLinetypeId);
  // Two values are replaced, the colour with 7 and the linetype with ByLayer, yet the host hears a
  // single warning.
  EXPECT_EQ(host()->warnings, std::vector<std::string>{"code 156"});
}

TEST_F(LayerFilingTest, DxfFieldsInOrderBeforeAndFrom2007) {
  struct Case {
    int version;
    std::vector<std::string> expected;
  };
  // Group 62 carries two facts: the size is the colour index 3 and the minus sign says that the
  // layer is off. Groups 370, 390 and 347 for lineweight, plot style and material are left out for
  // the older version. Group 290 is absent from both because the layer is plottable.
  const Case cases[] = {
      {OdDb::kDwgVersionR14, {"wrInt16 62 -3", "wrName 6 \"DASHED\""}},
      {OdDb::kDwgVersionR2007,
       {"wrInt16 62 -3", "wrName 6 \"DASHED\"", "wrInt16 370 25", "wrObjectId 390 " + hexOf(m_plotStyle),
        "wrObjectId 347 " + hexOf(m_material)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(ownDxfPart(m_walls, c.version), c.expected);
  }
  // A bag filer always writes the plottable flag.
  const std::vector<std::string> bag = ownDxfPart(m_walls, OdDb::kDwgVersionR2007, OdDbFiler::kBagFiler);
  // Index 2 is right after colour and linetype, so the plottable flag comes ahead of the
  // lineweight. This shows its place as well as its presence.
  EXPECT_EQ(bag[2], "wrBool 290 true");

  // A true colour adds 420 and 430 from version 24 on.
  Impl::getImpl(m_walls)->m_color.setRawValue(0xC2102030);
  Impl::getImpl(m_walls)->m_color.setNames(OdString(OD_T("Red")), OdString(OD_T("Book")));
  const std::vector<std::string> trueColor = ownDxfPart(m_walls, OdDb::kDwgVersionR2007);
  // The two lines below read entries 1 and 2, so the size is made sure of before that.
  ASSERT_GE(trueColor.size(), 3u);
  EXPECT_EQ(trueColor[1], "wrInt32 420 1056816");
  EXPECT_EQ(trueColor[2], "wrString 430 \"Book$Red\"");
  // With the older version the linetype name follows the colour index at once, which shows that
  // neither true colour group was written.
  EXPECT_EQ(ownDxfPart(m_walls, OdDb::kDwgVersionR2000)[1], "wrName 6 \"DASHED\"");
}

TEST_F(LayerFilingTest, DxfReadBack) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->setDatabase(m_db);
  // Without this the writer would skip group 290, and reading back could not show that the flag is
  // taken from the data, since a new record is plottable anyway.
  Impl::getImpl(m_walls)->m_plottable = false;
  m_walls->writeDxfFields(filer);
  filer->rewind();
  OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_table->ownId());
  ASSERT_EQ(copy->readDxfFields(filer), eOk);
  EXPECT_EQ(narrow(Impl::getImpl(copy)->nameValue()), "Walls");
  EXPECT_TRUE(copy->isOff());
  EXPECT_TRUE(copy->isLocked());
  EXPECT_FALSE(copy->isPlottable());
  EXPECT_EQ(copy->color().colorIndexValue(), 3);
  EXPECT_EQ(copy->lineWeight(), 25);
  EXPECT_EQ(Impl::getImpl(copy)->m_plotStyleId, m_plotStyle);
  EXPECT_EQ(Impl::getImpl(copy)->m_materialId, m_material);
  // The file holds the linetype by name only. The reader has to look DASHED up in the linetype
  // table of the filer's database to arrive at this id.
  EXPECT_EQ(copy->linetypeObjectId(), m_dashed);
}

TEST_F(LayerFilingTest, DxfColourGroupSetsTheOffStateAndIsChecked) {
  struct Case {
    OdInt16 group;
    bool off;
    OdInt16 index;
    bool reported;
  };
  // The sign gives the off state even when the index is unusable: -300 reads as off with colour 7.
  // Valid sizes run from 1 to 255, so 0 and 256 are replaced by 7 and reported once. The value
  // -32768 is the hard edge, because its size, 32768, does not fit in 16 bits and must be worked
  // out in a wider type.
  const Case cases[] = {
      {5, false, 5, false},  {-5, true, 5, false},  {255, false, 255, false}, {0, false, 7, true},
      {256, false, 7, true}, {-300, true, 7, true}, {-32768, true, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The record as written, with its colour group replaced.
    OdSmartPtr<OdDbRecordingDxfFiler> written = OdDbRecordingDxfFiler::createObject();
    written->setDatabase(m_db);
    m_walls->writeDxfFields(written);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->setDatabase(m_db);
    // The log of a normal write is copied entry by entry, which keeps the rest of the record well
    // formed. The appended entry is overwritten with the whole source entry, and then only the
    // number of group 62 is changed.
    for (const OdDbFilerLog::Entry& e : written->log().entries()) {
      OdDbFilerLog::Entry& copy = filer->log().append(e.type, e.groupCode);
      copy = e;
      if (e.groupCode == 62) copy.integer = c.group;
    }
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    m_db->addObjectToDatabase(layer, m_table->ownId());
    host()->warnings.clear();
    ASSERT_EQ(layer->readDxfFields(filer), eOk);
    EXPECT_EQ(layer->isOff(), c.off);
    EXPECT_EQ(layer->color().colorIndexValue(), c.index);
    // Exactly one warning is expected for a replaced colour and none for a valid one, so a reader
    // that reports twice would fail as well.
    EXPECT_EQ(host()->warnings.size(), c.reported ? 1u : 0u);
  }
}

TEST_F(LayerFilingTest, R12DxfFields) {
  OdSmartPtr<OdDbRecordingDxfFiler> base = OdDbRecordingDxfFiler::createObject();
  // Only the size of this log is used, to show that the layer adds just two entries, colour and
  // linetype, to its base part in this old format.
  m_walls->OdDbSymbolTableRecord::writeDxfFieldsR12(base);
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->setVersion(OdDb::kDwgVersionR12);
  m_walls->writeDxfFieldsR12(filer);
  const std::vector<std::string> all = lines(filer->dump());
  ASSERT_EQ(all.size(), base->log().size() + 2);
  EXPECT_EQ(all[all.size() - 2], "wrInt16 62 -3");
  EXPECT_EQ(all[all.size() - 1], "wrName 6 \"DASHED\"");

  // Reading stops at the extended data.
  OdSmartPtr<OdDbRecordingDxfFiler> input = OdDbRecordingDxfFiler::createObject();
  input->setVersion(OdDb::kDwgVersionR12);
  input->setDatabase(m_db);
  // A record put together by hand. The 1 in group 70 stands for frozen, and -4 in group 62 means
  // off with colour 4. The second group 62, after the 1001, is bait: if the reader ran on into the
  // extended data, the colour would end up as 2.
  input->writeString(2, OdString(OD_T("OLD")));
  input->writeInt16(70, 1);
  input->writeInt16(62, -4);
  input->writeName(6, OdString(OD_T("DASHED")));
  input->writeString(1001, OdString(OD_T("APP")));
  input->writeInt16(62, 2);
  input->rewind();
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  m_db->addObjectToDatabase(layer, m_table->ownId());
  ASSERT_EQ(layer->readDxfFieldsR12(input), eOk);
  EXPECT_EQ(narrow(Impl::getImpl(layer)->nameValue()), "OLD");
  EXPECT_TRUE(layer->isFrozen());
  EXPECT_TRUE(layer->isOff());
  EXPECT_EQ(layer->color().colorIndexValue(), 4);
  EXPECT_EQ(layer->linetypeObjectId(), m_dashed);
  // The reader leaves the filer standing at group 1001, so whoever reads the extended data next
  // finds its beginning.
  EXPECT_TRUE(input->atXdataStart());
}

// ---------------------------------------------------------------------------------------------------
// Drawing traits.

TEST_F(LayerTest, DrawTraitsFlagsAndOrder) {
  struct Case {
    const char* name;
    bool frozen;
    bool off;
    bool plottable;
    OdUInt32 flags;
  };
  // Frozen adds 0x10000, off adds 0x20000 and plottable 0x40000. Defpoints is stored as plottable
  // here and still lacks the last one, because its name overrides the stored flag.
  const Case cases[] = {
      {"Plain", false, false, true, 0x40000},
      {"Frozen", true, false, true, 0x10000 | 0x40000},
      {"Off", false, true, true, 0x20000 | 0x40000},
      {"NoPlot", false, false, false, 0},
      {"Defpoints", true, true, true, 0x10000 | 0x20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLayerTableRecordPtr layer = addLayer(c.name);
    layer->setIsFrozen(c.frozen);
    layer->setIsOff(c.off);
    // Written directly to the stored flag, so that the Defpoints case holds true there and the
    // missing flag can come only from the name.
    Impl::getImpl(layer)->m_plottable = c.plottable;
    OdStaticRxObject<LayerTraitsLog> receiver;
    EXPECT_EQ(layer->setDrawTraits(&receiver), c.flags);
    // The receiver gets all six traits even when the layer is frozen or off. Visibility is told
    // through the returned flags, not by holding traits back.
    EXPECT_EQ(receiver.log.size(), 6u);
  }
  // Layer "0" adds its flag.
  OdStaticRxObject<LayerTraitsLog> zeroReceiver;
  EXPECT_EQ(m_zero->setDrawTraits(&zeroReceiver), 0x8000u | 0x40000u);

  // The hand-over order: colour, plot style, linetype, lineweight, material, transparency.
  OdDbLayerTableRecordPtr layer = addLayer("Order");
  layer->setLinetypeObjectId(m_dashed);
  layer->setLineWeight(50);
  const OdDbObjectId material = addPlaceHolder();
  layer->setMaterialId(material);
  Impl::getImpl(layer)->m_color.setColorIndexValue(1);
  OdStaticRxObject<LayerTraitsLog> receiver;
  layer->setDrawTraits(&receiver);
  // The plot style id is null because the layer was given none, and 020000FF is the transparency
  // of a layer without transparency data. The vector compares order as well as content.
  const std::vector<std::string> expected = {"color C3000001",
                                             "plotstyle 3 null",
                                             "linetype " + hexOf(m_dashed),
                                             "lineweight 50",
                                             "material " + hexOf(material),
                                             "transparency 020000FF"};
  EXPECT_EQ(receiver.log, expected);

  // Traits of another kind get nothing and no flags.
  OdStaticRxObject<SubEntityTraitsLog> other;
  EXPECT_EQ(layer->setDrawTraits(&other), 0u);
  EXPECT_TRUE(other.log.empty());
}

// ---------------------------------------------------------------------------------------------------
// Per-viewport overrides.

class LayerOverrideTest : public LayerTest {
 protected:
  // The layer's own lineweight is 30 while the overrides below use 100, so the answer tells which
  // of the two was taken. The viewports are placeholders: the lookup needs their ids and whether
  // they are erased.
  void SetUp() override {
    LayerTest::SetUp();
    m_layer = addLayer("Walls");
    m_layer->setLineWeight(30);
    m_viewport = addPlaceHolder();
    m_otherViewport = addPlaceHolder();
  }
  void TearDown() override {
    m_layer = nullptr;
    LayerTest::TearDown();
  }
  // Puts an override xrecord with the given items into the layer's extension dictionary.
  OdDbXrecordPtr putOverrides(const char* name, const std::vector<OdResBufPtr>& items) {
    // The record is always put on m_layer, so a test that wants overrides on another layer has to
    // assign m_layer first.
    OdDbXrecordPtr xrecord = m_layer->namedXrecordInExtensionDictionary(OdString(name));
    OdResBufPtr head;
    OdResBufPtr last;
    // Links the items into one chain in the given order: the first becomes the head and each later
    // one is hung on the one before. An empty list leaves the head null.
    for (const OdResBufPtr& item : items) {
      if (last)
        last->linkNext(item);
      else
        head = item;
      last = item;
    }
    xrecord->replaceItems(head, m_db);
    return xrecord;
  }
  // An override entry is made of three items in a row: this marker under group 102, the viewport
  // under group 335, then the value.
  static OdResBufPtr marker(const char16_t* text) { return OdResBuf::newWithString(102, OdString(text)); }
  static OdResBufPtr viewportRef(const OdDbObjectId& id) { return OdResBuf::newWithObjectId(335, id); }

  OdDbLayerTableRecordPtr m_layer;
  OdDbObjectId m_viewport;
  OdDbObjectId m_otherViewport;
};

TEST_F(LayerOverrideTest, OverridesApplyOnlyToTheirViewport) {
  // The colour record holds two entries, with the other viewport first, so the lookup has to step
  // over an entry that is not its own. The remaining records name only m_viewport, which leaves
  // the other one to the layer's values. The value group differs by kind: 90 for colour and
  // transparency, 340 for linetype, 370 for lineweight.
  putOverrides("ADSK_XREC_LAYER_COLOR_OVR",
               {marker(u"{ADSK_LYR_COLOR_OVERRIDE"), viewportRef(m_otherViewport),
                OdResBuf::newWithInt32(90, OdInt32(0xC3000002)), marker(u"{ADSK_LYR_COLOR_OVERRIDE"),
                viewportRef(m_viewport), OdResBuf::newWithInt32(90, OdInt32(0xC3000005))});
  putOverrides("ADSK_XREC_LAYER_LINETYPE_OVR", {marker(u"{ADSK_LYR_LINETYPE_OVERRIDE"), viewportRef(m_viewport),
                                                OdResBuf::newWithObjectId(340, m_dashed)});
  putOverrides("ADSK_XREC_LAYER_LINEWT_OVR",
               {marker(u"{ADSK_LYR_LINEWT_OVERRIDE"), viewportRef(m_viewport), OdResBuf::newWithInt16(370, 100)});
  putOverrides("ADSK_XREC_LAYER_ALPHA_OVR",
               {marker(u"{ADSK_LYR_ALPHA_OVERRIDE"), viewportRef(m_viewport), OdResBuf::newWithInt32(90, 0x02000040)});

  bool found = false;
  EXPECT_EQ(m_layer->colorForViewport(m_viewport, &found).colorIndexValue(), 5);
  EXPECT_TRUE(found);
  EXPECT_EQ(m_layer->colorForViewport(m_otherViewport, &found).colorIndexValue(), 2);
  EXPECT_EQ(m_layer->linetypeForViewport(m_viewport, &found), m_dashed);
  EXPECT_TRUE(found);
  // No entry names this viewport, so the flag turns false and the layer's own linetype is
  // returned. The layer was never given one, which is why that is Continuous.
  EXPECT_EQ(m_layer->linetypeForViewport(m_otherViewport, &found), m_dbImpl->m_continuousLinetypeId);
  EXPECT_FALSE(found);
  EXPECT_EQ(m_layer->lineWeightForViewport(m_viewport, &found), 100);
  EXPECT_EQ(m_layer->lineWeightForViewport(m_otherViewport, &found), 30);
  EXPECT_FALSE(found);
  EXPECT_EQ(m_layer->transparencyForViewport(m_viewport, &found), 0x02000040u);
  EXPECT_EQ(m_layer->transparencyForViewport(m_otherViewport, &found), 0x020000FFu);
  // There is no plot style record at all. The result is the layer's own reference, null here, and
  // not an error.
  EXPECT_EQ(m_layer->plotStyleForViewport(m_viewport, &found), OdDbObjectId());
  EXPECT_FALSE(found);

  // A viewport that is gone has no overrides.
  OdDbObjectPtr viewport = m_viewport.fetchObject(OdDb::kForWrite);
  // The override record still names this viewport after the erase. The lookup has to notice that
  // the viewport itself is erased and go back to the layer's colour, 7 for a new layer.
  ASSERT_EQ(viewport->setErasedState(true), eOk);
  EXPECT_EQ(m_layer->colorForViewport(m_viewport, &found).colorIndexValue(), 7);
  EXPECT_FALSE(found);
}

TEST_F(LayerOverrideTest, WorldDrawAsksForViewportDrawingOnlyWithLiveOverrides) {
  // An erased override xrecord does not count.
  OdDbXrecordPtr alpha = putOverrides(
      "ADSK_XREC_LAYER_ALPHA_OVR",
      {marker(u"{ADSK_LYR_ALPHA_OVERRIDE"), viewportRef(m_viewport), OdResBuf::newWithInt32(90, 0x02000040)});
  ASSERT_EQ(alpha->setErasedState(true), eOk);
  EXPECT_FALSE(m_layer->hasViewportOverrides());

  OdDbLayerTableRecordPtr other = addLayer("Other");
  // putOverrides works on m_layer, so the member is pointed at the new layer before the next
  // record is added.
  m_layer = other;
  putOverrides("ADSK_XREC_LAYER_COLOR_OVR", {marker(u"{ADSK_LYR_COLOR_OVERRIDE"), viewportRef(m_viewport),
                                             OdResBuf::newWithInt32(90, OdInt32(0xC3000005))});
  EXPECT_TRUE(other->hasViewportOverrides());
  // False asks the caller to come back for each viewport, which is needed as soon as the layer
  // looks different in one of them. The draw object plays no part in the answer, so null will do.
  EXPECT_FALSE(other->produceWorldGeometry(nullptr));

  OdStaticRxObject<SubEntityTraitsLog> traits;
  OdStaticRxObject<ViewportDrawStub> draw;
  draw.traits = &traits;
  draw.viewport = m_viewport;
  other->produceViewportGeometry(&draw);
  // The colour comes from the override and the rest from the layer, already merged. Compared with
  // the layer traits there is no material line, and the lineweight is the default -3 since this
  // layer was given none.
  const std::vector<std::string> expected = {"color C3000005", "plotstyle 3 null",
                                             "linetype " + hexOf(m_dbImpl->m_continuousLinetypeId), "lineweight -3",
                                             "transparency 020000FF"};
  EXPECT_EQ(traits.log, expected);

  // The answer is kept: the world draw does not look again.
  OdDbLayerTableRecordPtr plain = addLayer("Plain");
  // This first call, made while there are no overrides, settles the answer for the record. The
  // override added below would otherwise turn it to false, as it did for the layer above.
  EXPECT_TRUE(plain->produceWorldGeometry(nullptr));
  m_layer = plain;
  putOverrides("ADSK_XREC_LAYER_COLOR_OVR", {marker(u"{ADSK_LYR_COLOR_OVERRIDE"), viewportRef(m_viewport),
                                             OdResBuf::newWithInt32(90, OdInt32(0xC3000005))});
  EXPECT_TRUE(plain->produceWorldGeometry(nullptr));
}

TEST_F(LayerOverrideTest, DamagedOverrideDataFallsBackToTheLayer) {
  // A marker without its handle, then a handle followed by nothing.
  putOverrides("ADSK_XREC_LAYER_COLOR_OVR", {marker(u"{ADSK_LYR_COLOR_OVERRIDE"), OdResBuf::newWithInt32(90, 1),
                                             marker(u"{ADSK_LYR_COLOR_OVERRIDE"), viewportRef(m_viewport)});
  putOverrides("ADSK_XREC_LAYER_LINEWT_OVR", {marker(u"{ADSK_LYR_LINEWT_OVERRIDE"), viewportRef(m_viewport),
                                              OdResBuf::newWithString(1, OdString(OD_T("x")))});
  // Starts as true so that the check below proves the call writes false itself and does not just
  // leave the variable alone.
  bool found = true;
  EXPECT_EQ(m_layer->colorForViewport(m_viewport, &found).colorIndexValue(), 7);
  EXPECT_FALSE(found);
  EXPECT_EQ(m_layer->lineWeightForViewport(m_viewport, &found), 30);
  EXPECT_FALSE(found);
}

// ---------------------------------------------------------------------------------------------------
// Transparency and description.

TEST_F(LayerTest, TransparencyComesFromExtendedDataByAlphaOnlyAndIsKept) {
  struct Case {
    bool withData;
    OdInt32 value;
    OdUInt32 expected;
  };
  // The top byte tells the kind: 0x02000080 is an alpha value and is taken as it is, while
  // 0x01000000 is of another kind and gives way to the default 0x020000FF.
  const Case cases[] = {{false, 0, 0x020000FF}, {true, 0x02000080, 0x02000080}, {true, 0x01000000, 0x020000FF}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    OdDbLayerTableRecordPtr layer = addLayer(('T' + std::to_string(n++)).c_str());
    if (c.withData) {
      // The value is stored as two linked items, the application name under group 1001 and the
      // number under group 1071.
      OdResBufPtr data = OdResBuf::newWithString(1001, OdString(OD_T("AcCmTransparency")));
      data->linkNext(OdResBuf::newWithInt32(1071, c.value));
      layer->replaceXData(data);
    }
    EXPECT_EQ(layer->transparency(), c.expected);
  }
  // Later changes of the extended data do not reach the kept value.
  OdDbLayerTableRecordPtr layer = addLayer("Kept");
  // Asking once is what fixes the value. The data set afterwards holds 0x02000010, which would be
  // accepted on a first read, so only the kept value explains the unchanged answer.
  EXPECT_EQ(layer->transparency(), 0x020000FFu);
  OdResBufPtr data = OdResBuf::newWithString(1001, OdString(OD_T("AcCmTransparency")));
  data->linkNext(OdResBuf::newWithInt32(1071, 0x02000010));
  layer->replaceXData(data);
  EXPECT_EQ(layer->transparency(), 0x020000FFu);
}

TEST_F(LayerTest, DescriptionIsTheSecondStringOfTheLayerStandardData) {
  // Lists the items as "code text", beginning with the application name. The number of strings and
  // their order can then be compared together with the description.
  auto stringsOf = [](const OdDbLayerTableRecord* layer) {
    std::vector<std::string> out;
    for (OdResBufPtr item = layer->xDataFor(OdString(OD_T("AcAecLayerStandard"))); item; item = item->next())
      out.push_back(std::to_string(item->typeCode()) + " " + narrow(item->stringValue()));
    return out;
  };
  struct Case {
    std::vector<const char16_t*> existing;  // 1000 strings after the application name; null: no data
    std::vector<std::string> expected;
  };
  const std::vector<std::string> standard = {"1001 AcAecLayerStandard", "1000 ", "1000 Outer walls"};
  // The first string belongs to someone else and must survive. Without data, an empty one is put
  // in its place so that the description still comes second. With one string the description is
  // appended, with two the old one is replaced, and a third string stays where it was.
  const Case cases[] = {
      {{}, standard},
      {{u""}, {"1001 AcAecLayerStandard", "1000 ", "1000 Outer walls"}},
      {{u"first", u"old"}, {"1001 AcAecLayerStandard", "1000 first", "1000 Outer walls"}},
      {{u"first", u"old", u"third"}, {"1001 AcAecLayerStandard", "1000 first", "1000 Outer walls", "1000 third"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    OdDbLayerTableRecordPtr layer = addLayer(std::string("D").append(std::to_string(n++)).c_str());
    // The counter has already moved on in the line above, so n is 1 for the first case. That layer
    // gets no extended data whatever, which is not the same as data with no strings.
    if (n != 1) {
      OdResBufPtr data = OdResBuf::newWithString(1001, OdString(OD_T("AcAecLayerStandard")));
      OdResBufPtr last = data;
      for (const char16_t* text : c.existing) {
        OdResBufPtr item = OdResBuf::newWithString(1000, OdString(text));
        last->linkNext(item);
        last = item;
      }
      layer->replaceXData(data);
    }
    layer->setDescription(OdString(OD_T("Outer walls")));
    EXPECT_EQ(stringsOf(layer), c.expected);
  }
  // Data holding only the application name.
  OdDbLayerTableRecordPtr bare = addLayer("Bare");
  // A chain that ends after the application name has to be filled up with the empty first string
  // as well, or the description would land in the first place.
  bare->replaceXData(OdResBuf::newWithString(1001, OdString(OD_T("AcAecLayerStandard"))));
  bare->setDescription(OdString(OD_T("Outer walls")));
  EXPECT_EQ(stringsOf(bare), standard);

  // The application is registered with the database when it has a table for them.
  OdDbRegAppTablePtr applications = OdDbRegAppTable::newInstance();
  m_dbImpl->m_regAppTableId = m_db->addObjectToDatabase(applications, m_db->ownId());
  // The pointer is let go because setDescription has to open the table itself to add the name.
  applications = nullptr;
  OdDbLayerTableRecordPtr registered = addLayer("Registered");
  registered->setDescription(OdString(OD_T("Outer walls")));
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_dbImpl->m_regAppTableId.fetchObject());
  EXPECT_TRUE(table->containsName(OdString(OD_T("AcAecLayerStandard"))));

  // Outside a database there is nowhere to register the application.
  OdDbLayerTableRecordPtr loose = OdDbLayerTableRecord::newInstance();
  EXPECT_EQ(codeOf([&] { loose->setDescription(OdString(OD_T("x"))); }), eNoDatabase);
}

// ---------------------------------------------------------------------------------------------------
// Audits.

TEST_F(LayerTest, TableAuditCreatesOrMovesLayerZero) {
  // Layer "0" at item 3.
  addLayer("A");
  addLayer("B");
  OdDbLayerTableImpl* tableImpl = OdDbLayerTableImpl::getImpl(m_table);
  tableImpl->moveRecordToFront(tableImpl->idOfName(OdString(OD_T("B"))));
  addLayer("C");
  tableImpl->moveRecordToFront(tableImpl->idOfName(OdString(OD_T("C"))));
  // Guards the setup: if "0" were still in front, the audit would have nothing to report and the
  // test would prove nothing.
  ASSERT_NE(tableImpl->items()[0].id, m_zero->ownId());
  // Read before the audit, since the audit moves the record and its message quotes the index it
  // had at first.
  const int index = tableImpl->indexOfId(m_zero->ownId());
  {
    RecordingAudit audit(true);
    m_table->auditObject(&audit);
    ASSERT_EQ(audit.reports.size(), 1u);
    EXPECT_EQ(audit.reports[0], "Layer 0 has invalid index " + std::to_string(index) + " | Not 0 | Set to 0");
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), 1);
    EXPECT_EQ(tableImpl->items()[0].id, m_zero->ownId());
  }
  {
    // A second run over the repaired table must find nothing, which shows that the repair leads to
    // a state the audit itself accepts.
    RecordingAudit audit(true);
    m_table->auditObject(&audit);
    EXPECT_TRUE(audit.reports.empty());
  }
}

TEST_F(LayerTest, TableAuditCreatesAMissingLayerZero) {
  OdDbLayerTableImpl* tableImpl = OdDbLayerTableImpl::getImpl(m_table);
  // "0" renamed behind the table's back, as a damaged file may hold it.
  Impl::getImpl(m_zero)->storeName(OdString(OD_T("Z")));
  tableImpl->clearSortedFlag();
  RecordingAudit report(false);
  m_table->auditObject(&report);
  // Searches for the line instead of comparing the whole list, so other findings about the same
  // table do not matter. The text says "Created" even though this audit may not change anything,
  // as the next check shows.
  EXPECT_NE(std::find(report.reports.begin(), report.reports.end(), "Layer 0 missing | Invalid | Created"),
            report.reports.end());
  EXPECT_TRUE(tableImpl->idOfName(OdString(OD_T("0"))).isNull());

  RecordingAudit fix(true);
  m_table->auditObject(&fix);
  const OdDbObjectId created = tableImpl->idOfName(OdString(OD_T("0")));
  ASSERT_FALSE(created.isNull());
  // The new "0" is a record of its own. The renamed layer is not turned back, even though it is
  // the one the database still has stored as its layer "0".
  EXPECT_NE(created, m_zero->ownId());
}

TEST_F(LayerTest, RecordAuditChecksColourAndLinetype) {
  OdDbLayerTableRecordPtr layer = addLayer("Audited");
  // A layer cannot take its colour from a layer, so the audit replaces this with 7. The 192 in the
  // report is the method byte 0xC0 of the by layer colour.
  Impl::getImpl(layer)->m_color.setColorIndexValue(256);  // by layer: not a layer's colour
  layer->setLinetypeObjectId(m_dbImpl->m_byLayerLinetypeId);
  RecordingAudit audit(true);
  layer->auditObject(&audit);
  ASSERT_EQ(audit.reports.size(), 2u);
  // Only the beginning is compared, which leaves the rest of the message free to change.
  EXPECT_EQ(audit.reports[0].substr(0, std::string("Color method 192").size()), "Color method 192");
  EXPECT_EQ(audit.reports[1], "LineType Id (" + hexOf(m_dbImpl->m_byLayerLinetypeId) +
                                  ") | Invalid | Set to default LineType \"Continuous\"");
  EXPECT_EQ(audit.foundErrorTotal(), 2);
  EXPECT_EQ(audit.fixedErrorTotal(), 2);
  EXPECT_EQ(layer->color().colorIndexValue(), 7);
  EXPECT_EQ(layer->linetypeObjectId(), m_dbImpl->m_continuousLinetypeId);
}

// ---------------------------------------------------------------------------------------------------
// Saving to older versions and loading them back.

class LayerConversionTest : public LayerTest {
 protected:
  // The items of the layer's round-trip xrecord, one "code value" text each; empty without it.
  static std::vector<std::string> roundTripItems(const OdDbLayerTableRecord* layer) {
    std::vector<std::string> out;
    // A layer without an extension dictionary, or with one that has no such entry, gives an empty
    // list. The tests use that to see whether the conversion has removed its traces.
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(layer->extensionDictionaryId().fetchObject());
    if (dictionary.isNull()) return out;
    OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ACAD_XREC_ROUNDTRIP"))));
    if (xrecord.isNull()) return out;
    OdResBufPtr chain;
    xrecord->itemChain(chain);
    for (OdResBufPtr item = chain; item; item = item->next()) {
      std::string value;
      // An item has to be read with the getter that fits its group code. Codes not listed, such as
      // an object reference, come out as "?", so a test can see that they are there but not what
      // they hold.
      switch (item->typeCode()) {
        case 1:
        case 2:
        case 102: value = narrow(item->stringValue()); break;
        case 70: value = std::to_string(item->int16Value()); break;
        case 90: value = std::to_string(item->int32Value()); break;
        case 280: value = std::to_string(item->int8Value()); break;
        default: value = "?"; break;
      }
      out.push_back(std::to_string(item->typeCode()) + " " + value);
    }
    return out;
  }
  // The entry names are stored under group 102 and the value is the very next item. An empty
  // result stands both for a key that is not there and for one at the end with no value after it.
  static std::vector<std::string> entry(const std::vector<std::string>& items, const std::string& key) {
    auto at = std::find(items.begin(), items.end(), "102 " + key);
    if (at == items.end() || at + 1 == items.end()) return {};
    return {*at, *(at + 1)};
  }
  void putRoundTrip(OdDbLayerTableRecord* layer, const std::vector<OdResBufPtr>& items) {
    OdDbXrecordPtr xrecord = layer->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    OdResBufPtr head;
    OdResBufPtr last;
    for (const OdResBufPtr& item : items) {
      if (last)
        last->linkNext(item);
      else
        head = item;
      last = item;
    }
    xrecord->replaceItems(head, m_db);
  }
  static OdResBufPtr text(int code, const char16_t* value) { return OdResBuf::newWithString(code, OdString(value)); }
};

TEST_F(LayerConversionTest, RoundTripDataByVersionAndBack) {
  // The name makes the layer not plottable while the stored flag stays true. That is why the saved
  // PLOTBIT below is 0 although nobody cleared the flag.
  OdDbLayerTableRecordPtr layer = addLayer("defpoints");
  layer->setLineWeight(25);
  Impl* impl = Impl::getImpl(layer);
  impl->m_color.setRawValue(0xC2FF0000);
  impl->m_color.setNames(OdString(OD_T("Signal")), OdString());
  const OdDbObjectId material = addPlaceHolder();
  layer->setMaterialId(material);

  struct Case {
    int version;
    bool lineweight, plotBit, colour, material;
  };
  // What a version can hold itself need not be put aside. Version R14 lacks all four, R2000
  // already has lineweight and plottable flag, R2004 adds the true colour, and R2007 the material,
  // so nothing is left to store.
  const Case cases[] = {
      {OdDb::kDwgVersionR14, true, true, true, true},
      {OdDb::kDwgVersionR2000, false, false, true, true},
      {OdDb::kDwgVersionR2004, false, false, false, true},
      {OdDb::kDwgVersionR2007, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    impl->downgradeForSave(layer, 0, c.version);
    const std::vector<std::string> items = roundTripItems(layer);
    using Lines = std::vector<std::string>;
    // Lineweight 25 is stored as its index, 7, the same one that goes into the DWG flags. The pure
    // red 0xFF0000 is stored as colour index 1 next to its name.
    EXPECT_EQ(entry(items, "LINEWEIGHT"), (c.lineweight ? Lines{"102 LINEWEIGHT", "280 7"} : Lines{}));
    EXPECT_EQ(entry(items, "PLOTBIT"), (c.plotBit ? Lines{"102 PLOTBIT", "280 0"} : Lines{}));
    EXPECT_EQ(entry(items, "COLORACI"), (c.colour ? Lines{"102 COLORACI", "70 1"} : Lines{}));
    EXPECT_EQ(entry(items, "COLORNAME"), (c.colour ? Lines{"102 COLORNAME", "1 Signal"} : Lines{}));
    EXPECT_EQ(!entry(items, "MATERIAL").empty(), c.material);

    // What the older file held, then the load conversion takes the rest back.
    impl->m_lineweight = -3;
    impl->m_color.setColorIndexValue(1);
    impl->m_materialId = OdDbObjectId();
    impl->upgradeAfterLoad(layer, 0, c.version);
    EXPECT_EQ(layer->lineWeight(), c.lineweight ? 25 : -3);
    // With a stored plot bit of 0 the flag must now be false; without one it must still be true.
    // In both cases it is the opposite of plotBit. The next line sets it to true again for the
    // following version.
    EXPECT_FALSE(impl->m_plottable == c.plotBit);
    impl->m_plottable = true;
    if (c.colour) {
      EXPECT_EQ(layer->color().rawValue(), 0xC2FF0000u);
      EXPECT_EQ(narrow(layer->color().colorName()), "Signal");
    }
    EXPECT_EQ(impl->m_materialId, c.material ? material : OdDbObjectId());
    // Everything was taken back: no xrecord, no extension dictionary.
    EXPECT_TRUE(roundTripItems(layer).empty());
    EXPECT_TRUE(layer->extensionDictionaryId().isNull());

    // The same layer serves all versions, so what the load conversion did not bring back is set
    // again before the next round.
    layer->setLineWeight(25);
    impl->m_color.setRawValue(0xC2FF0000);
    impl->m_color.setNames(OdString(OD_T("Signal")), OdString());
    layer->setMaterialId(material);
    if (narrow(layer->recordName()) != "defpoints") layer->setRecordName(OdString(OD_T("defpoints")));
  }
}

TEST_F(LayerConversionTest, MalformedRoundTripEntryLosesItselfAndWhatFollows) {
  OdDbLayerTableRecordPtr layer = addLayer("Walls");
  // LINEWEIGHT needs a value under group 280 but has one under 70. The chain is cut at that entry,
  // and the PLOTBIT behind it goes too, although it is well formed. The unknown OTHER entry ahead
  // of it is left alone.
  putRoundTrip(layer, {text(102, u"OTHER"), text(1, u"kept"), text(102, u"LINEWEIGHT"), OdResBuf::newWithInt16(70, 5),
                       text(102, u"PLOTBIT"), OdResBuf::newWithInt8(280, 0)});
  Impl::getImpl(layer)->upgradeAfterLoad(layer, 0, OdDb::kDwgVersionR14);
  EXPECT_EQ(roundTripItems(layer), (std::vector<std::string>{"102 OTHER", "1 kept"}));
  EXPECT_EQ(layer->lineWeight(), -3);
  EXPECT_TRUE(Impl::getImpl(layer)->m_plottable);

  // A malformed first entry drops the whole chain.
  OdDbLayerTableRecordPtr other = addLayer("Other");
  // Here the bad entry is the first one, so there is nothing ahead of it to keep and OTHER is lost
  // with it.
  putRoundTrip(other, {text(102, u"PLOTBIT"), text(1, u"no"), text(102, u"OTHER"), text(1, u"gone")});
  Impl::getImpl(other)->upgradeAfterLoad(other, 0, OdDb::kDwgVersionR14);
  EXPECT_TRUE(roundTripItems(other).empty());
}

TEST_F(LayerConversionTest, HiddenAndSpecialLayerNames) {
  // "*" alone is erased for the older version.
  OdDbLayerTableRecordPtr star = addLayer("*");
  Impl::getImpl(star)->downgradeForSave(star, 0, OdDb::kDwgVersionR2004);
  EXPECT_TRUE(star->ownId().isErasedOrMissing());

  // A hidden layer loses its "*", made unique against the names taken.
  addLayer("ADSK_SYSTEM_LIGHTS");
  addLayer("ADSK_SYSTEM_LIGHTS1");
  // The star at the front is what makes the layer hidden. Without it the name is taken, and so is
  // the one with 1 added, so the first free name ends in 2.
  OdDbLayerTableRecordPtr lights = addLayer("*ADSK_SYSTEM_LIGHTS");
  EXPECT_TRUE(lights->isHidden());
  Impl::getImpl(lights)->downgradeForSave(lights, 1, OdDb::kDwgVersionR2004);
  EXPECT_EQ(narrow(lights->recordName()), "ADSK_SYSTEM_LIGHTS2");
  EXPECT_TRUE(lights->isFrozen());
  EXPECT_TRUE(lights->isLocked());
  OdResBufPtr description = lights->xDataFor(OdString(OD_T("AcAecLayerStandard")));
  // The description is the third item, after the application name and the empty first string, so
  // both links are checked before they are followed.
  ASSERT_TRUE(description && description->next() && description->next()->next());
  EXPECT_EQ(narrow(description->next()->next()->stringValue()), "Special layer for Autodesk lights, do not use");

  // Newer versions keep hidden names.
  OdDbLayerTableRecordPtr hidden = addLayer("*Kept");
  Impl::getImpl(hidden)->downgradeForSave(hidden, 0, OdDb::kDwgVersionR2007);
  EXPECT_EQ(narrow(hidden->recordName()), "*Kept");

  // Loading turns the special names back.
  OdDbLayerTableRecordPtr loaded =
      OdDbLayerTableRecordPtr(m_table->openRecord(OdString(OD_T("ADSK_SYSTEM_LIGHTS")), OdDb::kForWrite));
  ASSERT_FALSE(loaded.isNull());
  loaded->setIsFrozen(true);
  loaded->setIsLocked(true);
  loaded->setDescription(OdString(OD_T("old")));
  Impl::getImpl(loaded)->upgradeAfterLoad(loaded, 0, OdDb::kDwgVersionR2004);
  EXPECT_EQ(narrow(loaded->recordName()), "*ADSK_SYSTEM_LIGHTS");
  EXPECT_FALSE(loaded->isFrozen());
  EXPECT_FALSE(loaded->isLocked());
  // The description is emptied, not removed: the application name and both strings are still in
  // the chain, which is why the two links can be followed.
  EXPECT_EQ(narrow(loaded->xDataFor(OdString(OD_T("AcAecLayerStandard")))->next()->next()->stringValue()), "");

  // A target name already taken leaves the old name.
  OdDbLayerTableRecordPtr constraints = addLayer("*ADSK_CONSTRAINTS");
  OdDbLayerTableRecordPtr dynamic = addLayer("*LayerNameForDynamicConstraint");
  Impl::getImpl(dynamic)->upgradeAfterLoad(dynamic, 0, OdDb::kDwgVersionR2004);
  EXPECT_EQ(narrow(dynamic->recordName()), "*LayerNameForDynamicConstraint");
}

// ---------------------------------------------------------------------------------------------------
// Linetype by name.

TEST_F(LayerTest, LinetypeNamesResolveThroughTheTable) {
  OdDbLayerTableRecordPtr layer = addLayer("Walls");
  // DXF without the linetype table: the name has no effect and the default stands.
  const OdDbObjectId table = m_dbImpl->m_linetypeTableId;
  m_dbImpl->m_linetypeTableId = OdDbObjectId();
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->setDatabase(m_db);
  layer->setLinetypeObjectId(m_dashed);
  layer->writeDxfFields(filer);
  filer->rewind();
  OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_table->ownId());
  ASSERT_EQ(copy->readDxfFields(filer), eOk);
  // The getter answers with Continuous when the stored id is null. The later checks read
  // m_linetypeId directly for that reason, since the getter would hide a null behind the default.
  EXPECT_EQ(copy->linetypeObjectId(), m_dbImpl->m_continuousLinetypeId);
  // R12 DXF cannot do without it.
  EXPECT_NE(codeOf([&] { findLinetypeIdByName(OdString(OD_T("DASHED")), m_db); }), eOk);
  m_dbImpl->m_linetypeTableId = table;

  // The deferred fix-up of a DXF load finds the name later; an unknown name gives the null id.
  makeLinetypeDxfLoadResolver(copy->ownId(), OdString(OD_T("dashed")))->applyFix();
  EXPECT_EQ(Impl::getImpl(copy)->m_linetypeId, m_dashed);
  makeLinetypeDxfLoadResolver(copy->ownId(), OdString(OD_T("Nothing")))->applyFix();
  EXPECT_TRUE(Impl::getImpl(copy)->m_linetypeId.isNull());
  // A layer that is gone is left alone.
  OdDbLayerTableRecordPtr gone = addLayer("Gone");
  gone->setLinetypeObjectId(m_dashed);
  // The resolver holds an id, and the layer may be erased between the load and the fix-up.
  // Continuous exists in the table, so only the erased state can explain that the linetype stays
  // DASHED.
  ASSERT_EQ(gone->setErasedState(true), eOk);
  makeLinetypeDxfLoadResolver(gone->ownId(), OdString(OD_T("Continuous")))->applyFix();
  EXPECT_EQ(Impl::getImpl(gone)->m_linetypeId, m_dashed);
}

// ---------------------------------------------------------------------------------------------------
// Plot styles.

TEST_F(LayerTest, PlotStyleNamesByColourOrByEntry) {
  OdDbLayerTableRecordPtr layer = addLayer("Walls");
  // Colour-dependent plot styles: the name follows the colour index.
  m_dbImpl->header().PSTYLEMODE = 1;
  struct Case {
    OdInt16 index;
    const char* name;
  };
  // Index 0 and 256 are the two ends with names of their own; those between them give "Color_" and
  // the number. In this mode the name cannot be chosen, so setting one is refused.
  const Case cases[] = {{0, "ByBlock"}, {256, "ByLayer"}, {5, "Color_5"}, {255, "Color_255"}};
  for (const Case& c : cases) {
    Impl::getImpl(layer)->m_color.setColorIndexValue(c.index);
    EXPECT_EQ(narrow(layer->plotStyleName()), c.name);
  }
  EXPECT_EQ(layer->setPlotStyleName(OdString(OD_T("Thin"))), ePlotStyleIsInColorDependentMode);

  // Named plot styles without the dictionary.
  m_dbImpl->header().PSTYLEMODE = 0;
  // Reading the name still works without a dictionary and gives "Normal", while setting one fails,
  // because there is nowhere to put the entry.
  EXPECT_EQ(narrow(layer->plotStyleName()), "Normal");
  EXPECT_EQ(layer->setPlotStyleName(OdString(OD_T("Thin"))), eInvalidDrawing);

  // With it: the default entry stands for a null reference; a new name gets a placeholder entry.
  OdDbDictionaryWithDefaultPtr styles = OdDbDictionaryWithDefault::newInstance();
  m_dbImpl->m_plotStyleNameDictionaryId = m_db->addObjectToDatabase(styles, m_db->ownId());
  const OdDbObjectId normal =
      styles->putEntry(OdString(OD_T("Normal")), OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()));
  // The default has to be set before the name is asked for, since a layer with a null plot style
  // reference is answered with this entry.
  styles->setDefaultId(normal);
  EXPECT_EQ(narrow(layer->plotStyleName()), "Normal");
  // The code eKeyNotFound does not mean failure here. The name was new, so a placeholder entry was
  // made and the layer now refers to it, as the next two checks show; eOk is returned when the
  // entry was there already.
  EXPECT_EQ(layer->setPlotStyleName(OdString(OD_T("Thin"))), eKeyNotFound);
  EXPECT_EQ(narrow(layer->plotStyleName()), "Thin");
  EXPECT_TRUE(styles->hasName(OdString(OD_T("Thin"))));
  EXPECT_EQ(layer->setPlotStyleName(OdString(OD_T("Normal"))), eOk);
  // A null viewport has no override, so this returns the layer's own reference: the id of the
  // "Normal" entry set in the line above.
  EXPECT_EQ(layer->plotStyleForViewport(OdDbObjectId()), normal);

  // A loose record has no database to ask.
  OdDbLayerTableRecordPtr loose = OdDbLayerTableRecord::newInstance();
  EXPECT_EQ(narrow(loose->plotStyleName()), "");
  EXPECT_EQ(loose->setPlotStyleName(OdString(OD_T("Thin"))), eNoDatabase);

  // The table audit gives a new layer "0" the default plot style.
  Impl::getImpl(m_zero)->storeName(OdString(OD_T("Z")));
  OdDbLayerTableImpl::getImpl(m_table)->clearSortedFlag();
  RecordingAudit audit(true);
  m_table->auditObject(&audit);
  OdDbLayerTableRecordPtr created(m_table->openRecord(OdString(OD_T("0"))));
  ASSERT_FALSE(created.isNull());
  EXPECT_EQ(Impl::getImpl(created)->m_plotStyleId, normal);
}

TEST_F(LayerConversionTest, ExemptionFromStandardsIsDroppedForOldDxf) {
  const OdString app(OD_T("ACAD_EXEMPT_FROM_CAD_STANDARDS"));
  struct Case {
    int format;
    int version;
    bool kept;
  };
  // Format 1 is DXF and 0 is DWG. Only DXF together with a version before R2000 drops the data;
  // either condition alone keeps it.
  const Case cases[] = {
      {1, OdDb::kDwgVersionR14, false}, {1, OdDb::kDwgVersionR2000, true}, {0, OdDb::kDwgVersionR14, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    OdDbLayerTableRecordPtr layer = addLayer(('E' + std::to_string(n++)).c_str());
    OdResBufPtr data = OdResBuf::newWithString(1001, app);
    data->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("reason"))));
    layer->replaceXData(data);
    Impl::getImpl(layer)->downgradeForSave(layer, c.format, c.version);
    OdResBufPtr after = layer->xDataFor(app);
    // Data counts as kept only when something follows the application name. A lone name with no
    // reason after it is treated like no data.
    EXPECT_EQ(after && after->next(), c.kept);
  }
}

TEST_F(LayerConversionTest, AnnotationScaleLayerStandsForAnotherAndReadsAsErased) {
  OdDbLayerTableRecordPtr original = addLayer("Original");
  OdDbLayerTableRecordPtr scaled = addLayer("Original_1to2");
  const OdDbObjectId scale = addPlaceHolder();
  // The record holds a 70 value and two references under group 340: the scale first, then the
  // layer this one stands for. Both have the same group code, so only their order tells them
  // apart.
  OdDbXrecordPtr info = scaled->namedXrecordInExtensionDictionary(OdString(OD_T("ASDK_XREC_ANNO_SCALE_INFO")));
  OdResBufPtr items = OdResBuf::newWithInt16(70, 1);
  items->linkNext(OdResBuf::newWithObjectId(340, scale))->linkNext(OdResBuf::newWithObjectId(340, original->ownId()));
  info->replaceItems(items, m_db);
  info = nullptr;
  m_dbImpl->header().CLAYER = scaled->ownId();
  // The id is taken now because the conversion erases the record, and the check below needs it
  // afterwards.
  const OdDbObjectId scaledId = scaled->ownId();

  Impl::getImpl(scaled)->upgradeAfterLoad(scaled, 0, OdDb::kDwgVersionR2004);
  // The current layer has to move to "Original" as part of the conversion. A layer that is still
  // current refuses to be erased, so the scaled one could not go otherwise.
  EXPECT_EQ(m_dbImpl->header().CLAYER, original->ownId());
  EXPECT_TRUE(scaledId.isErasedOrMissing());

  // Without the xrecord nothing changes.
  OdDbLayerTableRecordPtr plain = addLayer("Plain");
  m_dbImpl->header().CLAYER = plain->ownId();
  Impl::getImpl(plain)->upgradeAfterLoad(plain, 0, OdDb::kDwgVersionR2004);
  EXPECT_EQ(m_dbImpl->header().CLAYER, plain->ownId());
  EXPECT_FALSE(plain->ownId().isErasedOrMissing());
}

}  // namespace database_layer_test
