// Attributes and attribute definitions: flags, copying from a definition, their DWG, DXF and R12
// DXF records, the attribute records that follow an INSERT, drawing by the display mode, and the
// attributes of the shared drawings loaded from DWG and DXF.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/annotation/OdDbTableIndexes.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/DxfTestSupport.h"
#include "FieldTestSupport.h"
#include "TextTestSupport.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/mtext/OdDbMText.h"

namespace text_attribute_test {

namespace {

// Ends each string with a line feed. DXF text is a group code on one line and its value on the
// next, so the lists given here go in pairs.
std::string lines(std::initializer_list<const char*> list) {
  std::string out;
  for (const char* line : list) out += std::string(line) + "\n";
  return out;
}

// Gives one character for each UTF-16 unit, with a question mark for anything beyond ASCII, so
// drawing strings can be compared with plain literals and printed on failure.
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += s.c_str()[i] < 128 ? char(s.c_str()[i]) : '?';
  return out;
}

bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) { return a.distanceTo(b) <= tol; }

// Keeps the strings drawn as text.
class StringRecorder : public OdGiWorldGeometry {
 public:
  std::vector<std::string> strings;
  void addReference() override {}
  void releaseReference() override {}
  void drawTextStyled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text, OdInt32 length,
                      bool, const OdGiTextStyle*) override {
    // Built from the pointer and the length given, so only the part being drawn is kept.
    strings.push_back(narrow(OdString(text, length)));
  }
  // Nested drawables (the block, its entities, the attributes) draw into the same draw.
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    // The draw pointer is null until StringDraw sets it; until then nested drawables are passed
    // over.
    if (drawable && draw) drawable->produceWorldGeometry(draw);
  }
  OdGiWorldDraw* draw = nullptr;
};

// Ties the recorder to the draw that owns it, which nested drawing needs. The geometry points back
// at this very object, so a copy would send nested drawables into the original.
class StringDraw : public texttest::WorldDrawOver<StringRecorder> {
 public:
  StringDraw() { geometry.draw = this; }
};

// The ground for all attribute tests on a new drawing: it adds blocks and entities, makes
// references with attributes, and draws an entity into a list of strings. The multi-line round
// trips build on it.
class Attributes : public NewDatabaseFixture {
 protected:
  template <class T>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdSmartPtr<T>::cast(id.fetchObject(mode).get());
  }
  // The record gets its name before it joins the table, and the id returned is what references are
  // given.
  OdDbObjectId addBlock(const char16_t* name) {
    OdSmartPtr<OdDbSymbolTable> table = open<OdDbSymbolTable>(m_db->idOfBlockTable(), OdDb::kForWrite);
    OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(OdString(name));
    return table->addRecord(record.get());
  }
  OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity) {
    return open<OdDbBlockTableRecord>(blockId, OdDb::kForWrite)->addEntity(entity);
  }
  // A reference in model space with one attribute; the attribute's id.
  OdDbObjectId attributeOnReference(bool invisible) {
    // One block B serves all references of a test; each call still adds a new reference with a
    // single attribute.
    if (m_block.isNull()) m_block = addBlock(u"B");
    const OdDbObjectId block = m_block;
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(block);
    const OdDbObjectId referenceId = append(m_db->idOfModelSpace(), reference.get());
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(OdString(u"T"));
    attribute->setPlainString(OdString(u"value"));
    attribute->setInvisible(invisible);
    return open<OdDbBlockReference>(referenceId, OdDb::kForWrite)->addAttribute(attribute.get());
  }
  // Uses a new recorder for each call, so the strings of one drawing do not mix with the next. The
  // answer, when asked for, is what the drawing method returned.
  std::vector<std::string> drawn(const OdDbObjectId& id, bool* answer = nullptr) {
    StringDraw draw;
    const bool result = open<OdDbEntity>(id)->produceWorldGeometryImpl(&draw);
    if (answer) *answer = result;
    return draw.geometry.strings;
  }
  OdDbObjectId m_block;
};

using Strings = std::vector<std::string>;

}  // namespace

// The database makes attributes through the registered class, which lives with the texts.
TEST_F(Attributes, TheDatabaseMakesANewAttributeThroughItsClass) {
  OdDbObjectPtr made = OdDbTableIndexes::newAttribute();
  OdDbAttributePtr attribute = OdDbAttributePtr::cast(made.get());
  ASSERT_FALSE(attribute.isNull());
  // The new attribute belongs to no drawing yet, so it has no id.
  EXPECT_TRUE(attribute->ownId().isNull());
  // Two calls give two objects. The first is still held, so its address cannot be given out again
  // and the comparison means something.
  EXPECT_NE(made.get(), OdDbTableIndexes::newAttribute().get());
}

TEST_F(Attributes, FlagsAndCopyFromADefinition) {
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  OdDbAttributeImpl* p = OdDbAttributeImpl::getImpl(attribute.get());
  // Set first, so that the flag calls below can be seen to leave bit 0x10 alone.
  attribute->setLockPositionInBlock(true);
  // The loaders' pair replaces the low four bits and keeps the lock.
  p->setAttributeFlags(0xFF);
  EXPECT_EQ(p->attributeFlags(), 0x0F);
  EXPECT_EQ(p->m_flags, 0x1F);
  // Replaces the four bits instead of adding to them: constant, set by the call before, is off
  // again, while the lock stays on.
  p->setAttributeFlags(1);
  EXPECT_TRUE(attribute->isHidden());
  EXPECT_FALSE(attribute->isConstant());
  EXPECT_TRUE(attribute->lockPositionInBlock());

  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  definition->setTag(OdString(u"TAG"));
  definition->setPrompt(OdString(u"Enter"));
  definition->setPlainString(OdString(u"default"));
  definition->setFieldLength(7);
  definition->setConstant(true);
  definition->setVerifiable(true);
  definition->setBasePoint(OdGePoint3d(1, 2, 0));
  definition->setCharHeight(2.5);
  OdDbAttributePtr copy = OdDbAttribute::createObject();
  // Locked beforehand to show that the definition's flags replace those of the copy, the lock
  // included.
  copy->setLockPositionInBlock(true);
  copy->copyTextProperties(definition.get(), OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)));
  // Constant is 2 and verifiable is 4, which makes 6; the lock bit 0x10 set on the copy has gone.
  EXPECT_EQ(OdDbAttributeImpl::getImpl(copy.get())->m_flags, 6);
  EXPECT_TRUE(copy->tag() == OdString(u"TAG"));
  EXPECT_TRUE(copy->plainString() == OdString(u"default"));
  EXPECT_EQ(copy->fieldLength(), 7);
  EXPECT_EQ(copy->charHeight(), 2.5);
  // The matrix is applied to the position on the way: (1, 2) moved by 10 in x gives (11, 2). The
  // height stays 2.5, as a move changes no size.
  EXPECT_TRUE(near(copy->basePoint(), OdGePoint3d(11, 2, 0)));
}

// A definition's stored oblique angle that the slant setter refuses (a file keeps what it holds) is
// taken as the nearest it accepts, so that the attribute a reference or a multileader makes of it
// is made; an angle that is no number is refused.
TEST_F(Attributes, CopiedTextPropertiesTakeAStoredObliqueAngleAsTheNearestTheSetterTakes) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  // Whole turns are taken off before the limits apply. 370 degrees is 10 and is taken as that,
  // while 89 and -100 degrees lie outside the range and end at its limits, 85 and -85.
  const struct {
    double stored, copied;
  } cases[] = {{89 * kDegree, 85 * kDegree}, {-100 * kDegree, -85 * kDegree}, {370 * kDegree, 10 * kDegree}};
  for (const auto& c : cases) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->setTag(OdString(u"TAG"));
    // Written straight into the implementation object, as the setter would refuse such an angle.
    OdDbTextImpl::getImpl(definition.get())->m_oblique = c.stored;
    OdDbAttributePtr copy = OdDbAttribute::createObject();
    copy->copyTextProperties(definition.get(), OdGeMatrix3d());
    EXPECT_NEAR(copy->slantAngle(), c.copied, 1e-12) << c.stored;
  }
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  // An angle that is no number has no nearest accepted value, so the copy throws instead of
  // picking one.
  OdDbTextImpl::getImpl(definition.get())->m_oblique = std::nan("");
  OdDbAttributePtr copy = OdDbAttribute::createObject();
  EXPECT_THROW(copy->copyTextProperties(definition.get(), OdGeMatrix3d()), OdError);
}

