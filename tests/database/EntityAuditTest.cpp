// The entity audit on entities damaged one reference or value at a time: the finding's texts, the
// repair and its count when fixing, and only the count without fixing.

#include <functional>

#include "BlockRecordTestSupport.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/color/OdCmColor.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"

namespace database_entity_audit_test {

using blocktest::Finding;
using blocktest::KeepingAuditInfo;
using entitytest::PlainEntity;

namespace {

// Gives an id as the findings' value texts show it, the text from hex in parentheses, so that an
// expected text can be put together as "Layer Id " + handleText(id).
std::string handleText(const OdDbObjectId& id) { return '(' + entitytest::hex(id) + ")"; }

}  // namespace

// Audits one entity at a time by its id. A test changes fields through implOf while the entity is
// closed, then audit opens the entity itself for writing.
class EntityAuditTest : public BlockRecordFixture {
 protected:
  // Runs auditObject with an info of its own, so totals and findings belong to this one call. The
  // opened entity is a temporary, released at the end of its statement before the totals are read.
  // A null found or fixed is skipped.
  std::vector<Finding> audit(const OdDbObjectId& id, bool fix, int* found = nullptr, int* fixed = nullptr) {
    KeepingAuditInfo info(fix);
    open(id, OdDb::kForWrite)->auditObject(&info);
    if (found) *found = info.foundErrorTotal();
    if (fixed) *fixed = info.fixedErrorTotal();
    return info.findings;
  }
  // NOLINTNEXTLINE(rastova-dangling-temporary): the database keeps the entity; cases damage it closed.
  OdDbEntityImpl* implOf(const OdDbObjectId& id) { return OdDbEntityImpl::getImpl(open(id, OdDb::kForRead).get()); }
  OdDbDatabaseImpl* db() { return m_db->impl(); }
};

// Declared ahead because the function types in EntityDamage name the class, while the class itself
// follows later.
class EntityAuditCases;

// One row of the damage table. The functions get the fixture passed in because the ids they set
// and compare belong to the database of the running test; findings is a function and not a stored
// list for the same reason.
struct EntityDamage {
  const char* name;
  std::function<void(EntityAuditCases*, OdDbEntityImpl*)> damage;
  // The findings' three texts, in order ({value, validation, repair}); an id text is filled in.
  std::function<std::vector<std::vector<std::string>>(EntityAuditCases*)> findings;
  // Has to be false for the damaged entity and true for the repaired one, since the test compares
  // it with the fix flag in both passes.
  std::function<bool(EntityAuditCases*, OdDbEntityImpl*)> repaired;
};

// db() is protected in the base class, and the lambdas of the table reach the fixture through a
// plain EntityAuditCases pointer, which gives no access to protected members. The public dbImpl()
// opens that way.
class EntityAuditCases : public EntityAuditTest {
 public:
  OdDbDatabaseImpl* dbImpl() { return db(); }
};

TEST_F(EntityAuditCases, EachDamageIsReportedAndRepairedOnlyWhenFixing) {
  using Self = EntityAuditCases;
  const std::vector<EntityDamage> cases = {
      {"NegativeLinetypeScale", [](Self*, OdDbEntityImpl* e) { e->m_linetypeScale = -2.0; },
       [](Self*) {
         return std::vector<std::vector<std::string>>{{"LinetypeScale - -2", "Not >0", "Set to 1"}};
       },
       [](Self*, OdDbEntityImpl* e) { return e->m_linetypeScale == 1.0; }},
      {"ZeroLinetypeScale", [](Self*, OdDbEntityImpl* e) { e->m_linetypeScale = 0.0; },
       [](Self*) {
         return std::vector<std::vector<std::string>>{{"LinetypeScale - 0", "Not >0", "Set to 1"}};
       },
       [](Self*, OdDbEntityImpl* e) { return e->m_linetypeScale == 1.0; }},
      {"IndexedColourOutOfRange", [](Self*, OdDbEntityImpl* e) { e->m_color = OdCmRawColor(0xC3000101u); },
       [](Self*) {
         // The low digits 0x101 are 257, one above 256, the highest index that passes. This damage
         // yields two findings, the index and then the colour value with empty validation and
         // repair texts, yet it counts as a single error.
         return std::vector<std::vector<std::string>>{
             {"Color index 257", "Not 1..255, ByBlock, or ByLayer", "Set to ByLayer"}, {"Color value", "", ""}};
       },
       [](Self*, OdDbEntityImpl* e) { return e->m_color.colorMethod() == OdCmRawColor::kByLayer; }},
      {"LinetypeThatIsNoLinetype", [](Self* t, OdDbEntityImpl* e) { e->m_linetypeId = t->dbImpl()->m_layerZeroId; },
       [](Self* t) {
         // The id put in leads to a real record of the wrong kind, a layer where a linetype
         // belongs. The audit therefore has to check what the id refers to, not merely that it
         // refers to something.
         return std::vector<std::vector<std::string>>{{"LineType Id " + handleText(t->dbImpl()->m_layerZeroId),
                                                       "Invalid", "Set to default LineType \"ByLayer\""}};
       },
       [](Self* t, OdDbEntityImpl* e) { return e->m_linetypeId == t->dbImpl()->m_byLayerLinetypeId; }},
      {"LayerThatIsNoLayer", [](Self* t, OdDbEntityImpl* e) { e->m_layerId = t->dbImpl()->m_byLayerLinetypeId; },
       [](Self* t) {
         return std::vector<std::vector<std::string>>{
             {"Layer Id " + handleText(t->dbImpl()->m_byLayerLinetypeId), "Invalid", "Set to default Layer \"0\""}};
       },
       [](Self* t, OdDbEntityImpl* e) { return e->m_layerId == t->dbImpl()->m_layerZeroId; }},
      {"PlotStyleOutsideTheNameDictionary",
       [](Self* t, OdDbEntityImpl* e) {
         // The kind is set together with the id, so that the entity claims a plot style by id. The
         // repair is judged by the kind, which goes back to by-layer.
         e->m_plotStyleKind = OdDbEntityImpl::kPlotStyleById;
         e->m_plotStyleId = t->dbImpl()->m_layerZeroId;
       },
       [](Self* t) {
         return std::vector<std::vector<std::string>>{
             {"PlotStyleName Id " + handleText(t->dbImpl()->m_layerZeroId), "Invalid", "Set to ByLayer"}};
       },
       [](Self*, OdDbEntityImpl* e) { return e->m_plotStyleKind == OdDbEntityImpl::kPlotStyleByLayer; }},
      {"MaterialThatIsNoMaterial",
       [](Self* t, OdDbEntityImpl* e) {
         e->m_materialId = t->dbImpl()->m_layerZeroId;
         // The kind must leave 0 as well: the repaired check looks for 0, and an entity still at 0
         // would pass for repaired in the checking pass.
         e->setMaterialKind(3);
       },
       [](Self* t) {
         return std::vector<std::vector<std::string>>{
             {"Material Id " + handleText(t->dbImpl()->m_layerZeroId), "Invalid", "Set to ByLayer"}};
       },
       [](Self*, OdDbEntityImpl* e) { return e->materialKind() == 0; }},
  };
  for (const EntityDamage& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(fix ? "fixing" : "checking");
      // Each pass gets a new entity, so nothing done in the checking pass carries over into the
      // fixing one.
      const OdDbObjectId id = addEntity()->ownId();
      c.damage(this, implOf(id));
      int found = 0, fixed = 0;
      const std::vector<Finding> findings = audit(id, fix, &found, &fixed);
      const std::vector<std::vector<std::string>> expected = c.findings(this);
      // Stops the test on a mismatch, because the loop below indexes findings by the size of
      // expected.
      ASSERT_EQ(findings.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(findings[i].object, id);
        EXPECT_EQ(findings[i].value, expected[i][0]);
        EXPECT_EQ(findings[i].validation, expected[i][1]);
        EXPECT_EQ(findings[i].repair, expected[i][2]);
      }
      // The error total does not follow the number of findings: the colour row has two findings
      // and still expects 1 here.
      EXPECT_EQ(found, 1);
      EXPECT_EQ(fixed, fix ? 1 : 0);
      // Checks both directions at once: fixing must repair the field, and checking must leave the
      // damage in place.
      EXPECT_EQ(c.repaired(this, implOf(id)), fix);
      // A second audit, without fixing, is clean after a repair and reports again after a mere
      // check. This also shows that the repaired value is one the audit itself accepts.
      EXPECT_EQ(audit(id, false).empty(), fix);
    }
  }
}

