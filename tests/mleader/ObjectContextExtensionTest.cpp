// The object context extensions the classes carry: which extension each kind finds, what the
// default one answers, and the common operations with the forms of MTexts, dimensions and hatches.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "database/annotation/OdDbObjectContext.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "hatch/OdDbHatch.h"
#include "hatch/OdDbHatchContextData.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "text/entities/OdDbTextContextData.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextContextData.h"

namespace mleader_object_context_extension_test {

namespace {

// Both the collection name the extensions are asked about and the key of the dictionary that
// recordsOf() opens last.
const OdString kScales(OD_T("ACDB_ANNOTATIONSCALES"));

// A context of a collection no kind keeps records of.
class OtherContext : public OdDbObjectContext {
 public:
  OdString contextName() const override { return OdString(OD_T("other")); }
  // Answers eOk but keeps nothing: contextName() stays "other".
  OdResult assignContextName(const OdString&) override { return eOk; }
  OdDbObjectId contextId() const override { return OdDbObjectId(); }
  OdString nameOfCollection() const override { return OdString(OD_T("OTHER_COLLECTION")); }
};

// Gives the tests a drawing in m_db, scales from its scale list, a way to make an entity resident,
// and a look at the dictionaries where a resident entity's records are filed.
class ObjectContextExtensionTest : public NewDatabaseFixture {
 protected:
  // The drawing's scale of that name ("1:n": one paper unit for n drawing units).
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    // An entry already in the list is used as it is, and drawingUnits is then ignored. The name
    // and the units must therefore agree in each call, as in "1:2" with 2.0.
    const OdDbObjectId existing = odDbScaleListEntryNamed(m_db.get(), OdString(name));
    if (!existing.isNull()) return odDbAnnotationScaleOf(existing);
    // Opened for write because the new scale is put into it below.
    OdDbDictionaryPtr list =
        OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
    OdDbScalePtr object = OdDbScale::newInstance();
    object->setScaleName(OdString(name));
    // One paper unit for drawingUnits drawing units: with 2.0 the scale is 1:2 and its ratio 0.5.
    object->setPaperUnits(1.0);
    object->setDrawingUnits(drawingUnits);
    return odDbAnnotationScaleOf(list->putEntry(OdString(name), object.get()));
  }
  void addToSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(entity);
  }
  // The records of the scales below "AcDbContextDataManager" in the entity's extension dictionary.
  static OdDbDictionaryPtr recordsOf(const OdDbEntity* entity) {
    // A null id gives a null pointer without a fetch, so a missing entry ends the walk quietly.
    const auto open = [](const OdDbObjectId& id) {
      return id.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(id.fetchObject(OdDb::kForRead).get());
    };
    OdDbDictionaryPtr extension = open(entity->extensionDictionaryId());
    // Without an extension dictionary there is nothing to look up in; the same check follows for
    // the manager one level down. A null result therefore means that some level of the path is
    // missing.
    if (extension.isNull()) return OdDbDictionaryPtr();
    OdDbDictionaryPtr manager = open(extension->entryId(OdString(kContextDataManagerEntry)));
    return manager.isNull() ? OdDbDictionaryPtr() : open(manager->entryId(kScales));
  }
  static OdDbObjectContextPEPtr extensionOf(const OdDbObject* object) {
    OdDbObjectContextPEPtr found = OdDbObjectContexts::annotativeFor(object);
    // A fatal assertion can't stand in a function that returns a value, so a missing extension is
    // just recorded here. Callers assert on the result again before they use it.
    EXPECT_FALSE(found.isNull());
    return found;
  }
};