// Each flag accessor of both classes reads and writes its own bit.
TEST_F(Attributes, FlagAccessorsOfBothClasses) {
  // Plain function pointers taking both objects let one table cover both classes; each lambda uses
  // one of the two and ignores the other.
  struct Case {
    const char* name;
    void (*set)(OdDbAttribute*, OdDbAttributeDefinition*, bool);
    bool (*get)(const OdDbAttribute*, const OdDbAttributeDefinition*);
    int bit;
  } const cases[] = {
      {"attribute verifiable", [](OdDbAttribute* a, OdDbAttributeDefinition*, bool on) { a->setVerifiable(on); },
       [](const OdDbAttribute* a, const OdDbAttributeDefinition*) { return a->isVerifiable(); }, 4},
      {"definition preset", [](OdDbAttribute*, OdDbAttributeDefinition* d, bool on) { d->setPreset(on); },
       [](const OdDbAttribute*, const OdDbAttributeDefinition* d) { return d->isPreset(); }, 8},
      {"definition lock", [](OdDbAttribute*, OdDbAttributeDefinition* d, bool on) { d->setLockPositionInBlock(on); },
       [](const OdDbAttribute*, const OdDbAttributeDefinition* d) { return d->lockPositionInBlock(); }, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    c.set(attribute.get(), definition.get(), true);
    EXPECT_TRUE(c.get(attribute.get(), definition.get()));
    // The bit also picks the object to look at: 4 stands for the attribute case, the others for
    // the definition. A further attribute case with another bit would need this choice changed.
    const int flags = c.bit == 4 ? OdDbAttributeImpl::getImpl(attribute.get())->m_flags
                                 : OdDbAttributeImpl::getImpl(definition.get())->m_flags;
    // The whole flag word is compared, so a setter that touched a second bit would fail here.
    EXPECT_EQ(flags, c.bit);
    c.set(attribute.get(), definition.get(), false);
    EXPECT_FALSE(c.get(attribute.get(), definition.get()));
  }
}

// A definition takes an MText of its own and is then a multi-line definition.
TEST_F(Attributes, DefinitionsTakeAnEmbeddedMText) {
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  // A new definition has no MText; setEmbeddedMText alone turns it into the multi-line form, with
  // no conversion call.
  EXPECT_FALSE(definition->isMTextAttributeDefinition());
  EXPECT_TRUE(definition->embeddedMText().isNull());
  OdDbMTextPtr mtext = OdDbMText::createObject();
  mtext->setRawContents(OdString(u"one\\Ptwo"));
  definition->setEmbeddedMText(mtext.get());
  EXPECT_TRUE(definition->isMTextAttributeDefinition());
  // Only the contents are compared, so the test does not settle whether the definition keeps the
  // MText given or one of its own.
  const OdDbMTextPtr held = definition->embeddedMText();
  ASSERT_FALSE(held.isNull());
  EXPECT_EQ(narrow(held->rawContents()), "one\\Ptwo");
}

// The attribute part of the DWG record written for one version and read back into the target.
void dwgRoundTrip(const OdDbAttributeImpl* source, OdDbAttributeImpl* target, OdDb::DwgVersion version) {
  OdStaticRxObject<dxftest::StreamController> controller;
  controller.setFileVersion(version, 0);
  OdStaticRxObject<OdDwgFileStream> out;
  out.beginObjectWrite(&controller);
  source->writeDwgAttributeFields(&out);
  // The length is taken in bits, because a DWG record need not end on a whole byte, and it is
  // taken before the buffer is detached from the stream. The reader gets it together with the
  // bytes.
  const OdUInt64 bits = out.bitPosition();
  const OdBinaryData bytes = out.detachBuffer();
  OdStaticRxObject<OdDwgFileStream> in;
  in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
  target->readDwgAttributeFields(&in);
}

TEST_F(Attributes, DwgRecordsCarryTheLockFromAC1021On) {
  struct Case {
    OdDb::DwgVersion version;
    bool lockCarried;
  };
  // R2007 is the version AC1021. The cases stand on both sides of that limit, and R2013 also lies
  // above the one at R2010 for the record version.
  for (const Case& c : {Case{OdDb::kDwgVersionR2000, false}, Case{OdDb::kDwgVersionR2004, false},
                        Case{OdDb::kDwgVersionR2007, true}, Case{OdDb::kDwgVersionR2013, true}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    OdDbAttributePtr source = OdDbAttribute::createObject();
    source->setTag(OdString(u"NAME"));
    source->setFieldLength(12);
    source->setPreset(true);
    source->setLockPositionInBlock(true);
    // Set directly in the implementation object. It is written from R2010 on, so the versions
    // before leave the 0 of a new attribute.
    OdDbAttributeImpl::getImpl(source.get())->m_recordVersion = 3;
    // Both starting states are needed. With an older record an unlocked target has to stay
    // unlocked and a locked one locked, which shows that the reader leaves the flag alone instead
    // of clearing it.
    for (bool targetLocked : {false, true}) {
      OdDbAttributePtr back = OdDbAttribute::createObject();
      back->setLockPositionInBlock(targetLocked);
      dwgRoundTrip(OdDbAttributeImpl::getImpl(source.get()), OdDbAttributeImpl::getImpl(back.get()), c.version);
      EXPECT_TRUE(back->tag() == OdString(u"NAME"));
      EXPECT_EQ(back->fieldLength(), 12);
      EXPECT_TRUE(back->isPreset());
      // Older records keep what the attribute had.
      EXPECT_EQ(back->lockPositionInBlock(), c.lockCarried ? true : targetLocked);
      EXPECT_EQ(OdDbAttributeImpl::getImpl(back.get())->m_recordVersion, c.version >= OdDb::kDwgVersionR2010 ? 3 : 0);
    }
  }
}

// The entity read from its DXF groups: the entity's, then those given.
template <class T>
OdSmartPtr<T> readRecord(OdDbDatabase* db, int version, const std::string& groups) {
  std::string bytes = lines({"100", "AcDbEntity", "8", "0"}) + groups + lines({"0", "EOF"});
  dxftest::Ascii harness(version, db);
  harness.readFrom(bytes);
  OdSmartPtr<T> entity = T::createObject();
  // An EXPECT and not an ASSERT, because GoogleTest's fatal checks cannot be used in a function
  // that returns a value.
  EXPECT_EQ(entity->readDxfFields(harness.filer.get()), eOk);
  return entity;
}

TEST_F(Attributes, DxfRecordsRead) {
  const std::string text = lines({"100", "AcDbText", "10", "1", "20", "2", "30", "0", "40", "2", "1", "v"});
  // Flags 9 are 1 + 8, invisible and preset. Group 74 is the vertical justification in the
  // attribute's part of the record, and without a group 73 the field length stays 0.
  OdDbAttributePtr attribute = readRecord<OdDbAttribute>(
      m_db.get(), OdDb::kDwgVersionR2007, text + lines({"100", "AcDbAttribute", "2", "TAG", "70", "9", "74", "2"}));
  EXPECT_TRUE(attribute->tag() == OdString(u"TAG"));
  EXPECT_TRUE(attribute->plainString() == OdString(u"v"));
  EXPECT_TRUE(attribute->isInvisible());
  EXPECT_TRUE(attribute->isPreset());
  EXPECT_FALSE(attribute->lockPositionInBlock());  // only group 280 locks
  EXPECT_EQ(attribute->fieldLength(), 0);
  EXPECT_EQ(attribute->verticalJustify(), 2);
  // Here 73 gives the field length 5, and the lock comes from 280 although the flags in group 70
  // are 0.
  attribute =
      readRecord<OdDbAttribute>(m_db.get(), OdDb::kDwgVersionR2007,
                                text + lines({"100", "AcDbAttribute", "2", "TAG", "70", "0", "73", "5", "280", "1"}));
  EXPECT_TRUE(attribute->lockPositionInBlock());
  EXPECT_EQ(attribute->fieldLength(), 5);

  // The prompt stands before the tag, and group 999, a comment in DXF, ends the record without
  // upsetting what was read before it. Flag 2 is constant.
  OdDbAttributeDefinitionPtr definition = readRecord<OdDbAttributeDefinition>(
      m_db.get(), OdDb::kDwgVersionR2000,
      text + lines({"100", "AcDbAttributeDefinition", "3", "Prompt", "2", "TAG", "70", "2", "999", "x"}));
  EXPECT_TRUE(definition->prompt() == OdString(u"Prompt"));
  EXPECT_TRUE(definition->tag() == OdString(u"TAG"));
  EXPECT_TRUE(definition->isConstant());
  EXPECT_TRUE(definition->plainString() == OdString(u"v"));
}

// Written to an R12 DXF record and read back into a new entity.
template <class T>
OdSmartPtr<T> r12RoundTrip(OdDbDatabase* db, const T* source) {
  dxftest::Ascii out(OdDb::kDwgVersionR12, db);
  out.writeToMemory();
  source->writeDxfFieldsR12(out.filer.get());
  std::string bytes = out.written() + lines({"0", "EOF"});
  dxftest::Ascii in(OdDb::kDwgVersionR12, db);
  in.readFrom(bytes);
  OdSmartPtr<T> back = T::createObject();
  EXPECT_EQ(back->readDxfFieldsR12(in.filer.get()), eOk);
  return back;
}

TEST_F(Attributes, OldDxfRecordsCarryNoFieldLength) {
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  // The casts bring both objects to their common base, so one loop can set what a text and a
  // definition share.
  for (OdDbText* text : {static_cast<OdDbText*>(attribute.get()), static_cast<OdDbText*>(definition.get())}) {
    text->setVerticalJustify(2);
    text->setPlainString(OdString(u"value"));
  }
  attribute->setTag(OdString(u"A"));
  // Set to 10 only to see it lost: the entity read back has the 0 of a new one, while tag, flags
  // and vertical justification come through.
  attribute->setFieldLength(10);
  attribute->setInvisible(true);
  definition->setTag(OdString(u"D"));
  definition->setPrompt(OdString(u"ask"));
  definition->setFieldLength(10);

  OdDbAttributePtr a = r12RoundTrip(m_db.get(), attribute.get());
  EXPECT_EQ(a->verticalJustify(), 2);
  EXPECT_EQ(a->fieldLength(), 0);
  EXPECT_TRUE(a->tag() == OdString(u"A"));
  EXPECT_TRUE(a->isInvisible());
  OdDbAttributeDefinitionPtr d = r12RoundTrip(m_db.get(), definition.get());
  EXPECT_EQ(d->verticalJustify(), 2);
  EXPECT_EQ(d->fieldLength(), 0);
  EXPECT_TRUE(d->prompt() == OdString(u"ask"));
  EXPECT_TRUE(d->plainString() == OdString(u"value"));
}

// ---------------------------------------------------------------------------------------------
// Records after an INSERT.

struct Loaded {
  // Declared first, so that it is destroyed last, after the entity pointers below.
  OdDbDatabasePtr db;
  std::vector<OdDbBlockReferencePtr> references;
  std::vector<OdDbAttributeDefinitionPtr> definitions;
};

// Takes the bytes by value and hands its own copy to the loader. If loading fails, db is null and
// the lists are empty, so callers check db before anything else.
Loaded loadEntities(std::string bytes, OdDbHostAppServices* host = nullptr) {
  Loaded out;
  out.db = dbtest::loadDrawingBytes(bytes, host);
  if (out.db.isNull()) return out;
  OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(out.db->idOfModelSpace().fetchObject().get());
  for (OdDbObjectIteratorPtr e = space->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
    OdDbObjectPtr object = e->openCurrent();
    // Entities of other kinds are passed over. Attributes do not turn up here, as they belong to
    // their reference, and definitions inside blocks are not looked for.
    if (OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(object.get()); !reference.isNull())
      out.references.push_back(reference);
    else if (OdDbAttributeDefinitionPtr d = OdDbAttributeDefinitionPtr::cast(object.get()); !d.isNull())
      out.definitions.push_back(d);
  }
  return out;
}

// An item that is no attribute would stand as a null pointer in the list, so the place in the list
// still tells the place in the sequence; callers check for null.
std::vector<OdDbAttributePtr> attributesOf(const OdDbBlockReference* reference) {
  std::vector<OdDbAttributePtr> out;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce())
    out.push_back(OdDbAttributePtr::cast(it->openCurrent().get()));
  return out;
}

// The INSERT says whether attributes follow (group 66) or not: they are read either way, and again
// from the file the drawing is written to.
TEST(AttributeRecords, FollowTheirInsertInDxf) {
  // These tests start and stop the database runtime themselves instead of using the fixture. The
  // drawings live inside the loop, so they are gone before the runtime is stopped.
  OdRxModulePtr module = dbtest::startDatabaseRuntime();
  // The block B holds one definition at elevation 5, a height that no attribute below uses, so the
  // check at the end cannot mistake one for the other.
  const std::string block = lines(
      {"0",  "SECTION", "2", "BLOCKS", "0", "BLOCK",  "8",  "0", "2",  "B",      "70", "2", "10", "0",     "20", "0",
       "30", "0",       "3", "B",      "0", "ATTDEF", "8",  "0", "10", "0",      "20", "0", "30", "5",     "40", "1",
       "1",  "def",     "3", "ask",    "2", "T",      "70", "0", "0",  "ENDBLK", "8",  "0", "0",  "ENDSEC"});
  // The first attribute has its elevation in group 38 and no group 30, the second has a 30. After
  // the SEQEND a LINE follows, to show that reading goes on normally with the next entity.
  const std::string follow =
      lines({"0",  "ATTRIB", "8",  "0",   "10", "1",      "20", "1", "38", "4",      "40", "1",      "1",  "one",
             "2",  "T",      "70", "0",   "0",  "ATTRIB", "8",  "0", "10", "1",      "20", "2",      "30", "1",
             "40", "1",      "1",  "two", "2",  "U",      "70", "1", "0",  "SEQEND", "8",  "0",      "0",  "LINE",
             "8",  "0",      "10", "0",   "20", "0",      "11", "1", "21", "1",      "0",  "ENDSEC", "0",  "EOF"});
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "group 66 1" : "no group 66");
    // Both drawings are the same but for group 66, so the same results are expected of both.
    const std::string entities = lines({"0", "SECTION", "2", "ENTITIES", "0", "INSERT", "8", "0"}) +
                                 (announced ? lines({"66", "1"}) : "") + lines({"2", "B", "10", "1", "20", "1"}) +
                                 follow;
    Loaded loaded = loadEntities(block + entities);
    ASSERT_FALSE(loaded.db.isNull());
    // Kind 1 is DXF. The drawing just read is written and loaded again, which puts the writer to
    // the test with the same checks.
    std::string written = dbtest::writeDrawingBytes(loaded.db.get(), 1, OdDb::kDwgVersionR2000);
    Loaded again = loadEntities(written);
    ASSERT_FALSE(again.db.isNull());
    for (const Loaded* drawing : {&loaded, &again}) {
      SCOPED_TRACE(drawing == &loaded ? "read" : "read back");
      // The attributes and the SEQEND belong to the INSERT and are not entities of model space, so
      // only two kinds are listed.
      EXPECT_EQ(dbtest::modelSpaceKinds(drawing->db.get()), "INSERT LINE");
      ASSERT_EQ(drawing->references.size(), 1u);
      const std::vector<OdDbAttributePtr> attributes = attributesOf(drawing->references[0].get());
      ASSERT_EQ(attributes.size(), 2u);
      ASSERT_FALSE(attributes[0].isNull());
      ASSERT_FALSE(attributes[1].isNull());
      EXPECT_TRUE(attributes[0]->plainString() == OdString(u"one"));
      EXPECT_TRUE(attributes[1]->tag() == OdString(u"U"));
      EXPECT_TRUE(attributes[1]->isInvisible());
      // Elevation: group 38 without a 30, else the 30.
      EXPECT_NEAR(attributes[0]->basePoint().z, 4, 1e-12);
      EXPECT_NEAR(attributes[1]->basePoint().z, 1, 1e-12);
      // The owner is the reference, not model space, though the records stand in the entities
      // section.
      EXPECT_EQ(attributes[0]->recordedOwnerId(), drawing->references[0]->ownId());
      EXPECT_FALSE(drawing->references[0]->sequenceEndId().isNull());
    }

    // The definition stays in its block with its own elevation.
    OdDbObjectId blockId = loaded.references[0]->fetchBlockRecordId();
    OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::tryCast(blockId.fetchObject().get());
    OdDbObjectIteratorPtr e = record->makeEntityIterator();
    ASSERT_FALSE(e->isAtEnd());
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(e->openCurrent().get());
    ASSERT_FALSE(definition.isNull());
    EXPECT_TRUE(definition->prompt() == OdString(u"ask"));
    EXPECT_NEAR(definition->basePoint().z, 5, 1e-12);
  }
  // The module is let go first; stopDatabaseRuntime then reports whether the shutdown went
  // through.
  module = nullptr;
  EXPECT_TRUE(dbtest::stopDatabaseRuntime());
}