TEST_F(EntityAuditTest, SoundEntityAndHarmlessValuesHaveNoFindings) {
  const OdDbObjectId id = addEntity()->ownId();
  // Audited with fixing on, so that a needless repair would have its chance to change the entity.
  EXPECT_TRUE(audit(id, true).empty());
  OdDbEntityImpl* impl = implOf(id);
  impl->m_linetypeScale = 0.5;
  // Index 7 lies within 1..255, so unlike 257 in the table it gives no finding.
  impl->m_color = OdCmRawColor(0xC3000007u);
  impl->m_lineweight = 12345;  // lineweight and visibility are not checked
  impl->m_displayFlags |= OdDbEntityImpl::kInvisible;
  EXPECT_TRUE(audit(id, true).empty());
  EXPECT_EQ(implOf(id)->m_linetypeScale, 0.5);
}

TEST_F(EntityAuditTest, SeveralDamagesAreCountedTogether) {
  const OdDbObjectId id = addEntity()->ownId();
  OdDbEntityImpl* impl = implOf(id);
  impl->m_linetypeScale = -1.0;
  impl->m_layerId = db()->m_byLayerLinetypeId;
  int found = 0, fixed = 0;
  // Scale and layer are independent damages: the first does not end the audit, and each adds one
  // finding, one found error and one fixed error.
  EXPECT_EQ(audit(id, true, &found, &fixed).size(), 2u);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(fixed, 2);
}

