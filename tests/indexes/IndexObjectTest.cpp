// Stored index objects and index filters: a spatial index leaves a loaded drawing, a layer index
// stays and iterates its buffers for a layer filter, and filters are filed with block references.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbIdBuffer.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "indexes/OdDbLayerFilter.h"
#include "indexes/OdDbLayerIndex.h"
#include "indexes/OdDbSelectionSet.h"
#include "indexes/OdDbSpatialIndex.h"

namespace xref_IndexObjectTest {

// Builds small drawings for the index tests. The ids from addLine() go into layerIndex(), which
// files them in one buffer per layer name; filterOf() names the layers to visit, and walk()
// collects what the resulting iterator yields. The index belongs to the named objects dictionary
// and its buffers belong to the index. An index may list a layer that the drawing lacks, so a test
// calls addLayer() where the drawing must have it.
class IndexObjects : public NewDatabaseFixture {
 protected:
  // The record is named before it is added, because the table finds its records by name. The id
  // stays valid after the pointers here are released.
  OdDbObjectId addLayer(const char* name) {
    OdDbSymbolTablePtr layers = OdDbSymbolTablePtr::cast(m_db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    return layers->addRecord(layer.get());
  }
  // The line keeps its default geometry and layer, since the index tests work with its id alone.
  OdDbObjectId addLine() {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    OdDbLinePtr line = OdDbLine::createObject();
    return space->addEntity(line.get());
  }
  // A layer index in the drawing with one buffer per (layer, entities) pair, up to date.
  OdDbLayerIndexPtr layerIndex(const std::vector<std::pair<const char*, std::vector<OdDbObjectId>>>& layers) {
    // The index joins the drawing before its buffers are made: they are added with its id as their
    // owner, and it has none until then.
    OdDbLayerIndexPtr index = OdDbLayerIndex::newInstance();
    m_db->addObjectToDatabase(index.get(), m_db->idOfNamedObjectsDictionary());
    for (const auto& [name, ids] : layers) {
      OdDbIdBufferPtr buffer = OdDbIdBuffer::newInstance();
      const OdDbObjectId bufferId = m_db->addObjectToDatabase(buffer.get(), index->ownId());
      for (const OdDbObjectId& id : ids) buffer->addId(id);
      index->addEntry(OdString(name), 7, bufferId);
    }
    // The stamp is a Julian day number centuries ahead, so no later change to the drawing can make
    // the index look out of date. A test that needs a stale index sets the stamp back itself.
    OdJulianDateTime future;
    future.setDayAndMillis(2700000, 0);
    index->setLastUpdated(future);
    return index;
  }
  OdDbLayerFilterPtr filterOf(std::initializer_list<const char*> names) {
    OdDbLayerFilterPtr filter = OdDbLayerFilter::newInstance();
    for (const char* name : names) filter->addLayerName(OdString(name));
    return filter;
  }
  // Collects ids from the iterator's current position until it gives a null id; it does not rewind
  // first. The limit of 100 steps turns an iterator that never ends into a failed comparison and
  // not a hang.
  static std::vector<OdDbObjectId> walk(OdDbFilteredBlockIterator* it) {
    std::vector<OdDbObjectId> out;
    for (int guard = 0; guard < 100 && !it->id().isNull(); ++guard) {
      out.push_back(it->id());
      it->next();
    }
    return out;
  }
};

TEST_F(IndexObjects, ALoadedDrawingDropsItsSpatialIndexAndKeepsItsLayerIndex) {
  OdDbDatabasePtr db =
      dbtest::loadDrawingFile((std::filesystem::path(RASTOVA_FIXTURE_DIR) / "xref" / "indexes.dxf").string());
  ASSERT_FALSE(db.isNull());
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject().get());
  OdDbDictionaryPtr indexes = OdDbDictionaryPtr::cast(named->openEntry(OdString("INDEXES")).get());
  ASSERT_FALSE(indexes.isNull());
  EXPECT_FALSE(indexes->hasName(OdString("SPATIAL")));
  // Removing the dictionary entry is not enough: the object with this handle must be gone from the
  // drawing as well.
  EXPECT_TRUE(db->idFromHandle(OdObjectHandle(0xF)).isErasedOrMissing());
  OdDbLayerIndexPtr layers = OdDbLayerIndexPtr::cast(indexes->openEntry(OdString("LAYER")).get());
  ASSERT_FALSE(layers.isNull());
  ASSERT_EQ(layers->entryCount(), 1u);
  EXPECT_FALSE(layers->idBufferForLayer(OdString("0")).isNull());
}

TEST_F(IndexObjects, LayerIndexIteratesTheBuffersOfAFiltersLayers) {
  addLayer("Walls");
  addLayer("Doors");
  // None of the lines is put on Walls or Doors. Which layer they count for comes from the buffers
  // alone, as the iterator does not look at the entities' own layers.
  const OdDbObjectId a = addLine(), b = addLine(), c = addLine();
  OdDbLayerIndexPtr index = layerIndex({{"Walls", {a, b}}, {"Doors", {c}}, {"Empty", {}}});
  // Layer names are matched without regard to case, and a name that is not listed gives a null id,
  // not an error.
  EXPECT_EQ(index->idBufferForLayer(OdString("WALLS")), index->idBufferForLayer(OdString("Walls")));
  EXPECT_TRUE(index->idBufferForLayer(OdString("Roof")).isNull());

  OdDbFilteredBlockIteratorPtr both = index->iteratorForFilter(filterOf({"Walls", "Doors"}).get());
  ASSERT_FALSE(both.isNull());
  // The buffers are walked one after another, Walls with a and b and then Doors with c, as if they
  // were one list.
  EXPECT_EQ(walk(both.get()), (std::vector<OdDbObjectId>{a, b, c}));
  // The walk has run to its end by now, and seek still finds c and makes it the current entry. An
  // id in none of the buffers gives false, and start() goes back to the first entry.
  EXPECT_TRUE(both->seek(c));
  EXPECT_EQ(both->id(), c);
  EXPECT_FALSE(both->seek(m_db->idOfLayerTable()));
  both->start();
  EXPECT_EQ(both->id(), a);

  // A filter without names is valid and selects nothing: it gives an iterator that is already at
  // its end, unlike the cases below that give no iterator.
  OdDbFilteredBlockIteratorPtr none = index->iteratorForFilter(filterOf({}).get());
  ASSERT_FALSE(none.isNull());
  EXPECT_TRUE(none->id().isNull());
  EXPECT_TRUE(none->next().isNull());

  // No iterator without a filter, for layers the drawing lacks, or for an out-of-date index.
  EXPECT_TRUE(index->iteratorForFilter(nullptr).isNull());
  EXPECT_TRUE(index->iteratorForFilter(filterOf({"Roof"}).get()).isNull());
  // A default date is older than the drawing, so the index no longer counts as current, even for a
  // layer it lists.
  index->setLastUpdated(OdJulianDateTime());
  EXPECT_TRUE(index->iteratorForFilter(filterOf({"Walls"}).get()).isNull());
  // A layer of the drawing that the index does not list cannot be iterated.
  OdDbLayerIndexPtr fresh = layerIndex({{"Walls", {a}}});
  EXPECT_THROW(fresh->iteratorForFilter(filterOf({"Doors"}).get()), OdError);
  // A filter of another kind is an error as well and throws, where a null filter merely gives no
  // iterator.
  OdDbSpatialFilterPtr spatial = OdDbSpatialFilter::newInstance();
  EXPECT_THROW(fresh->iteratorForFilter(spatial.get()), OdError);
}

TEST_F(IndexObjects, LayerIndexEntriesTravelOnlyInFileAndIdFilers) {
  const OdDbObjectId a = addLine();
  OdDbLayerIndexPtr index = layerIndex({{"0", {a}}, {"Walls", {}}});
  struct Case {
    OdDbFiler::FilerKind kind;
    OdUInt32 entries;
  } cases[] = {
      {OdDbFiler::kFileFiler, 2}, {OdDbFiler::kIdFiler, 2}, {OdDbFiler::kUndoFiler, 0}, {OdDbFiler::kCopyFiler, 0}};
  // Each row reads into a new index, so the entries counted are those the filer carried. Undo and
  // copy filers leave the entries out, and the read still succeeds with none.
  for (const Case& c : cases) {
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind, OdDb::kDwgVersionR2010);
    index->writeDwgFields(filer.get());
    filer->rewind();
    OdDbLayerIndexPtr read = OdDbLayerIndex::newInstance();
    ASSERT_EQ(read->readDwgFields(filer.get()), eOk);
    ASSERT_EQ(read->entryCount(), c.entries) << c.kind;
    // Index 1 exists only where the entries travelled. Finding Walls there shows that they keep
    // their order.
    if (c.entries) {
      EXPECT_EQ(read->layerNameAt(1), OdString("Walls"));
    }
  }
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  index->writeDxfFields(dxf.get());
  dxf->rewind();
  OdDbLayerIndexPtr read = OdDbLayerIndex::newInstance();
  ASSERT_EQ(read->readDxfFields(dxf.get()), eOk);
  EXPECT_EQ(read->entryCount(), 2u);
  // The DXF record carries the update stamp too, so a reloaded index can still be judged as
  // current or stale.
  EXPECT_EQ(read->lastUpdated().julianDay(), 2700000u);
}

