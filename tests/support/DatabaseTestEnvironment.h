#pragma once
// A run time with the database module "TD_Db.dll" loaded through the dynamic linker, for tests that
// need databases. The module is unloaded and the run time stopped after each test.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseModule.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace dbtest {

extern const OdRxStaticModuleEntry kDatabaseModules[];

OdString moduleName();
OdStaticRxObject<ExSystemServices>& services();

// Starts the run time with the database module loaded; the module, null when it did not load.
OdRxModulePtr startDatabaseRuntime();
// Drops the module and stops the run time; false when they did not stop cleanly.
bool stopDatabaseRuntime();

// A new database made through its class, holding the creator's reference.
OdDbDatabasePtr newDatabase();

// A new database loaded from the drawing file at the path; OdError when it does not load.
// With a host, the new database uses it for the load.
OdDbDatabasePtr loadDrawingFile(const std::string& path, OdDbHostAppServices* host = nullptr);
// A new database loaded from the bytes of a drawing (kept by the caller while the database pages
// objects in); OdError when it does not load. With a host, the new database uses it for the load.
OdDbDatabasePtr loadDrawingBytes(std::string& bytes, OdDbHostAppServices* host = nullptr);
// The drawing of the file as the converter opens it: loaded, or else recovered with the audit
// fixing what it finds; OdError when neither opens it.
OdDbDatabasePtr openDrawingFile(const std::string& path);
// The bytes of the database written as the kind (0 DWG, 1 DXF, 2 binary DXF) in the version, with
// an optional password; OdError when it cannot be written.
std::string writeDrawingBytes(OdDbDatabase* db, int kind, int version, const OdString& password = OdString());

// Replays the newest undo record of the database as the undo filer does: positioned after its
// class, with the database marked as changed by undo. Recording is suspended meanwhile so the
// replay's own record does not land in the stream being read; true when the record was the
// database's.
bool replayNewestUndoRecord(OdDbDatabase* db);

// The scale of the drawing's scale list named name ("1:n" is one paper unit for n drawing units):
// the listed one when there is one, else a new entry of the list.
OdSmartPtr<OdDbAnnotationScale> addListedScale(OdDbDatabase* db, const OdString& name, double drawingUnits);

// An object of the database standing for a viewport whose annotation scale is the scale given: its
// extension dictionary's "ASDK_XREC_ANNOTATION_SCALE_INFO" record names it, as a viewport's does.
// A null id when the record cannot be made.
OdDbObjectId addViewportStandIn(OdDbDatabase* db, const OdDbObjectId& scaleId);

// Calls visit with the upper-case name of each block and each entity it holds, for every block.
void forEachBlockEntity(OdDbDatabase* db,
                        const std::function<void(const std::string& block, const OdDbObjectPtr& entity)>& visit);
// The record names of the model space's entities, in order, separated by blanks ("LINE CIRCLE").
std::string modelSpaceKinds(OdDbDatabase* db);

}  // namespace dbtest

class DatabaseModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = dbtest::startDatabaseRuntime();
    ASSERT_FALSE(m_module.isNull());
  }
  void TearDown() override {
    m_module = nullptr;
    if (!dbtest::stopDatabaseRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
  }

  OdRxModulePtr m_module;
};

// The module fixture with a new database holding its initial contents.
class NewDatabaseFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    if (HasFatalFailure()) return;
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
};
