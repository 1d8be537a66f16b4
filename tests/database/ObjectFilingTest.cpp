// The fields every object files: owner, persistent reactors, extension dictionary and the class bit in
// DWG by filer kind and version, the handle and marked groups in DXF, and the frame of a DXF record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/object/OdStubBTree.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace database_object_filing_test {

namespace {

// A plain record class with a DXF name, and one standing in for dimension style records.
class FilingRecord : public OdDbObject {
 public:
  // Needs the matching ODRX_DEFINE_MEMBERS below, and rxInit() before the first object of the
  // class is made.
  ODRX_DECLARE_MEMBERS(FilingRecord);
  FilingRecord() = default;
  // Lets a test supply its own implementation object, such as a CapturingImpl, and keep a pointer
  // to it for the checks.
  explicit FilingRecord(OdDbObjectImpl* impl) : OdDbObject(impl) {}
};
// Differs from its base only in its registered names, which is enough for its handle to go out in
// group 105 instead of 5.
class FilingDimStyle : public FilingRecord {
 public:
  ODRX_DECLARE_MEMBERS(FilingDimStyle);
};

// The DXF name FILINGREC is the text writeDxf() puts in group 0, so the expected dumps depend on
// it.
ODRX_DEFINE_MEMBERS(FilingRecord, OdDbObject, OD_T("AcDbFilingRecord"), nullptr, 0, 0, 0, OD_T("FILINGREC"), OD_T(""),
                    0)
ODRX_DEFINE_MEMBERS(FilingDimStyle, FilingRecord, OD_T("AcDbDimStyleTableRecord"), nullptr, 0, 0, 0, OD_T("DIMSTYLE"),
                    OD_T(""), 0)

// A class whose own fields fail to read.
class FailingRecord : public FilingRecord {
 public:
  // Returns before taking a single group, so the filer still stands at position 0 when readDxf()
  // gets the error.
  OdResult readDxfFields(OdDbDxfFiler*) override { return eInvalidGroupCode; }
};

// Keeps the group codes the common DXF reader hands on.
class CapturingImpl : public OdDbObjectImpl {
 public:
  // Answering eOk lets the common reader carry on with the next group, so one read can collect
  // several codes.
  OdResult readDxfGroupImpl(OdDbDxfFiler*, int groupCode, void*) override {
    codes.push_back(groupCode);
    return eOk;
  }
  std::vector<int> codes;
};

// Records the stubs of objects read with a null owner.
class RecordingController : public OdDbFilerController {
 public:
  // Gives no object: those the tests need are already bound to their stubs, so nothing has to be
  // loaded on demand.
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  // Keeps bare pointers without owning them; the stubs belong to the fixture's tree, which
  // outlives a controller local to a test.
  void recordStubWithoutOwner(OdDbIdStub* stub) override { recorded.push_back(stub); }
  std::vector<OdDbIdStub*> recorded;
};

// One object serves all tests, since SetUp hands its address to the runtime each time and the
// runtime may use it until TearDown stops it.
OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

using Log = OdDbFilerLog;

// Builds a small set of linked objects without a database. Each one is bound to a stub in the tree
// under a fixed handle, and the expected dumps name those handles in hexadecimal: 10 is the object
// filed, 20 its owner, 31 to 34 its reactors and 40 its dictionary. Tests that need more objects
// take handles from ranges of their own, such as 0x100 or 0x300.
class ObjectFilingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the runtime comes first, then the base class, then the classes derived
    // from it, and only then the first object.
    ASSERT_TRUE(startObjectRuntime(&services()));
    OdDbObject::rxInit();
    OdResBuf::rxInit();
    FilingRecord::rxInit();
    FilingDimStyle::rxInit();

