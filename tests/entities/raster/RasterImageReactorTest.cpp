// The definition reactor of raster images: made when a new image is first closed, and carried to
// the definition when an image is deep-copied.
#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "entities/raster/OdDbRasterImageDefReactor.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_raster_image_reactor_test {

namespace {

class RasterImageReactorTest : public NewDatabaseFixture {
 protected:
  OdDbObjectId addDefinition() {
    OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
    return m_db->addObjectToDatabase(definition.get(), m_db->idOfNamedObjectsDictionary());
  }
  // A new image in model space using the definition (none for a null id), closed again.
  OdDbObjectId addImage(const OdDbObjectId& definitionId) {
    OdDbRasterImagePtr image = OdDbRasterImage::createObject();
    const OdDbObjectId id = m_db->addObjectToDatabase(image.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    if (!definitionId.isNull()) image->assignDefinitionId(definitionId);
    return id;
  }
  template <class T>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdSmartPtr<T>::cast(id.fetchObjectOrThrow(mode).get());
  }
};

}  // namespace

TEST_F(RasterImageReactorTest, ANewImageGetsItsReactorWhenClosed) {
  const OdDbObjectId definitionId = addDefinition();
  const OdDbObjectId imageId = addImage(definitionId);
  OdDbRasterImagePtr image = open<OdDbRasterImage>(imageId);
  const OdDbObjectId reactorId = image->reactorId();
  ASSERT_FALSE(reactorId.isNull());
  OdSmartPtr<OdDbRasterImageDefReactor> reactor = open<OdDbRasterImageDefReactor>(reactorId);
  ASSERT_FALSE(reactor.isNull());
  EXPECT_EQ(reactor->recordedOwnerId(), imageId);
  EXPECT_TRUE(open<OdDbRasterImageDef>(definitionId)->holdsPersistentReactor(reactorId));
  EXPECT_GE(image->clipBoundary().size(), 2u);
  // Opening and closing again makes no second reactor.
  image = nullptr;
  open<OdDbRasterImage>(imageId, OdDb::kForWrite) = nullptr;
  EXPECT_EQ(open<OdDbRasterImage>(imageId)->reactorId(), reactorId);

  // Without a definition there is nothing to react to.
  EXPECT_TRUE(open<OdDbRasterImage>(addImage(OdDbObjectId()))->reactorId().isNull());
}

TEST_F(RasterImageReactorTest, ADeepCopyAttachesTheReactorCopyToTheDefinition) {
  const OdDbObjectId definitionId = addDefinition();
  const OdDbObjectId imageId = addImage(definitionId);
  OdDbRasterImagePtr image = open<OdDbRasterImage>(imageId);
  OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(m_db, m_db, 1, 1, 0);
  OdDbObjectPtr copy = image->makeDeepCopy(*map, true);
  ASSERT_FALSE(copy.isNull());
  OdDbIdMapPair pair(image->reactorId());
  ASSERT_TRUE(map->lookUpPair(pair));
  ASSERT_FALSE(pair.value.isNull());
  EXPECT_NE(pair.value, image->reactorId());
  OdDbRasterImageDefPtr definition = open<OdDbRasterImageDef>(definitionId);
  EXPECT_TRUE(definition->holdsPersistentReactor(image->reactorId()));
  EXPECT_TRUE(definition->holdsPersistentReactor(pair.value));
}

}  // namespace entities_raster_image_reactor_test