// An INSERT that announces nothing and is followed by another record has no attributes and no
// sequence end, and nothing is said of it; one that announces attributes and gets none is told.
TEST(AttributeRecords, AnInsertWithoutAttributesEndsAtTheNextRecord) {
  OdRxModulePtr module = dbtest::startDatabaseRuntime();
  for (const bool announced : {false, true}) {
    SCOPED_TRACE(announced ? "group 66 1" : "no group 66");
    std::string bytes =
        lines({"0",  "SECTION", "2",  "BLOCKS",  "0",  "BLOCK",    "8", "0",      "2", "B",      "70", "0",
               "10", "0",       "20", "0",       "30", "0",        "3", "B",      "0", "ENDBLK", "8",  "0",
               "0",  "ENDSEC",  "0",  "SECTION", "2",  "ENTITIES", "0", "INSERT", "8", "0"}) +
        (announced ? lines({"66", "1"}) : "") +
        lines({"2", "B",  "10", "1",  "20", "1",  "0", "LINE", "8",      "0", "10",
               "0", "20", "0",  "11", "1",  "21", "1", "0",    "ENDSEC", "0", "EOF"});
    // The host gathers the loader's report, where the warning is looked for. It is declared before
    // the drawing so that it outlives it.
    OdStaticRxObject<OdDbHostAppServices> host;
    Loaded loaded = loadEntities(bytes, &host);
    ASSERT_FALSE(loaded.db.isNull());
    EXPECT_EQ(dbtest::modelSpaceKinds(loaded.db.get()), "INSERT LINE");
    ASSERT_EQ(loaded.references.size(), 1u);
    EXPECT_TRUE(attributesOf(loaded.references[0].get()).empty());
    // Without group 66 there is no sequence end. With it the reference has one although the file
    // holds no SEQEND, and the loader says so in a warning.
    EXPECT_EQ(loaded.references[0]->sequenceEndId().isNull(), !announced);
    bool told = false;
    // Looks for part of the wording only, so other warnings and the rest of the line do not
    // matter.
    for (const std::string& line : host.repairReport().warnings())
      told = told || line.find("sequence without its end") != std::string::npos;
    EXPECT_EQ(told, announced);
    // The drawing is let go here, while the host it was loaded with still exists.
    loaded = Loaded();
  }
  module = nullptr;
  EXPECT_TRUE(dbtest::stopDatabaseRuntime());
}