    object = residentObject(0x10);
    owner = residentObject(0x20);
    reactorA = residentObject(0x31);
    reactorB = residentObject(0x32);
    erasedReactor = residentObject(0x33);
    // Only the stub is marked; the object itself stays in memory, so a filer can tell it is erased
    // only from the flag.
    erasedReactor->objectIdentity()->setFlags(OdDbIdStub::kErased);
    missingReactor = OdDbObjectId(tree.addStub(nullptr, 0x34));  // no object behind it
    dictionary = residentObject(0x40);
  }
  void TearDown() override {
    // The fixture's references go before the classes are unregistered, and the classes go in the
    // reverse order of SetUp.
    objects.clear();
    object = owner = reactorA = reactorB = erasedReactor = dictionary = OdDbObjectPtr();
    FilingDimStyle::rxUninit();
    FilingRecord::rxUninit();
    OdResBuf::rxUninit();
    OdDbObject::rxUninit();
    stopObjectRuntime();
  }

  // Binds the object to a new stub, which is what gives it an id, and keeps a reference until
  // TearDown. Without a second argument it makes a plain FilingRecord; with one it takes over the
  // object passed in.
  OdDbObjectPtr residentObject(OdUInt64 handle, FilingRecord* fresh = nullptr) {
    // kOdAdopt takes over the reference that new hands out, so the count is not raised a second
    // time.
    OdDbObjectPtr obj(fresh ? fresh : new FilingRecord(), kOdAdopt);
    tree.addStub(nullptr, handle)->bindObject(obj.heldObject());
    objects.push_back(obj);
    return obj;
  }
  static OdDbObjectImpl* implOf(const OdDbObjectPtr& obj) { return OdDbObjectImpl::getImpl(obj.heldObject()); }
  static OdDbObjectId idOf(const OdDbObjectPtr& obj) { return implOf(obj)->m_id; }

  // Owner, reactors A, erased, B, and the extension dictionary.
  void fillObject() {
    // The erased reactor stands between the two live ones, so dropping it also shows that the rest
    // keep their order: 31, 32 in a file and 31, 33, 32 elsewhere.
    OdDbObjectImpl* impl = implOf(object);
    impl->storeInOwnerRecord(idOf(owner));
    impl->m_persistentReactors.append(idOf(reactorA));
    impl->m_persistentReactors.append(idOf(erasedReactor));
    impl->m_persistentReactors.append(idOf(reactorB));
    impl->setExtensionDictionaryMemberId(idOf(dictionary));
  }
  // As after closing: no pending changes.
  static void markClean(const OdDbObjectPtr& obj) {
    // A new object counts as modified, and writeDxf() to a file filer refuses that with
    // eWasOpenForWrite, so a test that saves calls this first.
    implOf(obj)->setFlags(OdDbObjectImpl::kModified | OdDbObjectImpl::kGraphicsChanged, false);
  }

  OdStubBTree tree;  // destroyed last: it releases the objects bound to its stubs
  std::vector<OdDbObjectPtr> objects;
  OdDbObjectPtr object, owner, reactorA, reactorB, erasedReactor, dictionary;
  OdDbObjectId missingReactor;
};

// Adds what follows the reactors in the layout with a class bit: false for "a dictionary follows",
// its id 40, and false for the class bit.
std::string ownerAndDictTail(const char* reactors) {
  return std::string(reactors) + "wrBool false\nwrHardOwnerId 40\nwrBool false\n";
}

// ------------------------------------------------------------------------------------------------
// DWG writing.

TEST_F(ObjectFilingTest, DwgFieldOrderByFilerKind) {
  fillObject();
  // Follows the order of the list, with the erased 33 included and counted.
  const std::string allReactors = "wrInt32 3\nwrSoftPointerId 31\nwrSoftPointerId 33\nwrSoftPointerId 32\n";
  // The owner comes before the reactors in a form set by the filer: a hard pointer for a wblock
  // clone, nothing for a copy and a soft pointer for the others. An undo record has a flag byte
  // ahead of it, 0 here because the object is neither erased nor marked as an append change.
  struct Case {
    OdDbFiler::FilerKind kind;
    std::string expected;
  } cases[] = {
      // File filers leave out the erased reactor and count only what they write.
      {OdDbFiler::kFileFiler,
       "wrSoftPointerId 20\n" + ownerAndDictTail("wrInt32 2\nwrSoftPointerId 31\nwrSoftPointerId 32\n")},
      {OdDbFiler::kCopyFiler, ownerAndDictTail(allReactors.c_str())},
      {OdDbFiler::kUndoFiler, "wrUInt8 0\nwrSoftPointerId 20\n" + ownerAndDictTail(allReactors.c_str())},
      {OdDbFiler::kWblockCloneFiler, "wrHardPointerId 20\n" + ownerAndDictTail(allReactors.c_str())},
      {OdDbFiler::kIdXlateFiler, "wrSoftPointerId 20\n" + ownerAndDictTail(allReactors.c_str())},
      {OdDbFiler::kDeepCloneFiler, "wrSoftPointerId 20\n" + ownerAndDictTail(allReactors.c_str())},
  };
  for (const Case& c : cases) {
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    object->writeDwgFields(filer.heldObject());
    EXPECT_EQ(filer->dump(), c.expected) << "filer kind " << c.kind;
  }
}