// Calls the colour checks directly, without a database or an entity; the null last argument leaves
// them no host services.
TEST(EntityColourAudit, IndexChecksCountAndRepairOnlyWhenFixing) {
  struct Case {
    OdInt16 index;
    bool passes;
  };
  // The cases sit on the edges of the accepted range: 0 and 256 still pass, -1 and 257 are the
  // nearest values that fail.
  const Case cases[] = {{0, true}, {7, true}, {256, true}, {257, false}, {-1, false}, {1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    for (const bool fix : {false, true}) {
      KeepingAuditInfo info(fix);
      // A copy, because auditColorIndex changes its argument when it repairs. For 257 the checking
      // pass finds 1, fixes 0 and leaves 257; the fixing pass finds 1, fixes 1 and leaves 256.
      OdInt16 index = c.index;
      EXPECT_EQ(auditColorIndex(index, &info, nullptr), c.passes);
      EXPECT_EQ(info.foundErrorTotal(), c.passes ? 0 : 1);
      EXPECT_EQ(info.fixedErrorTotal(), c.passes || !fix ? 0 : 1);
      EXPECT_EQ(index, c.passes || !fix ? c.index : 256);
      EXPECT_TRUE(info.findings.empty());  // nothing to format the texts without host services
    }
  }
  KeepingAuditInfo fixing(true);
  // One info serves both colours, so the total of 0 at the end covers the true colour and the
  // indexed one together.
  OdCmColor trueColour;
  trueColour.setRawValue(0xC2102030u);
  EXPECT_TRUE(auditCmColor(trueColour, &fixing, nullptr));
  OdCmColor indexed;
  indexed.setRawValue(0xC3000007u);
  EXPECT_TRUE(auditCmColor(indexed, &fixing, nullptr));
  EXPECT_EQ(indexed.rawValue(), 0xC3000007u);
  EXPECT_EQ(fixing.foundErrorTotal(), 0);
}

TEST_F(EntityAuditTest, AnEntityWithoutStoreIsNotAnnotativeAndHasNoScaleData) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdDbEntityImpl* impl = entity->impl();
  EXPECT_EQ(impl->contextDataStore(), nullptr);
  EXPECT_FALSE(impl->isAnnotativeImpl());
  EXPECT_TRUE(OdDbContextDataStore::currentScaleData(impl, entity.get()).isNull());

  // Gives the entity its first store, which is empty; before this call contextDataStore() is null.
  impl->resetScaleMap();
  ASSERT_NE(impl->contextDataStore(), nullptr);
  EXPECT_EQ(impl->attachedDataHolder(), impl->contextDataStore());
  EXPECT_FALSE(impl->isAnnotativeImpl());  // empty store
  OdDbObjectContextDataPtr record = OdDbObjectContextData::createObject();
  record->setContext(OdDbAnnotationScale::createScale(OdString(OD_T("1:50"))).get());
  // data points to the same object as record, so the default flag set on record further down is
  // seen through the store.
  OdRxObjectPtr data(record.get());
  impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), data.get());
  // Another scale is current: only data flagged default answer for it.
  EXPECT_TRUE(OdDbContextDataStore::currentScaleData(impl, entity.get()).isNull());
  record->setDefaultFlag(true);
  EXPECT_EQ(OdDbContextDataStore::currentScaleData(impl, entity.get()).get(), data.get());
  // Scales alone are not enough: the annotative extended data must say so.
  EXPECT_FALSE(impl->isAnnotativeImpl());
  writeDecompositionMarker(entity.get(), OdString(OD_T("AcadAnnotative")));
  EXPECT_TRUE(impl->isAnnotativeImpl());
  impl->resetScaleMap();  // a new empty store in place of the old
  EXPECT_FALSE(impl->isAnnotativeImpl());
}