// ---------------------------------------------------------------------------------------------
// Drawing.

TEST_F(Attributes, AttributesDrawByTheDisplayMode) {
  struct Case {
    int mode;
    bool invisible;
    Strings expected;
  };
  // ATTMODE 0 shows none, 1 shows those not marked invisible, and 2 shows all, the invisible ones
  // too.
  const Case cases[] = {{0, false, {}}, {1, false, {"value"}}, {1, true, {}}, {2, true, {"value"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ATTMODE " << c.mode << (c.invisible ? " invisible" : ""));
    // Each case draws an attribute of its own by its id, so those added for earlier cases do not
    // show up in the strings.
    const OdDbObjectId id = attributeOnReference(c.invisible);
    m_db->setATTMODE(static_cast<OdInt16>(c.mode));
    bool answer = false;
    EXPECT_EQ(drawn(id, &answer), c.expected);
    // True even when nothing was drawn: the answer says that the world drawing is complete and no
    // drawing per viewport is needed, not that something is visible.
    EXPECT_TRUE(answer);
  }
}

// The block's only content is a definition, so whatever is drawn comes from the attributes.
// Neither the tag nor the default text may appear, whatever the mode.
TEST_F(Attributes, AReferenceDrawsItsAttributesButNotTheBlocksDefinitions) {
  const OdDbObjectId block = addBlock(u"R");
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  definition->setTag(OdString(u"TAG"));
  definition->setPlainString(OdString(u"default"));
  append(block, definition.get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(block);
  const OdDbObjectId referenceId = append(m_db->idOfModelSpace(), reference.get());
  for (const char16_t* value : {u"shown", u"hidden"}) {
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(OdString(u"TAG"));
    attribute->setPlainString(OdString(value));
    // The first letter decides: the value "hidden" makes an invisible attribute.
    attribute->setInvisible(value[0] == u'h');
    open<OdDbBlockReference>(referenceId, OdDb::kForWrite)->addAttribute(attribute.get());
  }
  // With mode 2 both values appear, in the order in which the attributes were added.
  const std::pair<int, Strings> cases[] = {{0, {}}, {1, {"shown"}}, {2, {"shown", "hidden"}}};
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(testing::Message() << "ATTMODE " << mode);
    m_db->setATTMODE(static_cast<OdInt16>(mode));
    EXPECT_EQ(drawn(referenceId), expected);
  }
}

TEST_F(Attributes, AReferenceExplodedIntoGeometryTurnsItsAttributesIntoTexts) {
  const OdDbObjectId block = addBlock(u"G");
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(0, 0, 0));
  line->assignEndPoint(OdGePoint3d(1, 0, 0));
  append(block, line.get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(block);
  // Colour 3 on the reference is what the pieces coloured by block have to end up with.
  reference->setColorIndexValue(3);
  const OdDbObjectId referenceId = append(m_db->idOfModelSpace(), reference.get());
  for (const char16_t* value : {u"shown", u"hidden"}) {
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(OdString(u"TAG"));
    attribute->setPlainString(OdString(value));
    attribute->setInvisible(value[0] == u'h');
    attribute->setBasePoint(OdGePoint3d(2, 3, 0));
    attribute->setCharHeight(0.5);
    attribute->setColorIndexValue(0);  // by block: the reference's colour
    open<OdDbBlockReference>(referenceId, OdDb::kForWrite)->addAttribute(attribute.get());
  }
  struct Case {
    int mode;
    bool shownVisible, hiddenVisible;
  };
  // The mode decides only whether a text is visible, not whether it comes out: hidden attributes
  // become texts too, marked invisible.
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ATTMODE " << c.mode);
    m_db->setATTMODE(static_cast<OdInt16>(c.mode));
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(open<OdDbBlockReference>(referenceId)->explodeGeometryToList(pieces), eOk);
    // The block's line first, then one text for each attribute, in every mode.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(OdDbLinePtr::cast(pieces[0].get()).isNull());
    const bool visible[] = {c.shownVisible, c.hiddenVisible};
    const char* strings[] = {"shown", "hidden"};
    for (int i = 0; i < 2; ++i) {
      // Piece 0 is the line, so attribute i is piece i + 1.
      OdDbTextPtr text = OdDbTextPtr::cast(pieces[i + 1].get());
      ASSERT_FALSE(text.isNull());
      EXPECT_TRUE(OdDbAttributePtr::cast(text.get()).isNull());  // a plain text, not an attribute
      EXPECT_EQ(text->plainString(), OdString(strings[i]));
      EXPECT_EQ(text->basePoint(), OdGePoint3d(2, 3, 0));
      EXPECT_DOUBLE_EQ(text->charHeight(), 0.5);
      // Colour 0, by block, is resolved to the reference's 3, since a loose text has no reference
      // left to take it from.
      EXPECT_EQ(text->fetchColorIndex(), 3);
      // A visibility of 0 means visible, hence the comparison.
      EXPECT_EQ(text->effectiveVisibility() == 0, visible[i]);
    }
  }
}

TEST_F(Attributes, DefinitionsShowTheirTagOutsideABlock) {
  OdDbAttributeDefinitionPtr loose = OdDbAttributeDefinition::createObject();
  loose->setTag(OdString(u"TAG"));
  loose->setPlainString(OdString(u"default"));
  // Drawn directly, because a definition outside any drawing has no id to open it by. It shows its
  // tag, as there is no block for it to be part of.
  StringDraw draw;
  EXPECT_TRUE(loose->produceWorldGeometryImpl(&draw));
  EXPECT_EQ(draw.geometry.strings, Strings{"TAG"});

  OdDbAttributeDefinitionPtr inModel = OdDbAttributeDefinition::createObject();
  inModel->setTag(OdString(u"TAG"));
  inModel->setPlainString(OdString(u"default"));
  const OdDbObjectId inModelId = append(m_db->idOfModelSpace(), inModel.get());
  EXPECT_EQ(drawn(inModelId), Strings{"TAG"});

  struct Case {
    int mode;
    bool constant, invisible;
    Strings expected;
  };
  // Inside a block the tag is not shown at all. A constant definition shows its text by the rules
  // of ATTMODE, so 1 hides an invisible one and 2 shows it; one that is not constant draws
  // nothing, as the attributes stand in for it.
  const Case cases[] = {
      {1, false, false, {}},        {1, true, false, {"default"}}, {1, true, true, {}},
      {2, true, true, {"default"}}, {0, true, false, {}},
  };
  const OdDbObjectId block = addBlock(u"D");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ATTMODE " << c.mode << (c.constant ? " constant" : "")
                                    << (c.invisible ? " invisible" : ""));
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->setTag(OdString(u"TAG"));
    definition->setPlainString(OdString(u"default"));
    definition->setConstant(c.constant);
    definition->setInvisible(c.invisible);
    // All cases go into the same block, but each definition is drawn alone by its id.
    const OdDbObjectId id = append(block, definition.get());
    m_db->setATTMODE(static_cast<OdInt16>(c.mode));
    EXPECT_EQ(drawn(id), c.expected);
    // What draws nothing is invisible in its traits too, so that no view draws it.
    EXPECT_EQ((open<OdDbEntity>(id)->setDrawTraits(nullptr) & kGiAttrInvisible) != 0, c.expected.empty());
  }
  // The last case left ATTMODE at 0, and the definition in model space is visible all the same:
  // there it is an entity of the drawing itself.
  EXPECT_EQ(open<OdDbEntity>(inModelId)->setDrawTraits(nullptr) & kGiAttrInvisible, 0u);
  // Appending marks a block as having definitions; a layout block stays unmarked.
  EXPECT_TRUE(open<OdDbBlockTableRecord>(block)->hasAttributeDefinitions());
  EXPECT_FALSE(open<OdDbBlockTableRecord>(m_db->idOfModelSpace())->hasAttributeDefinitions());
}