TEST_F(ObjectFilingTest, DwgDictionaryAndClassBitByVersion) {
  // The rows show three layouts. R2000 writes the dictionary id with no bool before it, null if
  // there is none. From 24 on a bool comes first, where true means no dictionary, and the id
  // follows only after false; an erased dictionary then counts as none. From 30 on the class bit
  // is added as a last bool.
  struct Case {
    OdDb::DwgVersion version;
    bool haveDictionary;
    bool dictionaryErased;
    bool classBit;
    const char* tail;  // after "wrSoftPointerId null\nwrInt32 0\n"
  } cases[] = {
      {OdDb::kDwgVersionR2000, false, false, false, "wrHardOwnerId null\n"},
      // Below 24 the reference goes out erased or not.
      {OdDb::kDwgVersionR2000, true, true, false, "wrHardOwnerId 40\n"},
      {OdDb::kDwgVersion24, false, false, false, "wrBool true\n"},
      {OdDb::kDwgVersion24, true, false, false, "wrBool false\nwrHardOwnerId 40\n"},
      {OdDb::kDwgVersionR2010, true, true, true, "wrBool true\n"},
      {OdDb::kDwgVersion30, false, false, true, "wrBool true\nwrBool true\n"},
      {OdDb::kDwgVersionR2013, true, false, false, "wrBool false\nwrHardOwnerId 40\nwrBool false\n"},
  };
  OdDbObjectImpl* impl = implOf(object);
  for (const Case& c : cases) {
    impl->setExtensionDictionaryMemberId(c.haveDictionary ? idOf(dictionary) : OdDbObjectId());
    // Sets or clears the flag according to the case, so no row inherits the state left by the one
    // before.
    dictionary->objectIdentity()->setFlags(OdDbIdStub::kErased, c.dictionaryErased);
    // 0x20 is the class bit. The R2010 row sets it and still expects no bool for it, so the
    // version decides whether it is written, not its value.
    impl->setFlags(0x20, c.classBit);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    object->writeDwgFields(filer.heldObject());
    EXPECT_EQ(filer->dump(), std::string("wrSoftPointerId null\nwrInt32 0\n") + c.tail)
        << "version " << c.version << " dictionary " << c.haveDictionary << " erased " << c.dictionaryErased;
  }
}

TEST_F(ObjectFilingTest, DwgFileFilerDropsMissingReactorsToo) {
  implOf(object)->m_persistentReactors.append(missingReactor);
  implOf(object)->m_persistentReactors.append(idOf(reactorA));
  auto file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  object->writeDwgFields(file.heldObject());
  // Skips entry 0, the owner, and takes the two after it. The list holds two reactors but the
  // count is 1: it must match the ids that follow, or a reader would take later fields for
  // reactors.
  EXPECT_EQ(file->log().dump(1, 2), "wrInt32 1\nwrSoftPointerId 31\n");
  auto copy = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  object->writeDwgFields(copy.heldObject());
  // A copy has no owner entry, so the count is entry 0, and the id with no object behind it is
  // written as 34.
  EXPECT_EQ(copy->log().dump(0, 3), "wrInt32 2\nwrSoftPointerId 34\nwrSoftPointerId 31\n");
}

TEST_F(ObjectFilingTest, DwgUndoFlagsCarryEraseAndAppendChange) {
  object->objectIdentity()->setFlags(OdDbIdStub::kErased);
  implOf(object)->setFlags(OdDbObjectImpl::kUndoAppendChange);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler);
  object->writeDwgFields(filer.heldObject());
  // Erased adds 1 and the append change adds 2, which makes 3. DwgUndoReadSetsAppendChange reads
  // the 2 back by itself.
  EXPECT_EQ(filer->log().dump(0, 1), "wrUInt8 3\n");
}

TEST_F(ObjectFilingTest, DwgNonResidentObjectWritesNoDictionary) {
  // Never bound to a stub, so it has no id to hang an owner or a dictionary on. What remains is a
  // reactor count of 0, true for no dictionary and false for the class bit.
  OdDbObjectPtr loose(new FilingRecord(), kOdAdopt);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  loose->writeDwgFields(filer.heldObject());
  EXPECT_EQ(filer->dump(), "wrInt32 0\nwrBool true\nwrBool false\n");
}