TEST_F(IndexObjects, SpatialIndexDxfOutOfOrderIsRefused) {
  OdDbSpatialIndexPtr blank = OdDbSpatialIndex::newInstance();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2010);
  // The qualified call writes the base class part alone, without virtual dispatch. The groups of
  // the spatial index are then written by hand, which lets the test put them in a wrong order.
  blank->OdDbIndex::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbSpatialIndex"));
  for (int i = 0; i < 6; ++i) filer->writeDouble(40, i);
  filer->writeInt32(90, 0);
  filer->writeInt32(90, 0);
  filer->writeInt16(70, 3);  // neither data nor its end
  filer->rewind();
  OdDbSpatialIndexPtr read = OdDbSpatialIndex::newInstance();
  EXPECT_EQ(read->readDxfFields(filer.get()), eBadDxfSequence);
  // A copy keeps the object and its ids.
  const OdDbObjectId line = addLine();
  auto good = OdDbRecordingDxfFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2010);
  blank->OdDbIndex::writeDxfFields(good.get());
  good->writeString(100, OdString("AcDbSpatialIndex"));
  for (int i = 0; i < 6; ++i) good->writeDouble(40, i);
  // The count of 1 announces the single object id that follows, the one expected back from the
  // copy.
  good->writeInt32(90, 1);
  good->writeObjectId(330, line);
  good->writeInt32(90, 1000000);  // a byte count beyond the data only sizes a capped reservation
  const OdUInt8 bytes[3] = {1, 2, 3};
  good->writeBinaryChunk(310, bytes, 3);
  // The data ends at this text and not at the announced byte count: three bytes arrive where
  // 1000000 were claimed, and the record still reads well.
  good->writeString(1, OdString("END ACDBSPATIALINDEX BINARY DATA"));
  good->rewind();
  OdDbSpatialIndexPtr copy = OdDbSpatialIndex::newInstance();
  ASSERT_EQ(copy->readDxfFields(good.get()), eOk);
  EXPECT_EQ(copy->entityIds().size(), 1u);
}