// A definition in the model space of a referenced drawing lies in a block of the drawing shown (the
// outermost host of the chain of references): hidden there unless constant and shown by the host's
// ATTMODE; in its own drawing it shows its tag.
TEST_F(Attributes, ADefinitionOfAReferencedDrawingIsHiddenInTheOutermostHost) {
  // Three drawings make the chain: m_db is the outermost host, middle is referenced by it, and
  // inner is referenced by middle.
  OdDbDatabasePtr middle = dbtest::newDatabase(), inner = dbtest::newDatabase();
  ASSERT_FALSE(middle.isNull() || inner.isNull());
  middle->createInitialContents(0);
  inner->createInitialContents(0);
  // Both referenced drawings would show everything by their own ATTMODE, so whatever is hidden
  // below is hidden by the host's.
  middle->setATTMODE(2);
  inner->setATTMODE(2);
  struct Case {
    const char* name;
    bool nested;  // in the inner drawing, referenced by the middle one
    bool attached;
    int hostMode;
    bool constant, invisible;
    bool hidden;
  };
  // Constant and invisible is the telling pair: a host at ATTMODE 1 hides it and a host at 2 shows
  // it, while the drawing's own mode stays 2 throughout. The last case reaches the host over two
  // steps.
  const Case cases[] = {
      {"in its own drawing", false, false, 1, false, false, false},
      {"referenced", false, true, 1, false, false, true},
      {"referenced, constant", false, true, 1, true, false, false},
      {"referenced, constant and invisible", false, true, 1, true, true, true},
      {"referenced, constant, the host showing none", false, true, 0, true, false, true},
      {"referenced, constant and invisible, the host showing all", false, true, 2, true, true, false},
      {"referenced through a reference", true, true, 1, false, false, true},
  };
  const OdDbObjectId hostBlock = addBlock(u"MIDDLE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabase* own = c.nested ? inner.get() : middle.get();
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->setTag(OdString(u"TITLE"));
    definition->setConstant(c.constant);
    definition->setInvisible(c.invisible);
    const OdDbObjectId id = append(own->idOfModelSpace(), definition.get());
    m_db->setATTMODE(static_cast<OdInt16>(c.hostMode));
    if (c.attached) {
      middle->setXrefHostBlock(open<OdDbBlockTableRecord>(hostBlock).get());
      // The inner drawing's host block is the middle one's model space, which itself lies in a
      // block of m_db; the search for the outermost host has to follow both links.
      OdDbObjectId innerHost = middle->idOfModelSpace();
      inner->setXrefHostBlock(open<OdDbBlockTableRecord>(innerHost).get());
    }
    EXPECT_EQ((open<OdDbEntity>(id)->setDrawTraits(nullptr) & kGiAttrInvisible) != 0, c.hidden);
    // Undone after each case, so that the next one starts with drawings standing on their own.
    middle->setXrefHostBlock(nullptr);
    inner->setXrefHostBlock(nullptr);
  }
}

