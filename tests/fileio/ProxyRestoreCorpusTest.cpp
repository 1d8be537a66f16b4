// Proxy records of classes the engine has do not outlast the load, in any format: DWG proxy
// records name their class by number as DXF ones do, and both become objects of that class.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbZombie.h"
#include "database/object/OdStubBTree.h"
#include "runtime/rx/RxInit.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace fileio_proxy_restore_corpus_test {

namespace {

// Whether the engine makes a real object of the proxy's class, of the proxy's kind.
bool restorable(OdProxyStuff& block) {
  if (block.m_realClass.isNull() || (block.m_storedVersion & 0xFFFF) >= 32) return false;
  OdDbObjectPtr real = OdDbObject::castFromRx(createObjectByClassName(block.m_realClass->className()).get());
  if (real.isNull() || odDbProxyStuffOf(real.get())) return false;
  return OdDbEntityPtr::cast(real.get()).isNull() == (block.entityPart() == nullptr);
}

}  // namespace

}  // namespace fileio_proxy_restore_corpus_test

void corpuscheck::noProxyRecordOfAKnownClassIsLeft(const corpus::Drawing& drawing) {
  using namespace fileio_proxy_restore_corpus_test;
  for (const std::string& file : {drawing.file, drawing.twin}) {
    if (file.empty()) continue;
    const corpus::LoadedDrawing& load = corpus::loaded(file);
    if (load.db.isNull()) continue;
    OdStubBTree::Iterator it;
    for (it.start(OdDbDatabaseFiling::of(load.db)->handleTree()); !it.done(); it.next()) {
      OdDbIdStub* stub = it.current();
      if (!stub || !stub->object()) continue;
      OdDbObjectPtr object = OdDbObject::castFromRx(stub->object());
      OdProxyStuff* block = odDbProxyStuffOf(object.get());
      if (!block || !block->m_readFromProxyRecord || !restorable(*block)) continue;
      ADD_FAILURE() << file << ": handle " << std::hex << static_cast<OdUInt64>(stub->handle()) << " stays a proxy of "
                    << dbtest::narrow(block->m_realClass->className());
    }
  }
}