// ------------------------------------------------------------------------------------------------
// DWG reading.

TEST_F(ObjectFilingTest, DwgRoundTripByFilerKind) {
  fillObject();
  // A file brings back only the live reactors, the other kinds all three. The owner is lost only
  // in a copy, whose record does not hold it.
  struct Case {
    OdDbFiler::FilerKind kind;
    std::vector<OdUInt64> reactors;
    bool ownerPasses;
  } cases[] = {
      {OdDbFiler::kFileFiler, {0x31, 0x32}, true},       {OdDbFiler::kCopyFiler, {0x31, 0x33, 0x32}, false},
      {OdDbFiler::kUndoFiler, {0x31, 0x33, 0x32}, true}, {OdDbFiler::kWblockCloneFiler, {0x31, 0x33, 0x32}, true},
      {OdDbFiler::kIdFiler, {0x31, 0x33, 0x32}, true},
  };
  OdUInt64 nextHandle = 0x100;
  for (const Case& c : cases) {
    // A new object for each kind, so reactors or an owner from an earlier pass cannot satisfy the
    // checks.
    OdDbObjectPtr target = residentObject(nextHandle++);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    object->writeDwgFields(filer.heldObject());
    filer->rewind();
    ASSERT_EQ(target->readDwgFields(filer.heldObject()), eOk) << "kind " << c.kind;
    // Ending exactly at the end shows that reader and writer agree on the layout; one field too
    // many or too few would shift whatever a derived class reads next.
    EXPECT_TRUE(filer->atEnd()) << "kind " << c.kind;

    const OdDbObjectImpl* impl = implOf(target);
    std::vector<OdUInt64> handles;
    for (OdUInt32 i = 0; i < impl->m_persistentReactors.length(); ++i)
      handles.push_back(impl->m_persistentReactors[i].stub()->handle());
    EXPECT_EQ(handles, c.reactors) << "kind " << c.kind;
    EXPECT_EQ(impl->extensionDictionaryMemberId(), idOf(dictionary)) << "kind " << c.kind;
    // The copied object is left without an owner; attaching it to one is not part of reading its
    // fields.
    EXPECT_EQ(impl->ownerIdFromStub(), c.ownerPasses ? idOf(owner) : OdDbObjectId()) << "kind " << c.kind;
  }
}

// A hand-made record: owner (file and undo kinds), reactor count and ids, no dictionary, class bit.
void writeRecord(OdDbDwgFiler* filer, const OdDbObjectId& ownerId, const std::vector<OdDbObjectId>& reactors,
                 OdInt32 count) {
  // An undo record also needs its flag byte first, which the caller writes before calling this.
  if (filer->kindOfFiler() != OdDbFiler::kCopyFiler) filer->writeSoftPointerRef(ownerId);
  // The count is passed apart from the ids, so a test can claim more reactors than it writes, or a
  // negative number.
  filer->writeInt32(count);
  for (const OdDbObjectId& id : reactors) filer->writeSoftPointerRef(id);
  // The first true says that no dictionary id follows, the second sets the class bit 0x20.
  filer->writeBool(true);
  filer->writeBool(true);
}

TEST_F(ObjectFilingTest, DwgNullReactorKeptByCopyDroppedFromFile) {
  const std::vector<OdDbObjectId> ids = {idOf(reactorA), OdDbObjectId(), idOf(reactorB)};
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    auto filer = OdDbRecordingDwgFiler::createObject(kind);
    writeRecord(filer.heldObject(), OdDbObjectId(), ids, 3);
    filer->rewind();
    OdDbObjectPtr target = residentObject(kind == OdDbFiler::kFileFiler ? 0x200 : 0x201);
    implOf(target)->setExtensionDictionaryMemberId(idOf(dictionary));  // replaced by "none"
    ASSERT_EQ(target->readDwgFields(filer.heldObject()), eOk);
    const OdDbObjectImpl* impl = implOf(target);
    // Three ids are in the record and the middle one is null: the file read keeps 31 and 32, the
    // copy read keeps all three entries.
    EXPECT_EQ(impl->m_persistentReactors.length(), kind == OdDbFiler::kFileFiler ? 2u : 3u);
    EXPECT_TRUE(impl->extensionDictionaryMemberId().isNull());
    EXPECT_TRUE(impl->flagSet(0x20));
  }
}