TEST_F(Attributes, ATextFieldShowsItsValueUnlessItsDataSaysTag) {
  // The field classes are registered only if they are not yet, and what was registered here is
  // taken back at the end, so other tests find the classes as they were.
  const bool ownFieldClass = !OdDbField::desc();
  const bool ownListClass = !OdDbFieldList::desc();
  if (ownFieldClass) OdDbField::rxInit();
  if (ownListClass) OdDbFieldList::rxInit();
  using Shown = OdDbAttributeDefinitionImpl::Shown;
  struct Case {
    const char* name;
    bool withField, withData;
    OdInt32 data;
    OdInt32 kind;
    Shown expected;
  };
  // Without a field the definition shows its tag, and with one the value, unless the field's data
  // holds 1. When the drawing is made only to find extents the tag is taken, field or not.
  const Case cases[] = {
      {"no field", false, false, 0, kGiRegenStandardDisplay, Shown::kTag},
      {"no data", true, false, 0, kGiRegenStandardDisplay, Shown::kValue},
      {"data 0", true, true, 0, kGiRegenStandardDisplay, Shown::kValue},
      {"data 1", true, true, 1, kGiRegenStandardDisplay, Shown::kTag},
      {"extents", true, false, 0, kGiRegenForExtents, Shown::kTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->setTag(OdString(u"TAG"));
    // Added to the drawing before the field is attached, so that the field gets an id there, which
    // the check after attachField asks for.
    append(m_db->idOfModelSpace(), definition.get());
    if (c.withField) {
      OdDbFieldPtr field = OdDbField::createObject();
      field->setFieldCode(OdString(u"plain"));
      if (c.withData) {
        OdValue value;
        value.setInteger(c.data);
        ASSERT_EQ(field->setData(OdString(u"ACFD_FIELDTEXT_ATTDEF"), value), eOk);
      }
      ASSERT_FALSE(definition->attachField(OdString(u"TEXT"), field).isNull());
    }
    StringDraw draw;
    draw.kind = c.kind;
    EXPECT_EQ(OdDbAttributeDefinitionImpl::getImpl(definition.get())->chooseDisplay(definition.get(), &draw),
              c.expected);
  }
  // Taken back in the reverse order of registration.
  if (ownListClass) OdDbFieldList::rxUninit();
  if (ownFieldClass) OdDbField::rxUninit();
}

// ---------------------------------------------------------------------------------------------
// Multi-line attributes.

TEST_F(Attributes, MultilineFormSwitchesBothWays) {
  const OdDbObjectId id = attributeOnReference(false);
  OdDbAttributePtr a = open<OdDbAttribute>(id, OdDb::kForWrite);
  a->setCharHeight(2.0);
  a->setBasePoint(OdGePoint3d(10, 20, 0));
  // An underlined word, a paragraph break and escaped braces: each is treated differently when the
  // attribute goes back to one line.
  a->setPlainString(OdString(u"{\\Lone}\\Ptwo \\{x\\}"));
  a->convertMultiline(true);
  ASSERT_TRUE(a->isMTextAttribute());
  // Held across the text changes below, so they are checked on the very MText the attribute owns,
  // not on a new one.
  const OdDbMTextPtr m = OdDbAttributeImpl::getImpl(a.get())->m_mtext;
  EXPECT_EQ(narrow(m->rawContents()), "{\\Lone}\\Ptwo \\{x\\}");
  EXPECT_EQ(m->anchorPoint(), 1);
  EXPECT_EQ(m->charHeight(), 2.0);
  // One text height above the position, along the text's own y.
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(10, 22, 0)));
  // The text string and the MText change together.
  a->setPlainString(OdString(u"a\\Pb"));
  EXPECT_EQ(narrow(m->rawContents()), "a\\Pb");
  // The formatted text is put back, so the way back to one line has codes to remove.
  a->setPlainString(OdString(u"{\\Lone}\\Ptwo \\{x\\}"));
  a->convertMultiline(false);
  EXPECT_FALSE(a->isMTextAttribute());
  // The underline code and the break are dropped, the break without leaving a space, which joins
  // "one" and "two". The escaped braces become ordinary ones.
  EXPECT_EQ(narrow(a->plainString()), "onetwo {x}");
}

TEST_F(Attributes, MultilineAttributesDrawTheirMText) {
  const OdDbObjectId id = attributeOnReference(false);
  {
    OdDbAttributePtr a = open<OdDbAttribute>(id, OdDb::kForWrite);
    a->setPlainString(OdString(u"first\\Psecond"));
    a->convertMultiline(true);
  }
  m_db->setATTMODE(1);
  // Each line arrives as a string of its own without the break code, which shows that the MText
  // was drawn and not the text string.
  EXPECT_EQ(drawn(id), (Strings{"first", "second"}));
  m_db->setATTMODE(0);
  // The display mode governs the multi-line form as well.
  EXPECT_EQ(drawn(id), Strings{});
}

TEST_F(Attributes, PlainFormsOfMTextContents) {
  struct Case {
    const char16_t* contents;
    const char* plain;
    const char* singleLine;
  };
  // The two forms differ on purpose. The plain one turns the underline into %%U, drops a height
  // code, keeps an escaped backslash doubled and puts each part of a stack on a line of its own.
  // The single-line one drops underline and breaks, leaves height and stack codes as they stand
  // and undoes the escape.
  const Case cases[] = {
      {u"ab\\Pcd", "ab\\Pcd", "abcd"},       {u"{\\Lab}c", "%%Uabc", "abc"}, {u"\\H2.5;ab", "ab", "\\H2.5;ab"},
      {u"{\\S1/2;}", "\\P1\\P2", "\\S1/2;"}, {u"a\\\\b", "a\\\\b", "a\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(mtextToPlainText(OdString(c.contents))), std::string(c.plain)) << c.plain;
    EXPECT_EQ(narrow(mtextContentsAsSingleLine(OdString(c.contents))), std::string(c.singleLine)) << c.singleLine;
  }
}

// For a version whose attribute record has no place for the lock, saving puts it into extended
// data under AcDbAttr and loading takes it out again. From R2007 on no chain is made.
TEST_F(Attributes, OldVersionsKeepTheLockInExtendedData) {
  struct Case {
    int version;
    bool chain;
  };
  for (const Case& c : {Case{OdDb::kDwgVersionR2004, true}, Case{OdDb::kDwgVersionR2007, false}}) {
    const OdDbObjectId id = attributeOnReference(false);
    OdDbAttributePtr a = open<OdDbAttribute>(id, OdDb::kForWrite);
    a->setLockPositionInBlock(true);
    OdDbAttributeImpl* impl = OdDbAttributeImpl::getImpl(a.get());
    impl->downgradeForSave(a.get(), 0, c.version);
    OdResBufPtr chain = a->xDataFor(OdString(u"AcDbAttr"));
    ASSERT_EQ(!chain.isNull(), c.chain) << c.version;
    if (!c.chain) continue;
    ASSERT_FALSE(chain->next().isNull());
    ASSERT_FALSE(chain->next()->next().isNull());
    // The lock is the third item of the chain, a 16-bit 1.
    EXPECT_EQ(chain->next()->next()->int16Value(), 1);
    // The older version's reader clears the flag; loading takes it back from the chain.
    a->setLockPositionInBlock(false);
    impl->upgradeAfterLoad(a.get(), 0, c.version);
    EXPECT_TRUE(a->lockPositionInBlock());
    // Loading removes the chain after use; left behind, it could bring back a lock switched off
    // later.
    EXPECT_TRUE(a->xDataFor(OdString(u"AcDbAttr")).isNull());
  }
}

// Runs only the steps before a save and after a load for R2004, without writing a file. Each test
// changes the attribute, calls save(), looks at the pieces or alters them, and calls load() to see
// the multi-line form restored.
class MultilineRoundTrip : public Attributes {
 protected:
  // The base class goes first, as it makes the drawing that the attribute is added to.
  void SetUp() override {
    Attributes::SetUp();
    m_id = attributeOnReference(false);
    OdDbAttributePtr a = open<OdDbAttribute>(m_id, OdDb::kForWrite);
    a->setTag(OdString(u"NAME"));
    a->setPlainString(OdString(u"first\\Psecond"));
    a->convertMultiline(true);
  }
  // The attributes of the reference that holds the attribute, by tag.
  std::vector<std::pair<std::string, std::string>> lines() {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id);
    OdDbBlockReferencePtr reference = open<OdDbBlockReference>(a->recordedOwnerId());
    std::vector<std::pair<std::string, std::string>> out;
    for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
      const OdDbObjectId id = it->currentId();
      // The pieces erased by loading are left out, so after a load only the attribute itself is
      // listed.
      if (id.isErasedOrMissing()) continue;
      OdDbAttributePtr line = open<OdDbAttribute>(id);
      out.push_back({narrow(line->tag()), narrow(line->plainString())});
    }
    return out;
  }
  // The chain of the record kept beside the attribute under ACAD_MLATT. Null if there is no
  // extension dictionary or no such entry, which is how the tests see that loading removed it.
  OdResBufPtr record() {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id);
    OdSmartPtr<OdDbDictionary> dictionary = open<OdDbDictionary>(a->extensionDictionaryId());
    if (dictionary.isNull()) return OdResBufPtr();
    OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(u"ACAD_MLATT")).get());
    OdResBufPtr chain;
    if (!xrecord.isNull()) xrecord->itemChain(chain, m_db);
    return chain;
  }
  // Splits the attribute into one attribute for each line, as for a version that knows no
  // multi-line attributes.
  void save() {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id, OdDb::kForWrite);
    OdDbAttributeImpl::getImpl(a.get())->downgradeForSave(a.get(), 0, OdDb::kDwgVersionR2004);
  }
  void load() {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id, OdDb::kForWrite);
    // A reader of the older version knows no embedded MText.
    OdDbAttributeImpl::getImpl(a.get())->m_mtext = nullptr;
    OdDbAttributeImpl::getImpl(a.get())->upgradeAfterLoad(a.get(), 0, OdDb::kDwgVersionR2004);
  }
  OdDbObjectId m_id;
};