TEST_F(ObjectContextExtensionTest, EachKindFindsTheExtensionOfItsClass) {
  // One row per class: the class and the name of the extension an object of it must find.
  struct Row {
    OdRxClass* kind;
    const char* extension;
  };
  const Row rows[] = {
      {OdDbMText::desc(), "OdDbObjectContextMTextPE"},
      {OdDbText::desc(), "OdDbObjectContextTextPE"},
      {OdDbAttributeDefinition::desc(), "OdDbObjectContextTextPE"},
      {OdDbAttribute::desc(), "OdDbObjectContextAttributePE"},
      {OdDbHatch::desc(), "OdDbObjectContextHatchPE"},
      {OdDbLeader::desc(), "OdDbObjectContextLeaderPE"},
      {OdDbMLeader::desc(), "OdDbObjectContextMLeaderPE"},
      {OdDbFcf::desc(), "OdDbObjectContextFcfPE"},
      {OdDbBlockReference::desc(), "OdDbObjectContextBlkRefPE"},
      {OdDbAlignedDimension::desc(), "OdDbObjectContextAlDimPE"},
      {OdDbRotatedDimension::desc(), "OdDbObjectContextAlDimPE"},
      {OdDb2LineAngularDimension::desc(), "OdDbObjectContextAngDimPE"},
      {OdDb3PointAngularDimension::desc(), "OdDbObjectContextAngDimPE"},
      {OdDbArcDimension::desc(), "OdDbObjectContextAngDimPE"},
      {OdDbDiametricDimension::desc(), "OdDbObjectContextDmDimPE"},
      {OdDbOrdinateDimension::desc(), "OdDbObjectContextOrdDimPE"},
      {OdDbRadialDimension::desc(), "OdDbObjectContextRaDimPE"},
      {OdDbRadialDimensionLarge::desc(), "OdDbObjectContextRaDimLrgPE"},
      {OdDbLine::desc(), "OdDbObjectContextDefaultPE"},
      {OdDbLayerTableRecord::desc(), "OdDbObjectContextDefaultPE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.extension);
    ASSERT_NE(row.kind, nullptr);
    // queryFor() takes an object, not a class, so one is made of each kind. It stays outside the
    // drawing: the search depends on the class.
    const OdRxObjectPtr object = row.kind->createInstance();
    const OdDbObjectContextInterfacePtr found = OdDbObjectContextInterface::queryFor(object.get());
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found->classDescriptor()->className(), OdString(row.extension));
  }
  // Texts and attribute definitions share one object; the two aligned kinds have one each.
  const auto extensionOfKind = [](OdRxClass* kind) { return kind->extensionFor(OdDbObjectContextInterface::desc()); };
  EXPECT_EQ(extensionOfKind(OdDbText::desc()).get(), extensionOfKind(OdDbAttributeDefinition::desc()).get());
  // The table above gives both of these the same extension class; here the objects must still be
  // two.
  EXPECT_NE(extensionOfKind(OdDbAlignedDimension::desc()).get(), extensionOfKind(OdDbRotatedDimension::desc()).get());

  // The class tree, and which classes make their objects.
  struct Node {
    const char* name;
    const char* parent;
    bool makes;
  };
  const Node tree[] = {
      {"OdDbObjectContextInterface", "OdRxObject", false},
      {"OdDbObjectContextDefaultPE", "OdDbObjectContextInterface", true},
      {"OdDbObjectContextPE", "OdDbObjectContextInterface", false},
      {"OdDbObjectContextHatchPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextMTextPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextTextPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextLeaderPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextMLeaderPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextFcfPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextBlkRefPE", "OdDbObjectContextPE", true},
      {"OdDbObjectContextDimPE", "OdDbObjectContextPE", false},
      {"OdDbObjectContextAlDimPE", "OdDbObjectContextDimPE", true},
      {"OdDbObjectContextAngDimPE", "OdDbObjectContextDimPE", true},
      {"OdDbObjectContextDmDimPE", "OdDbObjectContextDimPE", true},
      {"OdDbObjectContextOrdDimPE", "OdDbObjectContextDimPE", true},
      {"OdDbObjectContextRaDimPE", "OdDbObjectContextDimPE", true},
      {"OdDbObjectContextRaDimLrgPE", "OdDbObjectContextRaDimPE", true},
      {"OdDbObjectContextAttributePE", "OdDbObjectContextTextPE", true},
  };
  // A class without a creation function refuses to make an object.
  const auto makes = [](const OdRxClass* cls) {
    // A thrown OdError and a null result both count as not making one. Any other exception still
    // fails the test.
    try {
      return !cls->createInstance().isNull();
    } catch (const OdError&) {
      return false;
    }
  };
  for (const Node& node : tree) {
    SCOPED_TRACE(node.name);
    // The class is looked up by its registered name, so this checks the registration as well as
    // the tree. A name without a class stops the test before parentClass() is called.
    const OdSmartPtr<OdRxClass> cls =
        OdSmartPtr<OdRxClass>::cast(classDictionary()->itemByKey(OdString(node.name)).get());
    ASSERT_FALSE(cls.isNull());
    ASSERT_NE(cls->parentClass(), nullptr);
    EXPECT_EQ(cls->parentClass()->className(), OdString(node.parent));
    EXPECT_EQ(makes(cls.get()), node.makes);
  }
}