TEST_F(IndexObjects, LayerFiltersCheckTheirNamesAndFileWithBlockReferences) {
  addLayer("Walls");
  OdDbLayerFilterPtr filter = filterOf({"Walls", "0"});
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  filter->writeDxfFields(dxf.get());
  std::vector<std::string> groups;
  // Only subclass markers and layer names are kept from the log, in the order written: the base
  // class part comes first, then the filter's own marker and its names as they were added.
  for (const OdDbFilerLog::Entry& entry : dxf->log().entries())
    if (entry.groupCode == 100 || entry.groupCode == 8)
      groups.push_back(std::to_string(entry.groupCode) + " " + dbtest::narrow(entry.text));
  EXPECT_EQ(groups, (std::vector<std::string>{"100 AcDbFilter", "100 AcDbLayerFilter", "8 Walls", "8 0"}));
  EXPECT_THROW(filter->layerNameAt(2), OdError);
  // A filter is valid when its names are layers of the given drawing. Layer 0 is in each drawing
  // and Walls was added above; Roof was not, so that filter fails.
  EXPECT_TRUE(filter->isValid(m_db.get()));
  EXPECT_FALSE(filter->isValid(nullptr));  // outside a database, with none given
  EXPECT_TRUE(filterOf({"walls"})->isValid(m_db.get()));
  EXPECT_FALSE(filterOf({"Roof"})->isValid(m_db.get()));

  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
  // The reference joins model space before it gets filters, since they are kept in its extension
  // dictionary and that needs an owner with an id in the drawing.
  space->addEntity(reference.get());
  addFilterToBlockReference(reference.get(), filterOf({"Walls"}).get());
  addFilterToBlockReference(reference.get(), filterOf({"0"}).get());
  OdDbSpatialFilterPtr clip = OdDbSpatialFilter::newInstance();
  addFilterToBlockReference(reference.get(), clip.get());
  // A reference holds one spatial filter, so this one takes the place of clip, while the two layer
  // filters keep an entry each. Four calls therefore leave three entries, and SPATIAL no longer
  // leads to clip.
  addFilterToBlockReference(reference.get(), OdDbSpatialFilter::newInstance().get());
  OdDbDictionaryPtr extension = OdDbDictionaryPtr::cast(reference->extensionDictionaryId().fetchObject().get());
  OdDbDictionaryPtr filters = OdDbDictionaryPtr::cast(extension->openEntry(OdString("ACAD_FILTER")).get());
  ASSERT_FALSE(filters.isNull());
  EXPECT_EQ(filters->entryCount(), 3u);
  EXPECT_TRUE(filters->hasName(OdString("SPATIAL")));
  EXPECT_NE(filters->entryId(OdString("SPATIAL")), clip->ownId());
}