TEST_F(MultilineRoundTrip, EveryLineBecomesANumberedAttribute) {
  save();
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(lines(), (Lines{{"NAME_001", "first"}, {"NAME_002", "second"}}));
  OdResBufPtr chain = record();
  ASSERT_FALSE(chain.isNull());
  std::vector<int> codes;
  // Only the first eight items are compared; the limit also ends the walk if the chain is longer.
  for (OdResBufPtr item = chain; !item.isNull() && codes.size() < 8; item = item->next())
    codes.push_back(item->typeCode());
  // Three integers come first, then one id for each further piece, and after those the data to
  // rebuild the MText from.
  EXPECT_EQ(codes, (std::vector<int>{70, 70, 70, 340, 40, 2, 1, 10}));
  // The third integer counts the further pieces. Two lines make one, because the first line stays
  // in the attribute itself.
  EXPECT_EQ(chain->next()->next()->int16Value(), 1);

  load();
  // Tag, text and MText are back, the second piece is gone and the record is removed, so another
  // save starts from a clean state.
  EXPECT_EQ(lines(), (Lines{{"NAME", "first\\Psecond"}}));
  OdDbAttributePtr a = open<OdDbAttribute>(m_id);
  ASSERT_TRUE(a->isMTextAttribute());
  EXPECT_EQ(narrow(OdDbAttributeImpl::getImpl(a.get())->m_mtext->rawContents()), "first\\Psecond");
  EXPECT_TRUE(record().isNull());
}

// The stack 1/2 gives two lines between "a" and "b", so one paragraph becomes four attributes. The
// lines come back unchanged, so loading restores the stack and does not build four paragraphs.
TEST_F(MultilineRoundTrip, EachPartOfAStackIsALineOfItsOwn) {
  open<OdDbAttribute>(m_id, OdDb::kForWrite)->setPlainString(OdString(u"a{\\S1/2;}b"));
  save();
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(lines(), (Lines{{"NAME_001", "a"}, {"NAME_002", "1"}, {"NAME_003", "2"}, {"NAME_004", "b"}}));
  load();
  OdDbAttributePtr a = open<OdDbAttribute>(m_id);
  EXPECT_EQ(narrow(OdDbAttributeImpl::getImpl(a.get())->m_mtext->rawContents()), "a{\\S1/2;}b");
  EXPECT_EQ(lines().size(), 1u);
}

// The record keeps the original contents, but they count only while the pieces still say what was
// written. Once one differs, the contents are put together from the pieces: "first" and "edited"
// with a paragraph break between.
TEST_F(MultilineRoundTrip, LinesEditedByAnOlderReaderReplaceTheContents) {
  save();
  std::vector<std::pair<std::string, std::string>> before = lines();
  ASSERT_EQ(before.size(), 2u);
  OdResBufPtr chain = record();
  // Three integers, then the ids: the fourth item is the piece with the second line.
  const OdDbObjectId second = chain->next()->next()->next()->objectIdValue(m_db);
  open<OdDbAttribute>(second, OdDb::kForWrite)->setPlainString(OdString(u"edited"));
  load();
  OdDbAttributePtr a = open<OdDbAttribute>(m_id);
  EXPECT_EQ(narrow(OdDbAttributeImpl::getImpl(a.get())->m_mtext->rawContents()), "first\\Pedited");
}

TEST_F(MultilineRoundTrip, DecorationsEndingInALineSurviveTheRoundTrip) {
  // The plain form switches off what was switched on: the code that ends an overline writes the
  // overline switch. The lines write closing switches in small letters, the same switches.
  struct Case {
    const char16_t* contents;
    const char* plain;
    const char* line;
  };
  // The second case starts the overline in the middle of the line. In both, the plain form ends
  // with the capital switch and the piece with the small one, and loading must not take that
  // difference for an edit.
  const Case cases[] = {
      {u"\\Oab\\oc", "%%Oab%%Oc", "%%Oab%%oc"},
      {u"a\\Ob\\oc", "a%%Ob%%Oc", "a%%Ob%%oc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(mtextToPlainText(OdString(c.contents))), c.plain);
    // The attribute is used again for each case. That works because load() has brought it back to
    // its multi-line form with its original tag.
    open<OdDbAttribute>(m_id, OdDb::kForWrite)->setPlainString(OdString(c.contents));
    save();
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines()[0], (std::pair<std::string, std::string>{"NAME_001", c.line}));
    load();
    OdDbAttributePtr a = open<OdDbAttribute>(m_id);
    EXPECT_EQ(narrow(OdDbAttributeImpl::getImpl(a.get())->m_mtext->rawContents()), narrow(OdString(c.contents)));
  }
  // An underline switched off where none was switched on uses the underline switch too.
  EXPECT_EQ(narrow(mtextToPlainText(OdString(u"a\\lb"))), "a%%Ub");
}

// The ids in the record come from a file and may name anything. Loading may erase only attributes
// that hang on the same reference, and not the attribute being restored; an id given twice must do
// no harm.
TEST_F(MultilineRoundTrip, IdsFromTheFileEraseOnlyPiecesOfTheSameReference) {
  // A record whose piece list names the attribute itself, a text elsewhere in the drawing and one
  // real piece twice.
  save();
  OdDbTextPtr elsewhere = OdDbText::createObject();
  elsewhere->setPlainString(OdString(u"elsewhere"));
  const OdDbObjectId elsewhereId = append(m_db->idOfModelSpace(), elsewhere.get());
  OdResBufPtr chain = record();
  // The third item, the count, is followed by the one id. Both are replaced below, and the rest of
  // the chain is used again.
  OdResBufPtr countItem = chain->next()->next();
  const OdDbObjectId piece = countItem->next()->objectIdValue(m_db);
  OdResBufPtr head = OdResBuf::newWithInt16(70, 2);
  // linkNext gives back the item just linked, so the calls can be strung together; the count 4
  // matches the ids added next.
  OdResBufPtr last = head->linkNext(OdResBuf::newWithInt16(70, 0).get())->linkNext(OdResBuf::newWithInt16(70, 4).get());
  for (const OdDbObjectId& id : {m_id, elsewhereId, piece, piece})
    last = last->linkNext(OdResBuf::newWithObjectId(340, id).get());
  // What followed the single id in the old record goes on after the new list, so only the list of
  // pieces has changed.
  last->linkNext(countItem->next()->next().get());
  {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id);
    OdSmartPtr<OdDbDictionary> dictionary = open<OdDbDictionary>(a->extensionDictionaryId());
    OdDbXrecordPtr::cast(dictionary->openEntry(OdString(u"ACAD_MLATT"), OdDb::kForWrite).get())
        ->replaceItems(head, m_db);
  }
  load();
  EXPECT_FALSE(m_id.isErasedOrMissing());
  EXPECT_FALSE(elsewhereId.isErasedOrMissing());
  // The real piece is erased although it is named twice; the attribute and the text in model space
  // stay.
  EXPECT_TRUE(piece.isErasedOrMissing());
  OdDbAttributePtr a = open<OdDbAttribute>(m_id);
  EXPECT_EQ(narrow(a->plainString()), "first\\Psecond");
}

// A field that is its own child makes a walk down the tree endless unless fields already visited
// are skipped. Reaching the check after save() and load() is the main result.
TEST_F(MultilineRoundTrip, StoredFieldTreesWithACycleAreWalkedOnce) {
  // Registers the field classes only where needed, and undoes just that at the end.
  const bool ownFieldClass = !OdDbField::desc();
  const bool ownListClass = !OdDbFieldList::desc();
  if (ownFieldClass) OdDbField::rxInit();
  if (ownListClass) OdDbFieldList::rxInit();
  {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id, OdDb::kForWrite);
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(OdString(u"words"));
    ASSERT_FALSE(a->attachField(OdString(u"TEXT"), field).isNull());
    // The field names itself as its child: a file can say so.
    field->childFieldList().append(field->ownId());
  }
  save();
  load();
  OdDbAttributePtr a = open<OdDbAttribute>(m_id);
  EXPECT_FALSE(a->fieldIdByName(OdString(u"TEXT")).isNull());
  if (ownListClass) OdDbFieldList::rxUninit();
  if (ownFieldClass) OdDbField::rxUninit();
}

