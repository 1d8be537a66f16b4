/*
 * Supplies a miniature database class whose fields go through the library's own open checks and
 * DWG filing, and keeps a text record of the notices around it. The object, the object reactor and
 * the database reactor each take a plain pointer to a Journal, so one vector can hold what all of
 * them hear in order of arrival; the prefixes p: and db: tell the sources apart. The fixture
 * brings up the module, registers the class and then makes the database, and takes these down in
 * reverse. A test adds an object, keeps only its id and reopens it in the mode it needs.
 */
#pragma once
// A small database class with two fields, a reactor that writes down what it hears, and a fixture
// with a database to hold such objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/filers/OdDbDwgFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

namespace probe {

using Journal = std::vector<std::string>;

// Implementation that marks graphics as changed with every change, as entity implementations do.
class ProbeImpl : public OdDbObjectImpl {
 public:
  // The base runs first, then the graphics flag takes the same value, so clearing the modified
  // state clears kGraphicsChanged too.
  void setModifiedFlags(bool modified) override {
    OdDbObjectImpl::setModifiedFlags(modified);
    setFlags(kGraphicsChanged, modified);
  }
  OdInt32 count = 0;
  double weight = 0.0;
};

class ProbeObject : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(ProbeObject);

  ProbeObject() : OdDbObject(new ProbeImpl()) {}

  // The pointer adopts the reference the new object starts with, so no extra one is left behind;
  // addProbe needs that to close the object by letting go.
  static OdSmartPtr<ProbeObject> create() { return OdSmartPtr<ProbeObject>(new ProbeObject(), kOdAdopt); }

  OdInt32 count() const { return impl()->count; }
  double weight() const { return impl()->weight; }
  // The write check comes before the assignment, so a check that throws leaves the old value in
  // place.
  void setCount(OdInt32 v) {
    requireWritable();
    impl()->count = v;
  }
  void setWeight(double v) {
    requireWritable();
    impl()->weight = v;
  }

  // The base part stands first in the stream. If it fails, count and weight keep their values and
  // the base's code is returned. The order, Int32 then double, must stay the same as in
  // writeDwgFields.
  OdResult readDwgFields(OdDbDwgFiler* filer) override {
    const OdResult r = OdDbObject::readDwgFields(filer);
    if (r != eOk) return r;
    impl()->count = filer->readInt32();
    impl()->weight = filer->readDouble();
    return eOk;
  }
  void writeDwgFields(OdDbDwgFiler* filer) const override {
    OdDbObject::writeDwgFields(filer);
    filer->writeInt32(impl()->count);
    filer->writeDouble(impl()->weight);
  }

  // With the defaults a match still returns eOk, so nothing is refused until a test sets both
  // refusedMode and refusal.
  OdResult openRequestHook(OdDb::OpenMode mode) override { return mode == refusedMode ? refusal : eOk; }

  // Persistent reactor receivers write to the journal, checking the notify mode first.
  void notificationHookB(const OdDbObject*, bool erased) override { note(erased ? "p:erased(1)" : "p:erased(0)"); }
  void notificationHookD(const OdDbObject*) override { note("p:openedForModify"); }
  void notificationHookE(const OdDbObject*) override { note("p:modified"); }
  void notificationHookK(const OdDbObjectId&) override { note("p:closed"); }
  void notificationHookL(const OdDbObject*) override { note("p:graphicsModified"); }

  OdDb::OpenMode refusedMode = OdDb::kNotOpen;
  OdResult refusal = eOk;
  // Not owned: the vector must outlive the last notice, and null means nothing is recorded.
  Journal* journal = nullptr;

 private:
  // The state check runs even without a journal, so a notice that arrives in a state it refuses
  // does not pass unseen.
  void note(const char* what) {
    requireOpenState();
    if (journal) journal->push_back(what);
  }
  // Getters and filing come through here and so check for read access first. The cast holds
  // because the constructor supplies a ProbeImpl.
  ProbeImpl* impl() const { return static_cast<ProbeImpl*>(requireReadable()); }
};
using ProbeObjectPtr = OdSmartPtr<ProbeObject>;

// Inline linkage lets several test sources include this header without defining the members twice.
ODRX_DEFINE_MEMBERS_LINKAGE(inline, ProbeObject, OdDbObject, OD_T("ProbeObject"), nullptr, 0, 0, 0, OD_T("PROBEOBJECT"),
                            OD_T(""), 0)