// A line gets the default extension. queryFor() hands it out, while annotativeFor() answers null
// for the same line, which is how a caller tells an annotative kind from the rest.
TEST_F(ObjectContextExtensionTest, TheDefaultExtensionSupportsNothing) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0);
  OdDbLinePtr line = OdDbLine::createObject();
  // The line is made resident first, so the refusals below can't come from its being outside a
  // drawing.
  addToSpace(line.get());
  const OdDbObjectContextInterfacePtr found = OdDbObjectContextInterface::queryFor(line.get());
  ASSERT_FALSE(found.isNull());
  EXPECT_FALSE(found->supportsCollection(line.get(), kScales));
  EXPECT_FALSE(found->hasContext(line.get(), one.get()));
  EXPECT_EQ(found->addContext(line.get(), one.get()), eNotApplicable);
  EXPECT_EQ(found->removeContext(line.get(), one.get()), eNotApplicable);
  EXPECT_TRUE(OdDbObjectContexts::annotativeFor(line.get()).isNull());
  // The refused addContext() must leave no trace: the line has not been given a store.
  EXPECT_EQ(OdDbEntityImpl::getImpl(line.get())->contextDataStore(), nullptr);
}

// The common operations on an MText: the first scale is the default, the records are in the drawing
// for a resident MText only, a removed scale is gone; the record's box is at 1 / the scale's ratio.
TEST_F(ObjectContextExtensionTest, AnMTextsScalesGoThroughItsStore) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  for (const bool resident : {true, false}) {
    SCOPED_TRACE(resident ? "resident" : "not resident");
    OdDbMTextPtr m = OdDbMText::createObject();
    // The size at 1:1. At 1:2 the ratio is 0.5, so the second record must hold 40 / 0.5 = 80 for
    // the width and 10 / 0.5 = 20 for the height.
    m->setBoxWidth(40.0);
    m->setDefinedHeight(10.0);
    if (resident) addToSpace(m.get());
    const OdDbObjectContextPEPtr pe = extensionOf(m.get());
    ASSERT_FALSE(pe.isNull());
    // The answer depends on the object's state and not just on its kind: false for an MText
    // without scales, true once some have been added.
    EXPECT_FALSE(pe->supportsCollection(m.get(), kScales));
    // The order matters: 1:1 goes in first and so becomes the default that the checks below
    // expect.
    ASSERT_EQ(pe->addContext(m.get(), one.get()), eOk);
    ASSERT_EQ(pe->addContext(m.get(), half.get()), eOk);
    EXPECT_TRUE(pe->supportsCollection(m.get(), kScales));
    EXPECT_TRUE(pe->hasContext(m.get(), half.get()));
    const OdDbObjectContextDataPtr first = pe->contextDataFor(m.get(), one.get());
    const OdDbMTextObjectContextDataPtr second =
        OdDbMTextObjectContextDataPtr::cast(pe->contextDataFor(m.get(), half.get()).get());
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(first->fetchDefaultFlag());
    EXPECT_FALSE(second->fetchDefaultFlag());
    EXPECT_NEAR(second->boxWidthOf(), 80.0, 1e-9);
    EXPECT_NEAR(second->boxHeightOf(), 20.0, 1e-9);
    // Compared by address: the default must be the very record that contextDataFor() gave for 1:1,
    // not an equal one.
    EXPECT_EQ(pe->defaultContextData(m.get(), kScales).get(), first.get());
    const OdDbDictionaryPtr records = recordsOf(m.get());
    // The store works the same in both runs; the dictionaries exist for the resident MText alone.
    EXPECT_EQ(records.isNull(), !resident);
    if (resident) {
      EXPECT_EQ(records->entryCount(), 2u);
    }

    // Without a flagged entry the first one answers.
    first->setDefaultFlag(false);
    EXPECT_EQ(pe->defaultContextData(m.get(), kScales).get(), first.get());
    // Moves the default to 1:2 before 1:1 is removed, so the scale taken away below is not the
    // default one.
    ASSERT_EQ(pe->setDefaultContext(m.get(), half.get()), eOk);
    EXPECT_EQ(pe->defaultContextData(m.get(), kScales).get(), second.get());

    EXPECT_EQ(pe->removeContext(m.get(), one.get()), eOk);
    EXPECT_FALSE(pe->hasContext(m.get(), one.get()));
    // The second removal finds no such scale. eKeyNotFound differs from the answer for an unknown
    // collection below.
    EXPECT_EQ(pe->removeContext(m.get(), one.get()), eKeyNotFound);
    // A collection the MText keeps no list of.
    OdStaticRxObject<OtherContext> other;
    EXPECT_EQ(pe->removeContext(m.get(), &other), eNotImplementedYet);
    EXPECT_TRUE(pe->contextDataFor(m.get(), &other).isNull());
  }
}