TEST_F(ObjectFilingTest, DwgDamagedReactorCountFails) {
  // A count far above what the data holds runs into the end of the data instead of allocating it.
  auto huge = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  writeRecord(huge.heldObject(), OdDbObjectId(), {idOf(reactorA)}, 1000000000);
  huge->rewind();
  EXPECT_THROW(object->readDwgFields(huge.heldObject()), OdError);

  auto negative = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  // A loop counting up to -1 would run zero times and pass for an empty list, so the reader has to
  // test the sign itself.
  writeRecord(negative.heldObject(), OdDbObjectId(), {}, -1);
  negative->rewind();
  try {
    object->readDwgFields(negative.heldObject());
    ADD_FAILURE() << "a negative count was accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eObjectImproperlyRead);
  }
}

TEST_F(ObjectFilingTest, DwgFileOwnerAndOwnerlessStubs) {
  OdDbAuditInfo* someAudit = reinterpret_cast<OdDbAuditInfo*>(&services());  // only tested for null
  // A stub is recorded only if four things hold at once: the record has a null owner, the stub
  // knows none, the controller is not pending and there is no audit. The first row meets them all,
  // and each later row breaks exactly one.
  struct Case {
    const char* name;
    bool ownerInRecord;
    bool ownerAlreadyKnown;
    bool pending;
    bool audit;
    bool expectRecorded;
  } cases[] = {
      {"null owner, plain load", false, false, false, false, true},
      {"owner in the record", true, false, false, false, false},
      {"owner known from the stub", false, true, false, false, false},
      {"controller pending", false, false, true, false, false},
      {"recovering", false, false, false, true, false},
  };
  OdUInt64 handle = 0x300;
  for (const Case& c : cases) {
    // Made anew for each case, so that recorded holds the stubs of this read alone.
    OdStaticRxObject<RecordingController> controller;
    controller.setPendingFlag(c.pending);
    if (c.audit) controller.useAuditInfo(someAudit);
    OdDbObjectPtr target = residentObject(handle++);
    // The dictionary serves as the known owner just because it is a resident object other than
    // owner, so the two cannot be mixed up in the checks.
    if (c.ownerAlreadyKnown) implOf(target)->storeInOwnerRecord(idOf(dictionary));

    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
    writeRecord(filer.heldObject(), c.ownerInRecord ? idOf(owner) : OdDbObjectId(), {}, 0);
    filer->rewind();
    filer->attachController(&controller);
    ASSERT_EQ(target->readDwgFields(filer.heldObject()), eOk) << c.name;

    EXPECT_EQ(controller.recorded.size(), c.expectRecorded ? 1u : 0u) << c.name;
    if (c.ownerInRecord) {
      EXPECT_EQ(implOf(target)->ownerIdFromStub(), idOf(owner)) << c.name;
    }
    // A null owner read from a file never wipes one already known.
    if (c.ownerAlreadyKnown) {
      EXPECT_EQ(implOf(target)->ownerIdFromStub(), idOf(dictionary)) << c.name;
    }
  }
}

TEST_F(ObjectFilingTest, DwgUndoReadSetsAppendChange) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler);
  // The flag byte comes ahead of the owner; 2 is the append change without the erased bit.
  filer->writeUInt8(2);
  writeRecord(filer.heldObject(), idOf(owner), {}, 0);
  filer->rewind();
  ASSERT_EQ(object->readDwgFields(filer.heldObject()), eOk);
  EXPECT_TRUE(implOf(object)->flagSet(OdDbObjectImpl::kUndoAppendChange));
  EXPECT_EQ(implOf(object)->ownerIdFromStub(), idOf(owner));
}

TEST_F(ObjectFilingTest, DwgReadNeedsWriteAccess) {
  // These two calls leave the object open for read. Reading fields changes the object, so that
  // mode has to be refused.
  implOf(object)->setOpenMode(-1);
  implOf(object)->setOpenMode(0);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  // The record itself is well formed, so the open mode is the only thing that can make the read
  // fail.
  writeRecord(filer.heldObject(), OdDbObjectId(), {}, 0);
  filer->rewind();
  try {
    object->readDwgFields(filer.heldObject());
    ADD_FAILURE() << "read into an object open for read";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotOpenedForWrite);
  }
}

// ------------------------------------------------------------------------------------------------
// DXF writing.