TEST_F(EntityAuditTest, ScaleInformationOfADecompositionLayer) {
  const OdDbObjectId scale = m_db->idOfNamedObjectsDictionary();  // any object stands for the scale here
  const OdDbObjectId home = db()->m_layerZeroId;
  // Writes the information as a chain of items: 70 with 1, one 340 per reference, 70 with -1. For
  // {scale, home} that is 70, 340, 340, 70; for an empty list just the two 70 items.
  auto giveInfo = [this](const OdDbObjectId& id, const std::vector<OdDbObjectId>& references) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbXrecordPtr xrecord = object->namedXrecordInExtensionDictionary(OdString(OD_T("ASDK_XREC_ANNO_SCALE_INFO")));
    OdResBufPtr head = OdResBuf::newWithInt16(70, 1);
    // head stays at the first item for replaceItems, while tail moves along with each link.
    OdResBufPtr tail = head;
    for (const OdDbObjectId& reference : references)
      tail = tail->linkNext(OdResBuf::newWithObjectId(340, reference).get());
    tail->linkNext(OdResBuf::newWithInt16(70, -1).get());
    xrecord->replaceItems(head.get(), m_db.get());
  };
  const OdDbObjectId plain = addEntity()->ownId();
  // Starts with a real id, so that the null seen afterwards proves the reader clears it when there
  // is no information.
  OdDbObjectId homeOut = scale;
  EXPECT_TRUE(readAnnoScaleInfo(plain, &homeOut).isNull());
  EXPECT_TRUE(homeOut.isNull());

  const OdDbObjectId marked = addEntity()->ownId();
  giveInfo(marked, {scale, home});
  // The first reference comes back as the result and the second through homeOut.
  EXPECT_EQ(readAnnoScaleInfo(marked, &homeOut), scale);
  EXPECT_EQ(homeOut, home);
  EXPECT_EQ(readAnnoScaleInfo(marked), scale);

  // Information that names no scale: the object comes back from being erased.
  m_db->finishUndoStep();
  const OdDbObjectId empty = addEntity()->ownId();
  giveInfo(empty, {});
  ASSERT_EQ(open(empty)->setErasedState(true), eOk);
  EXPECT_TRUE(readAnnoScaleInfo(empty).isNull());
  EXPECT_FALSE(empty.isErasedOrMissing());
}

}  // namespace database_entity_audit_test