// The dimension's own block belongs to the scale added first. A later scale starts with neither a
// block id nor a held block, since its picture has yet to be built.
TEST_F(ObjectContextExtensionTest, OnlyTheFirstScaleOfADimensionKeepsItsBlock) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  OdDbAlignedDimensionPtr dimension = OdDbAlignedDimension::createObject();
  addToSpace(dimension.get());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("DIMENSION BLOCK")));
  // The block must be in the block table before the dimension can name it: addRecord() gives the
  // id.
  const OdDbObjectId blockId =
      OdDbSymbolTablePtr::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get())->addRecord(block.get());
  // Set before any scale is added, because the first record takes the block the dimension has at
  // that moment.
  dimension->assignDimBlockId(blockId, false);
  const OdDbObjectContextPEPtr pe = extensionOf(dimension.get());
  ASSERT_FALSE(pe.isNull());
  ASSERT_EQ(pe->addContext(dimension.get(), one.get()), eOk);
  ASSERT_EQ(pe->addContext(dimension.get(), half.get()), eOk);
  const OdDbDimensionObjectContextDataPtr first =
      OdDbDimensionObjectContextDataPtr::cast(pe->contextDataFor(dimension.get(), one.get()).get());
  const OdDbDimensionObjectContextDataPtr second =
      OdDbDimensionObjectContextDataPtr::cast(pe->contextDataFor(dimension.get(), half.get()).get());
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // The record's class follows the dimension's kind; the cast above would also accept a record of
  // another dimension class.
  EXPECT_EQ(first->classDescriptor(), OdDbAlignedDimensionObjectContextData::desc());
  EXPECT_TRUE(first->fetchDefaultFlag());
  EXPECT_EQ(first->blockId(), blockId);
  // No id and no held block: the two are separate, and both must be empty.
  EXPECT_TRUE(second->blockId().isNull());
  EXPECT_TRUE(second->fetchHeldBlock().isNull());
  EXPECT_FALSE(second->fetchDefaultFlag());
  // A block built for the scale is held until its id is given; a null id keeps it.
  OdDbBlockTableRecordPtr built = OdDbBlockTableRecord::newInstance();
  second->assignHeldBlock(built.get());
  EXPECT_EQ(second->fetchHeldObject().get(), built.get());
  // A null id is no replacement, so the held block must survive it.
  second->assignBlockId(OdDbObjectId());
  EXPECT_EQ(second->fetchHeldObject().get(), built.get());
  // A real id takes over: the held object is let go and the id answers from here on.
  second->assignBlockId(blockId);
  EXPECT_TRUE(second->fetchHeldObject().isNull());
  EXPECT_EQ(second->blockId(), blockId);
}

// The extension makes a hatch's record from the context's collection. For a foreign one it makes
// none, addContext() answers eNotApplicable, and the hatch doesn't support that collection
// afterwards.
TEST_F(ObjectContextExtensionTest, AHatchKeepsNoRecordOfAnotherCollection) {
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  addToSpace(hatch.get());
  const OdDbObjectContextPEPtr pe = extensionOf(hatch.get());
  ASSERT_FALSE(pe.isNull());
  OdStaticRxObject<OtherContext> other;
  EXPECT_TRUE(pe->createContextData(hatch.get(), &other).isNull());
  EXPECT_EQ(pe->addContext(hatch.get(), &other), eNotApplicable);
  EXPECT_FALSE(pe->supportsCollection(hatch.get(), other.nameOfCollection()));
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0);
  // The counterpart: the same call with a scale of the drawing makes a record of the hatch's own
  // scale class.
  EXPECT_EQ(pe->createContextData(hatch.get(), one.get())->classDescriptor(), OdDbHatchScaleContextData::desc());
}

