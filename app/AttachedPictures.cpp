#include "app/AttachedPictures.h"

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"

int loadAttachedPictures(OdDbDatabase* database) {
  if (!database) return 0;
  int loaded = 0;
  try {
    const OdDbObjectId dictionaryId = OdDbRasterImageDef::imageDictionaryId(database);
    if (dictionaryId.isNull()) return 0;
    OdSmartPtr<OdDbDictionary> dictionary =
        OdSmartPtr<OdDbDictionary>::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
    if (dictionary.isNull()) return 0;
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone();
         it->advance()) {
      try {
        OdDbRasterImageDefPtr definition = OdDbRasterImageDefPtr::cast(it->openEntryObject(OdDb::kForRead).get());
        // The file's loaded flag says nothing of a picture in memory; loading keeps one already there.
        if (definition.isNull()) continue;
        if (definition->loadImage(false) == eOk) ++loaded;
      } catch (const OdError&) {
        // That picture stays unread; its image keeps its frame. Memory that ran out fails the drawing.
        odRethrowIfOutOfMemory();
      }
    }
  } catch (const OdError&) {
    // A damaged image dictionary leaves every picture unread.
    odRethrowIfOutOfMemory();
  }
  return loaded;
}