const char* const kFullDxfFields =
    "wrHandle 5 10\n"
    "wrString 102 \"{ACAD_REACTORS\"\n"
    "wrObjectId 330 31\n"
    "wrObjectId 330 32\n"
    "wrString 102 \"}\"\n"
    "wrString 102 \"{ACAD_XDICTIONARY\"\n"
    "wrObjectId 360 40\n"
    "wrString 102 \"}\"\n"
    "wrObjectId 330 20\n";

TEST_F(ObjectFilingTest, DxfFieldsPresentAndAbsent) {
  auto file = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  object->writeDxfFields(file.heldObject());
  // The owner group is written even when null, while empty reactor and dictionary groups leave no
  // trace, not even their braces.
  EXPECT_EQ(file->dump(), "wrHandle 5 10\nwrObjectId 330 null\n");

  fillObject();
  // Emptied so that the next dump holds the second write alone.
  file->log().clear();
  object->writeDxfFields(file.heldObject());
  EXPECT_EQ(file->dump(), kFullDxfFields);

  // Other filers keep the erased reactor.
  auto copy = OdDbRecordingDxfFiler::createObject(OdDbFiler::kCopyFiler);
  object->writeDxfFields(copy.heldObject());
  // Entry 0 is the handle; the five after it are the opening 102, three ids and the closing 102.
  EXPECT_EQ(copy->log().dump(1, 5),
            "wrString 102 \"{ACAD_REACTORS\"\nwrObjectId 330 31\nwrObjectId 330 33\nwrObjectId 330 32\n"
            "wrString 102 \"}\"\n");

  // An erased dictionary writes no group.
  dictionary->objectIdentity()->setFlags(OdDbIdStub::kErased);
  file->log().clear();
  object->writeDxfFields(file.heldObject());
  // Entries 0 to 4 are the handle and the reactor group with its braces. Entry 5 would open the
  // dictionary group if it were written, so finding the owner there proves it was left out.
  EXPECT_EQ(file->log().dump(5, 1), "wrObjectId 330 20\n");
}

TEST_F(ObjectFilingTest, DxfDimStyleHandleAndLooseObject) {
  OdDbObjectPtr dimStyle = residentObject(0x50, new FilingDimStyle());
  auto filer = OdDbRecordingDxfFiler::createObject();
  dimStyle->writeDxfFields(filer.heldObject());
  EXPECT_EQ(filer->dump(), "wrHandle 105 50\nwrObjectId 330 null\n");

  OdDbObjectPtr loose(new FilingRecord(), kOdAdopt);
  markClean(loose);
  filer->log().clear();
  // With no stub there is neither a handle nor an owner to write, so only the record name in group
  // 0 is left.
  loose->writeDxf(filer.heldObject());
  EXPECT_EQ(filer->dump(), "wrString 0 \"FILINGREC\"\n");
}

TEST_F(ObjectFilingTest, DxfRecordFrameByVersion) {
  fillObject();
  markClean(object);
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  object->writeDxf(filer.heldObject());
  EXPECT_EQ(filer->dump(), std::string("wrString 0 \"FILINGREC\"\n") + kFullDxfFields);
  EXPECT_EQ(filer->beginItemsCount(), 0);  // no extended data

  // This 0x20 is a flag of the stub, not the class bit of the same value in the object. The first
  // save leaves it as the mark of a record already written; uncleared, the R12 write below would
  // be skipped and give an empty dump.
  object->objectIdentity()->setFlags(0x20, false);
  auto r12 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  object->writeDxf(r12.heldObject());
  // For R12 the record name is all that comes out: no handle, reactor, dictionary or owner groups.
  EXPECT_EQ(r12->dump(), "wrString 0 \"FILINGREC\"\n");
}