// Writes every notice into a journal; can remove another reactor from its object when it hears of it.
class JournalReactor : public OdDbObjectReactor {
 public:
  Journal* journal = nullptr;
  // The default t means no prefix. Another name, say a, gives a:modified, which tells two reactors
  // on one object apart.
  std::string name = "t";
  OdDbObject* detachFrom = nullptr;
  OdDbObjectReactor* victim = nullptr;

  void copiedNotice(const OdDbObject*, const OdDbObject*) override { note("copied"); }
  void erasedNotice(const OdDbObject*, bool erased) override { note(erased ? "erased(1)" : "erased(0)"); }
  void deletedNotice(const OdDbObject*) override { note("deleted"); }
  void openedForModifyNotice(const OdDbObject*) override { note("openedForModify"); }
  void modifiedNotice(const OdDbObject*) override { note("modified"); }
  void graphicsModifiedNotice(const OdDbObject*) override { note("graphicsModified"); }
  void modifyUndoneNotice(const OdDbObject*) override { note("modifyUndone"); }
  void xDataModifiedNotice(const OdDbObject*) override { note("xDataModified"); }
  void unappendedNotice(const OdDbObject*) override { note("unappended"); }
  void reappendedNotice(const OdDbObject*) override { note("reappended"); }
  void closedNotice(const OdDbObjectId&) override { note("closed"); }

 private:
  void note(const std::string& what) {
    if (journal) journal->push_back(name == "t" ? what : name + ":" + what);
    // The removal happens during delivery of a notice, after this reactor's own entry. Clearing
    // victim limits it to the first notice.
    if (detachFrom && victim) {
      detachFrom->removeTransientReactor(victim);
      victim = nullptr;
    }
  }
};

class JournalDatabaseReactor : public OdDbDatabaseReactor {
 public:
  Journal* journal = nullptr;
  void onObjectAdded(const OdDbDatabase*, const OdDbObject*) override { note("db:appended"); }
  void onObjectAppendUndone(const OdDbDatabase*, const OdDbObject*) override { note("db:unappended"); }
  void onObjectAppendRedone(const OdDbDatabase*, const OdDbObject*) override { note("db:reappended"); }
  void onObjectOpenedForWrite(const OdDbDatabase*, const OdDbObject*) override { note("db:openedForModify"); }
  void onObjectModified(const OdDbDatabase*, const OdDbObject*) override { note("db:modified"); }
  void onObjectEraseChanged(const OdDbDatabase*, const OdDbObject*, bool erased) override {
    note(erased ? "db:erased(1)" : "db:erased(0)");
  }

 private:
  void note(const char* what) {
    if (journal) journal->push_back(what);
  }
};

template <class T>
OdSmartPtr<T> makeReactor() {
  return OdRxObjectImpl<T>::createObject();
}

// One space between entries and none at the ends, so openedForModify followed by modified compares
// as "openedForModify modified". An empty journal gives an empty string.
inline std::string joined(const Journal& journal) {
  std::string s;
  for (const std::string& e : journal) {
    if (!s.empty()) s += ' ';
    s += e;
  }
  return s;
}

inline OdUInt32 flagsOf(const OdDbObject* object) { return OdDbObjectImpl::getImpl(object)->m_flags; }

}  // namespace probe

// A database with the probe class registered. Objects are added new and released, so each test
// starts from closed, resident objects.
class ObjectProbeFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    probe::ProbeObject::rxInit();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    // A new database records no undo until its default contents exist; these tests need no contents.
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    // Released before the class is unregistered, since objects still resident in the database
    // belong to that class.
    m_db = nullptr;
    probe::ProbeObject::rxUninit();
    DatabaseModuleFixture::TearDown();
  }

  // A new object added to the database and closed by releasing the creator's reference.
  OdDbObjectId addProbe(OdInt32 count = 1, double weight = 0.5) {
    probe::ProbeObjectPtr object = probe::ProbeObject::create();
    object->setCount(count);
    object->setWeight(weight);
    const OdDbObjectId id = m_db->addObjectToDatabase(object);
    return id;
  }

  // A failed open is reported but does not stop the test, so a test that expects a refusal has to
  // call openObject itself.
  probe::ProbeObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased = false) {
    OdDbObjectPtr object;
    EXPECT_EQ(id.openObject(object, mode, openErased), eOk);
    return probe::ProbeObjectPtr(object);
  }

  OdDbDatabasePtr m_db;
};