// The field is split along with the text. Saving gives each line a field with the children it
// names, and loading puts the children back under the stored field.
TEST_F(MultilineRoundTrip, EachLineTakesTheChildFieldsItNamesAndLoadingGivesThemBack) {
  texttest::FieldClasses classes;
  OdDbObjectId storedId;
  std::vector<OdDbObjectId> children;
  {
    OdDbAttributePtr a = open<OdDbAttribute>(m_id, OdDb::kForWrite);
    // The text first: setting it drops the field.
    a->setPlainString(OdString(u"first X\\Psecond Y"));
    OdDbFieldPtr field = OdDbField::createObject();
    ASSERT_FALSE(a->attachField(OdString(u"TEXT"), field).isNull());
    OdArray<OdDbFieldPtr> made;
    // The two child fields are made first, because the parent's code refers to them by their place
    // in this list.
    for (const char16_t* code : {u"X", u"Y"}) {
      made.append(OdDbField::createObject());
      made.last()->setFieldCode(OdString(code), OdDbField::kTextField);
    }
    // _FldIdx 0 and 1 name the children by number: the first line uses X, the second Y.
    field->setFieldCode(OdString(u"first %<\\_FldIdx 0>%\\Psecond %<\\_FldIdx 1>%"), OdDbField::kTextField, &made);
    storedId = field->ownId();
    for (const OdDbFieldPtr& child : made) children.push_back(child->ownId());
  }
  save();
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(lines(), (Lines{{"NAME_001", "first X"}, {"NAME_002", "second Y"}}));

  // Each piece's field holds its line, renumbered, and owns the one child that line names.
  const OdDbObjectId second = record()->next()->next()->next()->objectIdValue(m_db);
  std::vector<OdDbObjectId> lineFields;
  for (const OdDbObjectId& pieceId : {m_id, second}) {
    const OdDbObjectId lineId = open<OdDbAttribute>(pieceId)->fieldIdByName(OdString(u"TEXT"));
    ASSERT_FALSE(lineId.isNull()) << (pieceId == m_id ? "first" : "second");
    // The field under TEXT is now one made for the line, not the stored one.
    ASSERT_NE(lineId, storedId);
    lineFields.push_back(lineId);
  }
  // The numbers count from 0 within each line, so the child that was 1 in the whole code is 0 in
  // the second.
  const char* const codes[] = {"first %<\\_FldIdx 0>%", "second %<\\_FldIdx 0>%"};
  for (std::size_t i = 0; i < 2; ++i) {
    OdDbFieldPtr line = open<OdDbField>(lineFields[i]);
    EXPECT_EQ(narrow(line->storedFieldCode()), codes[i]);
    ASSERT_EQ(line->childCount(), 1);
    // The children are the same objects with the same ids, handed on and not copied, and each
    // names its line's field as owner.
    EXPECT_EQ(line->childFieldIds()[0], children[i]);
    EXPECT_EQ(open<OdDbField>(children[i])->recordedOwnerId(), lineFields[i]);
  }
  // Meanwhile the stored field stays with the attribute under another key, where loading finds it.
  EXPECT_EQ(open<OdDbAttribute>(m_id)->fieldIdByName(OdString(u"MATT_ATTR_FIELDS")), storedId);

  load();
  OdDbAttributePtr a = open<OdDbAttribute>(m_id);
  EXPECT_EQ(a->fieldIdByName(OdString(u"TEXT")), storedId);
  EXPECT_EQ(narrow(a->plainString()), "first X\\Psecond Y");
  // The attribute and its MText name the same field, so both show the same value.
  EXPECT_EQ(OdDbAttributeImpl::getImpl(a.get())->m_mtext->fieldIdByName(OdString(u"TEXT")), storedId);
  EXPECT_EQ(open<OdDbField>(storedId)->childCount(), 2);
  // Ownership goes back to the stored field as well; the fields made for the lines are erased.
  for (const OdDbObjectId& child : children) EXPECT_EQ(open<OdDbField>(child)->recordedOwnerId(), storedId);
  for (const OdDbObjectId& line : lineFields) EXPECT_TRUE(line.isErasedOrMissing());
  EXPECT_EQ(lines(), (Lines{{"NAME", "first X\\Psecond Y"}}));
}

// ---------------------------------------------------------------------------------------------
// The shared drawings.

struct Summary {
  std::string owner, tag, prompt, text;
  int flags;
  OdGePoint3d position;
  // Orders by owner, tag and text only. Two entries alike in all three may come out in either
  // order, so their prompts, flags and positions could then be compared crosswise.
  bool operator<(const Summary& o) const { return std::tie(owner, tag, text) < std::tie(o.owner, o.tag, o.text); }
};

// The definitions of every block and the attributes of the model space references, in a fixed order.
std::vector<Summary> summaries(OdDbDatabase* db) {
  std::vector<Summary> out;
  OdSmartPtr<OdDbSymbolTable> blocks = OdSmartPtr<OdDbSymbolTable>::cast(db->idOfBlockTable().fetchObject().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    const bool model = block->ownId() == db->idOfModelSpace();
    // Only the model space of the paper spaces, whose names differ between versions.
    if (!model && narrow(block->recordName()).rfind("*", 0) == 0) continue;
    // Names of the older files are upper case.
    std::string name = model ? std::string("*MODEL_SPACE") : narrow(block->recordName());
    // narrow has left only ASCII, so toupper gets no negative value even where char is signed.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr object = e->openCurrent();
      if (OdDbAttributeDefinitionPtr d = OdDbAttributeDefinitionPtr::cast(object.get()); !d.isNull())
        out.push_back({name, narrow(d->tag()), narrow(d->prompt()), narrow(d->plainString()),
                       OdDbAttributeImpl::getImpl(d.get())->m_flags, d->basePoint()});
      // Definitions are gathered from every block looked at, references only from model space.
      // Their attributes get the fixed owner "attribute", which no block name equals, as those are
      // in capitals by now.
      if (!model) continue;
      if (OdDbBlockReferencePtr r = OdDbBlockReference::tryCast(object.get()); !r.isNull())
        for (const OdDbAttributePtr& a : attributesOf(r.get()))
          if (!a.isNull())
            out.push_back({"attribute", narrow(a->tag()), "", narrow(a->plainString()),
                           OdDbAttributeImpl::getImpl(a.get())->m_flags, a->basePoint()});
    }
  }
  // Sorted because files need not hold their blocks and entities in the same order.
  std::sort(out.begin(), out.end());
  return out;
}

using AttributeDrawings = texttest::CorpusSuite;

TEST_F(AttributeDrawings, VersionsAndTwinsAgree) {
  std::vector<std::string> files = texttest::exampleTwins();
  files.push_back("example_r12.dxf");
  // Only the first file is looked for: without it the drawings are taken to be absent, and the
  // test is skipped instead of failing.
  if (!corpus::find(files[0])) GTEST_SKIP() << "the shared test drawings are not available";
  std::vector<Summary> first;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const corpus::LoadedDrawing& drawing = corpus::loaded(file);
    ASSERT_FALSE(drawing.db.isNull()) << drawing.error;
    const std::vector<Summary> found = summaries(drawing.db.get());
    // The first file sets the measure for the others, so its own number of entries is checked
    // before it is used.
    if (file == files[0]) {
      // Three definitions (two in model space, one in a block) and the attributes of two references.
      ASSERT_EQ(found.size(), 5u);
      first = found;
      continue;
    }
    // Fatal, because the loop below uses the same index in both lists and would run past the end
    // of the shorter one.
    ASSERT_EQ(found.size(), first.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      SCOPED_TRACE(found[i].owner + " " + found[i].tag);
      EXPECT_EQ(found[i].owner, first[i].owner);
      EXPECT_EQ(found[i].tag, first[i].tag);
      EXPECT_EQ(found[i].prompt, first[i].prompt);
      EXPECT_EQ(found[i].text, first[i].text);
      EXPECT_EQ(found[i].flags, first[i].flags);
      // A wider tolerance than the usual 1e-9, which leaves room for coordinates rounded when a
      // drawing is written as text.
      EXPECT_TRUE(near(found[i].position, first[i].position, 1e-6));
    }
  }
}

}  // namespace text_attribute_test