TEST_F(ObjectFilingTest, DxfFileWriteRefusesModifiedAndWritesOnce) {
  auto copy = OdDbRecordingDxfFiler::createObject(OdDbFiler::kCopyFiler);
  object->writeDxf(copy.heldObject());  // other filers take a modified object
  EXPECT_FALSE(copy->dump().empty());

  auto file = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  // The save's meter moves on for each record written, not for one refused or met again.
  struct Meter : DefProgressMeter {
    int steps = 0;
    void meterAdvance() override { ++steps; }
  } meter;
  OdStaticRxObject<RecordingController> controller;
  // The meter reaches the filer through its controller, so both are set up before the first write
  // to the file.
  controller.attachDatabase(nullptr, &meter);
  file->attachController(&controller);
  try {
    object->writeDxf(file.heldObject());
    ADD_FAILURE() << "a modified object was saved";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eWasOpenForWrite);
  }
  // The refusal comes before any output, so no half-written record is left in the file.
  EXPECT_EQ(file->dump(), "");

  markClean(object);
  object->writeDxf(file.heldObject());
  const std::string once = file->dump();
  object->writeDxf(file.heldObject());
  EXPECT_EQ(file->dump(), once);  // reached twice: the second copy is not written
  // Three calls went to this filer: one was refused, one written and one skipped as already
  // written. Only the second moves the meter.
  EXPECT_EQ(meter.steps, 1);
  // The filer was declared before the controller and therefore outlives it, so it gives up the
  // pointer here.
  file->attachController(nullptr);
}

// ------------------------------------------------------------------------------------------------
// DXF reading.

TEST_F(ObjectFilingTest, DxfRoundTrip) {
  fillObject();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  object->writeDxfFields(filer.heldObject());
  filer->writeInt16(70, 4);  // a class group after the common ones
  filer->writeString(100, OD_T("AcDbFilingRecord"));
  filer->rewind();

  // Passed on to the record made in the next line; the pointer is kept to look at the results and
  // stays good while target holds the record.
  auto* impl = new CapturingImpl();
  OdDbObjectPtr target = residentObject(0x400, new FilingRecord(impl));
  implOf(target)->m_persistentReactors.append(idOf(erasedReactor));  // emptied first
  ASSERT_EQ(target->readDxfFields(filer.heldObject()), eOk);
  ASSERT_EQ(impl->m_persistentReactors.length(), 2u);
  EXPECT_EQ(impl->m_persistentReactors[0], idOf(reactorA));
  EXPECT_EQ(impl->m_persistentReactors[1], idOf(reactorB));
  EXPECT_EQ(impl->extensionDictionaryMemberId(), idOf(dictionary));
  EXPECT_EQ(impl->ownerIdFromStub(), idOf(owner));
  // The common reader uses up the reactor, dictionary and owner groups itself and hands on only
  // 70. It stops at the 100 marker without consuming it, so the class reading next still finds it.
  EXPECT_EQ(impl->codes, std::vector<int>{70});
  EXPECT_TRUE(filer->isAtSubclassMarker(OD_T("AcDbFilingRecord")));
}