// A scale's record takes, from the entity of its kind, what the entity keeps per scale, asked
// through the common entry every record has; a record of its own class is copied whole, and any
// other object is passed over.
TEST_F(ObjectContextExtensionTest, RecordsCopyFromTheirEntityTheirOwnClassAndNothingElse) {
  OdDbTextPtr text = OdDbText::createObject();
  // The numbers differ from entity to entity and mostly from field to field, so a value that lands
  // in the wrong place shows up in the probe's text.
  text->setBasePoint(OdGePoint3d(1, 2, 0));
  text->setHorizontalJustify(2);
  text->setJustifyPoint(OdGePoint3d(3, 4, 0));
  OdDbMTextPtr mtext = OdDbMText::createObject();
  mtext->setInsertionPoint(OdGePoint3d(5, 6, 0));
  mtext->setBoxWidth(12.0);
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignPosition(OdGePoint3d(7, 8, 0));
  reference->assignScaleFactors(OdGeScale3d(2, 2, 2));
  reference->assignRotation(0.5);
  OdDbMLeaderPtr leader = OdDbMLeader::createObject();
  // Written straight into the stored context. The scale of 4 and the single empty root are what
  // the probe reads back as "4 1 ".
  OdDbMLeaderImpl::getImpl(leader.get())->m_context.m_overallScale = 4.0;
  OdDbMLeaderImpl::getImpl(leader.get())->m_context.m_roots.append(MLeaderRoot());

  // Joins the parts in order with a space after each, the last included. That is why the expected
  // texts end in a space: 1, 2, 3, 2 gives "1 2 3 2 ".
  const auto text2 = [](auto... parts) {
    std::ostringstream out;
    ((out << parts << " "), ...);
    return out.str();
  };
  // What one kind needs: how to make an empty record, the entity to copy from, how to read the
  // record, and the text expected after the copy.
  struct Case {
    const char* kind;
    std::function<OdDbObjectContextDataPtr()> make;
    // Plain pointer: the smart pointers above own the entities and must stay alive until the loop
    // is done.
    const OdRxObject* entity;
    std::function<std::string(const OdDbObjectContextData*)> probe;
    std::string fromEntity;
  } cases[] = {
      {"text", [] { return OdDbObjectContextDataPtr(OdDbTextObjectContextData::createObject().get()); }, text.get(),
       [&](const OdDbObjectContextData* r) {
         // The unchecked cast holds because a probe is handed just those records that its own
         // row's make() created. The same goes for the other rows.
         const auto* t = static_cast<const OdDbTextObjectContextData*>(r);
         return text2(t->positionOf().x, t->positionOf().y, t->alignmentPointOf().x, t->horizontalModeOf());
       },
       "1 2 3 2 "},
      {"MText", [] { return OdDbObjectContextDataPtr(OdDbMTextObjectContextData::createObject().get()); }, mtext.get(),
       [&](const OdDbObjectContextData* r) {
         const auto* t = static_cast<const OdDbMTextObjectContextData*>(r);
         return text2(t->locationOf().x, t->locationOf().y, t->boxWidthOf());
       },
       "5 6 12 "},
      {"block reference", [] { return OdDbObjectContextDataPtr(OdDbBlkRefObjectContextData::createObject().get()); },
       reference.get(),
       [&](const OdDbObjectContextData* r) {
         const auto* b = static_cast<const OdDbBlkRefObjectContextData*>(r);
         return text2(b->positionOf().x, b->positionOf().y, b->scaleFactorsOf().sx, b->rotationOf());
       },
       "7 8 2 0.5 "},
      {"multileader", [] { return OdDbObjectContextDataPtr(OdDbMLeaderObjectContextData::createObject().get()); },
       leader.get(),
       [&](const OdDbObjectContextData* r) {
         const auto& c = static_cast<const OdDbMLeaderObjectContextData*>(r)->context();
         return text2(c.m_overallScale, c.m_roots.length());
       },
       "4 1 "},
  };
  // An entity that is the source of none of the four kinds.
  OdDbLinePtr line = OdDbLine::createObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OdDbObjectContextDataPtr record = c.make();
    // The values of a record nobody has copied into, the yardstick for "nothing changed" in the
    // steps below.
    const std::string fresh = c.probe(record.get());
    // If an empty record already read like the entity, a copy that does nothing would pass, so the
    // row would prove nothing.
    ASSERT_NE(fresh, c.fromEntity);
    // A foreign object is neither an error nor a source: no exception, and the values stay as they
    // were.
    EXPECT_NO_THROW(record->copyContentsFrom(line.get()));
    EXPECT_EQ(c.probe(record.get()), fresh);
    record->copyContentsFrom(c.entity);
    EXPECT_EQ(c.probe(record.get()), c.fromEntity);
    // Set on the source so that the copy below can be seen to take the flag too, which the probe
    // doesn't read.
    record->setDefaultFlag(true);
    OdDbObjectContextDataPtr copy = c.make();
    // Now the source is a record, not an entity. The same entry must tell the two apart by the
    // class of what it is given.
    copy->copyContentsFrom(record.get());
    EXPECT_EQ(c.probe(copy.get()), c.fromEntity);
    EXPECT_TRUE(copy->fetchDefaultFlag());
    // A record of another kind is none of this one's sources.
    OdDbObjectContextDataPtr other = c.make();
    // This source is a scale record as well, but not of the row's class. Being a record isn't
    // enough: the values must stay those of a fresh one.
    other->copyContentsFrom(OdDbAnnotScaleObjectContextData::createObject().get());
    EXPECT_EQ(c.probe(other.get()), fresh);
  }
}

}  // namespace

}  // namespace mleader_object_context_extension_test