// One row per class: the function that gives its description, the names expected of it and its
// parent, and whether it can make an instance. An empty DXF name means that the class has none.
struct ClassCase {
  OdRxClass* (*desc)();
  const char* name;
  const char* parent;
  bool creates;
  const char* dxfName;
};

TEST_F(IndexObjects, RegistersTheFilterAndSelectionClasses) {
  const ClassCase cases[] = {
      {&OdDbFilter::desc, "AcDbFilter", "AcDbObject", false, ""},
      {&OdDbLayerFilter::desc, "AcDbLayerFilter", "AcDbFilter", true, "LAYER_FILTER"},
      {&OdDbSelectionFilter::desc, "OdDbSelectionFilter", "OdRxObject", false, ""},
      {&OdDbParametrizedSFilter::desc, "OdDbParametrizedSFilter", "OdDbSelectionFilter", false, ""},
      {&OdDbSelectionSetIterator::desc, "OdDbSelectionSetIterator", "OdSelectionSetIterator", false, ""},
      {&OdDbSelectionSet::desc, "OdDbSelectionSet", "OdSelectionSet", false, ""},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OdRxClass* cls = c.desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(dbtest::narrow(cls->className()), c.name);
    ASSERT_NE(cls->parentClass(), nullptr);
    EXPECT_EQ(dbtest::narrow(cls->parentClass()->className()), c.parent);
    // A class without creation has no constructor or one that makes nothing.
    bool makes = false;
    if (cls->constructorFunction()) {
      // An exception counts as making nothing: the catch leaves the flag false, so a class that
      // refuses by throwing and one without a constructor pass alike.
      try {
        makes = !cls->createInstance().isNull();
      } catch (const OdError&) {
      }
    }
    EXPECT_EQ(makes, c.creates);
    EXPECT_EQ(dbtest::narrow(cls->dxfName()), c.dxfName);
  }
}

}  // namespace xref_IndexObjectTest