TEST_F(ObjectFilingTest, DxfMarkedGroups) {
  // Braces are counted, not just matched once. In the nested row the depth goes 1, 2, 1, 0, so
  // 0x32 after the inner brace is still a reactor, and only the 330 after the last brace is the
  // owner. In an application group the contents are handed on, as 1000 is, and a 330 behind it is
  // the owner again.
  struct Case {
    const char* name;
    OdDbFiler::FilerKind kind;
    std::vector<std::pair<int, OdUInt64>> groups;  // 102 texts given as 1 "{" / 2 "}" / 3 "{MYAPP"
    std::vector<OdUInt64> reactors;
    std::vector<int> passedOn;
    OdUInt64 owner;
  } cases[] = {
      {"null reactor dropped from a file",
       OdDbFiler::kFileFiler,
       {{3, 0}, {330, 0x31}, {330, 0}, {2, 0}},
       {0x31},
       {},
       0},
      // copy filers keep it
      {"null reactor kept by a copy", OdDbFiler::kCopyFiler, {{3, 0}, {330, 0x31}, {330, 0}, {2, 0}}, {0x31, 0}, {}, 0},
      {"nested braces inside the reactor group",
       OdDbFiler::kFileFiler,
       {{3, 0}, {1, 0}, {330, 0x31}, {2, 0}, {330, 0x32}, {2, 0}, {330, 0x20}},
       {0x31, 0x32},
       {},
       0x20},
      {"application group does not hide what follows",
       OdDbFiler::kFileFiler,
       {{4, 0}, {1000, 0}, {2, 0}, {330, 0x20}, {70, 0}},
       {},
       {1000, 70},
       0x20},
      {"unclosed group ends at the object's data end", OdDbFiler::kFileFiler, {{3, 0}, {330, 0x31}}, {0x31}, {}, 0},
  };
  OdUInt64 handle = 0x500;
  for (const Case& c : cases) {
    auto filer = OdDbRecordingDxfFiler::createObject(c.kind);
    for (const auto& [code, value] : c.groups) {
      const OdObjectHandle h(value);
      // Codes 1 to 4 are shorthand for group 102: 1 opens a nested brace, 2 closes one, 3 opens
      // the reactor group and 4 an application group. 70 and 1000 are written as themselves with a
      // filler value.
      switch (code) {
        case 1: filer->writeString(102, OD_T("{")); break;
        case 2: filer->writeString(102, OD_T("}")); break;
        case 3: filer->writeString(102, OD_T("{ACAD_REACTORS")); break;
        case 4: filer->writeString(102, OD_T("{MYAPP")); break;
        case 70: filer->writeInt16(70, 1); break;
        case 1000: filer->writeString(1000, OD_T("x")); break;
        // The value is a handle looked up in the fixture's tree, so it must be one that SetUp
        // created; 0 stands for the null id.
        default: filer->writeObjectId(code, value ? OdDbObjectId(tree.find(h)) : OdDbObjectId()); break;
      }
    }
    // Marks where the class's own data would begin. In the last row it is also what ends the group
    // that has no closing brace.
    filer->writeString(100, OD_T("AcDbNext"));
    filer->rewind();

    auto* impl = new CapturingImpl();
    OdDbObjectPtr target = residentObject(handle++, new FilingRecord(impl));
    ASSERT_EQ(target->readDxfFields(filer.heldObject()), eOk) << c.name;
    std::vector<OdUInt64> reactors;
    for (OdUInt32 i = 0; i < impl->m_persistentReactors.length(); ++i) {
      const OdDbObjectId& id = impl->m_persistentReactors[i];
      // A null id becomes 0, the way the expected lists spell it.
      reactors.push_back(id.isNull() ? 0 : static_cast<OdUInt64>(id.stub()->handle()));
    }
    EXPECT_EQ(reactors, c.reactors) << c.name;
    EXPECT_EQ(impl->codes, c.passedOn) << c.name;
    const OdDbObjectId ownerId = impl->ownerIdFromStub();
    EXPECT_EQ(ownerId.isNull() ? 0 : static_cast<OdUInt64>(ownerId.stub()->handle()), c.owner) << c.name;
    EXPECT_TRUE(filer->isAtSubclassMarker(OD_T("AcDbNext"))) << c.name;
  }
}

// Both records hold the same single owner group, so the version alone decides: R12 is declined
// with eNotApplicable, while AC1012 is read and sets the owner.
TEST_F(ObjectFilingTest, DxfRecordReadByVersion) {
  auto r12 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  r12->writeObjectId(330, idOf(owner));
  r12->rewind();
  EXPECT_EQ(object->readDxf(r12.heldObject()), eNotApplicable);

  auto later = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionAC1012);
  later->writeObjectId(330, idOf(owner));
  later->rewind();
  EXPECT_EQ(object->readDxf(later.heldObject()), eOk);
  EXPECT_EQ(implOf(object)->ownerIdFromStub(), idOf(owner));
}

TEST_F(ObjectFilingTest, DxfRecordReadTakesExtendedDataAfterFields) {
  for (bool failingFields : {false, true}) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
    // The record holds the owner, then extended data under application APP, then a group 0 that
    // belongs to the next object and must be left for it.
    filer->writeObjectId(330, idOf(owner));
    filer->writeString(1001, OD_T("APP"));
    filer->writeString(1000, OD_T("hello"));
    filer->writeString(0, OD_T("NEXT"));
    filer->rewind();
    OdDbObjectPtr target =
        residentObject(failingFields ? 0x601 : 0x600, failingFields ? new FailingRecord() : new FilingRecord());
    const OdResult result = target->readDxf(filer.heldObject());
    if (failingFields) {
      // The class's error is returned and the extended data stays unread.
      EXPECT_EQ(result, eInvalidGroupCode);
      // The failing class took no group, and readDxf() did not go on to look for the 1001 group
      // after the error.
      EXPECT_EQ(filer->position(), 0u);
      EXPECT_TRUE(target->xDataFor(OD_T("APP")).isNull());
    } else {
      EXPECT_EQ(result, eOk);
      // The owner and the extended data have both been used up, and the filer waits at the group 0
      // of NEXT.
      EXPECT_TRUE(filer->atNextObjectStart());
      EXPECT_FALSE(target->xDataFor(OD_T("APP")).isNull());
    }
  }
}

}  // namespace

}  // namespace database_object_filing_test
