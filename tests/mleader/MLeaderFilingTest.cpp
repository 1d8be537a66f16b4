// Multileaders and their styles through the DWG and DXF filers of each version that has them, and
// damaged records: refused counts, roots without lines, contexts that start wrongly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdResBuf.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "runtime/errors/OdError.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/OlderVersionSaves.h"

namespace entities_mleader_filing_test {

namespace {

using mleadertest::describe;

// The two helpers are a pair. sample() fills an entity with values that differ from what a fresh
// one holds, and expectedAt() strips from it what a given version drops, so a test compares
// describe() of the entity read back with describe() of the trimmed source. A value added to
// sample() that some version cannot hold needs a matching rule in expectedAt().
class MLeaderFilingTest : public NewDatabaseFixture {
 protected:
  // Text content, two roots (one with a spline line of its own colour), arrowhead entries and a
  // block attribute: every list the records carry.
  OdDbMLeaderPtr sample() {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 5, 0), OdGeVector3d(1, 0, 0), 2.0,
                         {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 5, 0)});
    mleadertest::addRoot(self->m_context, OdGePoint3d(30, 5, 0), OdGeVector3d(-1, 0, 0), 2.0, {OdGePoint3d(40, 0, 0)});
    // Taken after both roots are in: the reference points into the root array, and adding another
    // root could move that storage and leave it dangling.
    MLeaderLine& line = self->m_context.m_roots[1].lines[0];
    line.leaderLineType = 2;
    line.color.setColorIndexValue(3);
    // The flags name the type and the colour, not the lineweight of 35 set next. The whole-drawing
    // test adds kLineOverrideWeight itself, because there the weight has to count as an override.
    line.overrideFlags = kLineOverrideType | kLineOverrideColor;
    line.lineWeight = 35;
    // Root 1 is marked vertical while root 0 keeps its default, so the sample mixes both
    // directions. The field filers must carry such a mix; the whole-drawing test evens it out by
    // setting root 0 too.
    self->m_context.m_roots[1].attachmentDirection = 1;
    // setContentKind() returns the record of the kind asked for and the context owns it. The
    // static_cast holds only while the kind passed and the type named here agree.
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_contents = OdString(OD_T("Part\\P42"));
    text->m_location = OdGePoint3d(12, 7, 0);
    text->m_direction = OdGeVector3d(1, 0, 0);
    text->m_width = 14.5;
    text->m_columnHeights.append(3.0);
    self->m_context.m_textHeight = 2.5;
    self->m_context.m_textLeftAttachment = 1;
    self->m_context.m_textRightAttachment = 6;
    // Neither value is 9, the one expectedAt() puts in for the 2007 form, so a filer that loses
    // them in a later version is noticed. The same goes for the direction of 1 and the flag below,
    // whose fallbacks are 0 and false.
    self->m_context.m_topAttachment = 10;
    self->m_context.m_bottomAttachment = 8;
    self->m_textAttachmentDirection = 1;
    self->m_flag295 = true;
    self->m_overrideFlags = kOverrideLeaderLineColor | kOverrideTextColor;
    self->m_leaderLineColor.setColorIndexValue(1);
    MLeaderArrowEntry entry;
    entry.entryFlag = true;
    self->m_arrowEntries.append(entry);
    // The attribute list belongs to the entity and not to its content, so it can be filled and
    // filed while the content is text.
    MLeaderBlockAttribute attribute;
    attribute.text = OdString(OD_T("A-1"));
    attribute.uiIndex = 2;
    attribute.width = 1.5;
    self->m_blockAttributes.append(attribute);
    return leader;
  }

  // What a reader of that version gets back from the sample.
  static std::string expectedAt(OdDbMLeader* source, int version, bool dxf) {
    // This changes the source for good, so call it after the source has been written and do not
    // use that source for another version. The rules add up: a 2007 source passes through the
    // middle block and also loses the flag at the end, while a 2013 DWG source loses just the
    // arrowhead entries.
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(source);
    // DWG records carry the arrowhead entries up to the 2007 form only; DXF always.
    if (!dxf && version > 27) self->m_arrowEntries.clear();
    // 27 is the last version value of the 2007 form. Up to it a record has no room for the
    // vertical layout or for the values a single line can override.
    if (version <= 27) {
      for (MLeaderRoot& root : self->m_context.m_roots) {
        root.attachmentDirection = 0;
        // The line is rebuilt from a default one with three members copied over, rather than by
        // clearing members one by one. Whatever else a line holds, members added later included,
        // then falls back to its default.
        for (MLeaderLine& line : root.lines)
          line = [&] {
            MLeaderLine plain;
            plain.vertices = line.vertices;
            plain.lineIndex = line.lineIndex;
            plain.rootIndex = line.rootIndex;
            return plain;
          }();
      }
      // These are the values the reader leaves when the record says nothing about them, which is
      // what a fresh entity read from a 2007 record must show.
      self->m_context.m_topAttachment = self->m_context.m_bottomAttachment = 9;
      self->m_textAttachmentDirection = 0;
    }
    // This limit is higher than the one above. A 2010 record holds the vertical layout and the
    // line overrides but not this flag, so for a 2010 DXF source it is the one thing trimmed.
    if (version <= 29) self->m_flag295 = false;
    return describe(source);
  }
};

TEST_F(MLeaderFilingTest, RecordsReadBackAtEachVersion) {
  for (bool dxf : {false, true}) {
    for (int version : {OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013}) {
      SCOPED_TRACE(::testing::Message() << (dxf ? "dxf " : "dwg ") << version);
      // Made anew in each pass, since expectedAt() at the end of the pass strips the source.
      OdDbMLeaderPtr source = sample();
      OdDbMLeaderPtr back = OdDbMLeader::createObject();
      if (dxf) {
        dxftest::Ascii out(version, m_db.get());
        out.writeToMemory();
        OdDbMLeaderImpl::getImpl(source.get())->writeDxfOwnFields(out.filer.get());
        // writeDxfOwnFields() stops after the entity's own groups, so the end of the file is added
        // by hand; the reader then meets a 0 group where its own fields end.
        std::string bytes = out.written() + "  0\nEOF\n";
        dxftest::Ascii in(version, m_db.get());
        in.readFrom(bytes);
        // A failed read ends the test here, because describing a half-read entity would tell
        // nothing more.
        ASSERT_EQ(OdDbMLeaderImpl::getImpl(back.get())->readDxfOwnFields(in.filer.get()), eOk);
      } else {
        // One filer serves as both ends. After rewind() it hands back what was written, so the
        // reader has to take the values in the very order in which the writer gave them, with the
        // version chosen here deciding which are there.
        OdSmartPtr<OdDbRecordingDwgFiler> filer =
            OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, static_cast<OdDb::DwgVersion>(version));
        OdDbMLeaderImpl::getImpl(source.get())->writeDwgOwnFields(filer.get());
        // What follows in a record: the reader must end exactly where it starts.
        filer->writeInt32(0x5A5A);
        filer->rewind();
        ASSERT_EQ(OdDbMLeaderImpl::getImpl(back.get())->readDwgOwnFields(filer.get()), eOk);
        EXPECT_EQ(filer->readInt32(), 0x5A5A);
      }
      EXPECT_EQ(describe(back.get()), expectedAt(source.get(), version, dxf));
    }
  }
}

TEST_F(MLeaderFilingTest, StyleRecordsReadBackAtEachVersion) {
  for (int version : {OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    OdDbMLeaderStylePtr source = OdDbMLeaderStyle::createObject();
    source->assignArrowSize(2.5);
    source->assignDefaultMTextContents(OdString(OD_T("Note")));
    source->assignEnableDogleg(false);
    // The first argument is the attachment, the second the side it is meant for; the getter below
    // takes the side alone.
    source->assignTextAttachmentType(7, 4);
    source->assignFlag298(true);
    dxftest::Ascii out(version, m_db.get());
    out.writeToMemory();
    source->writeDxfFields(out.filer.get());
    std::string bytes = out.written() + "  0\nEOF\n";
    dxftest::Ascii in(version, m_db.get());
    in.readFrom(bytes);
    OdDbMLeaderStylePtr back = OdDbMLeaderStyle::createObject();
    ASSERT_EQ(back->readDxfFields(in.filer.get()), eOk);
    EXPECT_DOUBLE_EQ(back->fetchArrowSize(), 2.5);
    EXPECT_EQ(back->fetchDefaultMTextContents(), OdString(OD_T("Note")));
    EXPECT_FALSE(back->fetchEnableDogleg());
    // The 2007 form has no place for this side's attachment, so the 7 is lost there and the new
    // style's default of 9 shows instead. The flag on the next line needs 30 or more, so a 2010
    // file still loses it while it already keeps the 7.
    EXPECT_EQ(back->fetchTextAttachmentType(4), version > 27 ? 7 : 9);
    EXPECT_EQ(back->fetchFlag298(), version >= 30);
    // 5 names no side, and the getter throws rather than answer with some other side's value.
    EXPECT_THROW(back->fetchTextAttachmentType(5), OdError);
  }
}

// Every property a style offers an accessor for, set away from its default, comes back through
// the DXF filer by its getter.
TEST_F(MLeaderFilingTest, StyleAccessorsCarryTheirPropertiesThroughTheFiler) {
  OdDbMLeaderStylePtr source = OdDbMLeaderStyle::createObject();
  const OdDbObjectId textStyle = m_db->getTEXTSTYLE();
  const OdDbObjectId linetype = m_db->getCELTYPE();
  OdCmColor red, green, blue;
  red.setColorIndexValue(1);
  green.setColorIndexValue(3);
  blue.setColorIndexValue(5);
  source->assignContentType(1);
  source->assignLeaderLineType(2);
  source->assignLeaderLineColor(red);
  source->assignLeaderLineTypeId(linetype);
  source->assignLeaderLineWeight(35);
  source->assignEnableLanding(false);
  source->assignTextStyleId(textStyle);
  source->assignTextAngleType(2);
  source->assignTextAlignmentType(1);
  source->assignTextColor(green);
  source->assignEnableFrameText(true);
  source->assignBlockContentColor(blue);
  source->assignBlockContentScale(OdGeScale3d(2.0, 3.0, 4.0));
  source->assignBlockContentRotation(0.5);
  source->assignBlockContentConnectionType(1);
  source->assignScaleFactor(2.5);
  source->assignDescription(OdString(OD_T("Callouts")));
  source->assignAuxiliaryValue(7);
  // The value does sit in the style in memory. Checked here so that the 0 expected after reading
  // means it was not filed, and not that the setter did nothing.
  EXPECT_EQ(source->fetchAuxiliaryValue(), 7);
  EXPECT_EQ(source->fetchArrowSymbolId(), OdDbObjectId());
  EXPECT_EQ(source->fetchBlockContentId(), OdDbObjectId());
  // One block id serves for the arrowhead and for the content. It only has to name an object of
  // this drawing, so that the handle written can be turned back into an id.
  const OdDbObjectId block = m_db->idOfModelSpace();
  source->assignArrowSymbolId(block);
  source->assignBlockContentId(block);
  EXPECT_FALSE(source->fetchIsAnnotative());
  dxftest::Ascii out(OdDb::kDwgVersionR2013, m_db.get());
  out.writeToMemory();
  source->writeDxfFields(out.filer.get());
  std::string bytes = out.written() + "  0\nEOF\n";
  // Reader and writer are given the same database, so the handles in the text resolve to ids equal
  // to those assigned above.
  dxftest::Ascii in(OdDb::kDwgVersionR2013, m_db.get());
  in.readFrom(bytes);
  OdDbMLeaderStylePtr back = OdDbMLeaderStyle::createObject();
  ASSERT_EQ(back->readDxfFields(in.filer.get()), eOk);
  EXPECT_EQ(back->fetchContentType(), 1);
  EXPECT_EQ(back->fetchArrowSymbolId(), block);
  EXPECT_EQ(back->fetchBlockContentId(), block);
  EXPECT_EQ(back->fetchLeaderLineColor(), red);
  EXPECT_EQ(back->fetchLeaderLineTypeId(), linetype);
  EXPECT_EQ(back->fetchLeaderLineWeight(), 35);
  EXPECT_FALSE(back->fetchEnableLanding());
  EXPECT_EQ(back->fetchTextStyleId(), textStyle);
  EXPECT_EQ(back->fetchTextAngleType(), 2);
  EXPECT_EQ(back->fetchTextAlignmentType(), 1);
  EXPECT_EQ(back->fetchTextColor(), green);
  EXPECT_TRUE(back->fetchEnableFrameText());
  EXPECT_EQ(back->fetchBlockContentColor(), blue);
  const OdGeScale3d scale = back->fetchBlockContentScale();
  EXPECT_DOUBLE_EQ(scale.sx, 2.0);
  EXPECT_DOUBLE_EQ(scale.sy, 3.0);
  EXPECT_DOUBLE_EQ(scale.sz, 4.0);
  EXPECT_DOUBLE_EQ(back->fetchBlockContentRotation(), 0.5);
  EXPECT_EQ(back->fetchBlockContentConnectionType(), 1);
  EXPECT_DOUBLE_EQ(back->fetchScaleFactor(), 2.5);
  EXPECT_EQ(back->fetchDescription(), OdString(OD_T("Callouts")));
  // Never assigned above, so this is the default coming back through the filer.
  EXPECT_EQ(back->fetchTextAttachmentDirection(), 0);
  // Kept with the style, never filed.
  EXPECT_EQ(back->fetchAuxiliaryValue(), 0);
}

TEST_F(MLeaderFilingTest, StyleLengthsFollowTheDrawingUnits) {
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  EXPECT_DOUBLE_EQ(style->fetchLandingGap(), 0.09);
  EXPECT_DOUBLE_EQ(style->fetchDoglegLength(), 0.36);
  // MEASUREMENT has to be set before applyDatabaseDefaults(), which chooses the lengths by it: the
  // landing gap of 0.09 becomes 2.0 and the dog-leg of 0.36 becomes 8.0 in a metric drawing.
  m_db->setMEASUREMENT(1);
  style->applyDatabaseDefaults(m_db.get());
  EXPECT_DOUBLE_EQ(style->fetchLandingGap(), 2.0);
  EXPECT_DOUBLE_EQ(style->fetchDoglegLength(), 8.0);
  EXPECT_DOUBLE_EQ(style->fetchArrowSize(), 4.0);
  EXPECT_EQ(style->fetchTextStyleId(), m_db->getTEXTSTYLE());
  EXPECT_TRUE(OdDbMLeaderStyle::isValidStyleName(OdString(OD_T("Callout 2"))));
  // A name with a slash is refused, the same rule that makes rename() throw in the next test.
  EXPECT_FALSE(OdDbMLeaderStyle::isValidStyleName(OdString(OD_T("A/B"))));
}

// The mark that tells a 2007 reader the later style properties follow.
OdInt16 versionMark(const OdDbObject* object) {
  // The first item of the chain is the application name, so the number is in the second. Without
  // the data, or with the name alone, the answer is 0, which differs from the marks the tests use.
  OdResBufPtr data = object->xDataFor(OdString(OD_T("ACAD_MLEADERVER")));
  if (data.isNull() || data->next().isNull()) return 0;
  return data->next()->int16Value();
}

TEST_F(MLeaderFilingTest, StylesRenameInTheirDictionaryAndCarryTheVersionMark) {
  OdDbObjectId ids[2];
  const char* names[2] = {"First", "Second"};
  for (int i = 0; i < 2; ++i) {
    // The pointer goes out of scope at the end of each pass. That closes the style, and the close
    // writes the mark looked for below, so the mark is not there yet inside the loop.
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    ids[i] = style->addToDatabase(m_db.get(), OdString(names[i]));
  }
  // Closing a new style marks it.
  OdDbMLeaderStylePtr first = OdDbMLeaderStyle::tryCast(ids[0].fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(versionMark(first.get()), 2);
  first->rename(OdString("Renamed"));
  EXPECT_EQ(first->fetchName(), OdString("Renamed"));
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(m_db->idOfMLeaderStyleDictionary(false).fetchObject().get());
  ASSERT_FALSE(styles.isNull());
  EXPECT_FALSE(styles->hasName(OdString("First")));
  EXPECT_EQ(styles->entryId(OdString("Renamed")), ids[0]);
  // Let go before the next renames, which have to work on this same dictionary.
  styles = nullptr;
  // Three different reasons to refuse: an empty name, a name another style of the dictionary has,
  // and a character that is not allowed. After each refusal the style must still be found under
  // its present name.
  for (const char* refused : {"", "Second", "A/B"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(first->rename(OdString(refused)), OdError);
    EXPECT_EQ(first->fetchName(), OdString("Renamed"));
  }
  first = nullptr;
  // A style outside a database has no dictionary entry to rename, so even a good name is refused.
  OdDbMLeaderStylePtr loose = OdDbMLeaderStyle::createObject();
  EXPECT_THROW(loose->rename(OdString("X")), OdError);

  // An old mark is raised; a later one is left alone.
  struct Case {
    OdInt16 before, after;
  } cases[] = {{1, 2}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
    // The chain is built as it is stored: the application name under 1001, then the number as a
    // 16-bit integer under 1070. versionMark() relies on this order.
    OdResBufPtr chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD_MLEADERVER")));
    chain->linkNext(OdResBuf::newWithInt16(1070, c.before).get());
    style->replaceXData(chain.get());
    // Called directly and not through a close, so the change seen is the work of this function
    // alone.
    ensureMLeaderVersionXData(style.get());
    EXPECT_EQ(versionMark(style.get()), c.after);
  }
}

// The round-trip items of the entity; empty without the xrecord.
std::vector<int> roundTripCodes(OdDbObject* object) {
  // The type codes in chain order are enough to tell which sections were parked and which values
  // they hold, without comparing the values themselves.
  std::vector<int> codes;
  OdDbRoundTripReader reader(object);
  for (OdResBufPtr item = reader.chain(); !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  return codes;
}

TEST_F(MLeaderFilingTest, NewerDataSurvivesOlderVersions) {
  enum Setup { kVertical, kPlain, kFlag295, kLineOverride };
  struct Case {
    const char* name;
    Setup setup;
    int version;
    // Whether the downgrade must leave a round-trip xrecord behind. The rows with false cover both
    // reasons for leaving none: the entity has nothing new in it, or the version can hold what it
    // has.
    bool parked;
  } cases[] = {
      {"vertical attachment to 2007", kVertical, OdDb::kDwgVersionR2007, true},
      {"plain multileader to 2007", kPlain, OdDb::kDwgVersionR2007, false},
      {"flag 295 to 2010", kFlag295, OdDb::kDwgVersionR2010, true},
      {"flag 295 to 2013", kFlag295, OdDb::kDwgVersionR2013, false},
      {"line override to 2004", kLineOverride, OdDb::kDwgVersionR2004, true},
      {"line override to 2010", kLineOverride, OdDb::kDwgVersionR2010, false},
  };
  // The round trip follows the host's SAVEROUNDTRIP setting.
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  // The host is a local object while the database belongs to the fixture, so the database must let
  // go of it on every way out, a failed ASSERT included. As unhook is declared after host, it is
  // destroyed first and the host is still alive when it runs.
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } unhook{m_db.get()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    leader->applyDatabaseDefaults(m_db.get());
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 5, 0), OdGeVector3d(1, 0, 0), 2.0,
                         {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 5, 0)});
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_contents = OdString(OD_T("NOTE"));
    text->m_location = OdGePoint3d(12, 7, 0);
    text->m_direction = OdGeVector3d(1, 0, 0);
    self->m_context.m_textHeight = 2.5;
    self->m_context.m_landingGap = 0.5;
    self->m_context.m_textLeftAttachment = 1;
    self->m_context.m_textRightAttachment = 3;
    self->m_landingLength = 4.0;
    // A vertical layout is spread over three places, the root, the context and the entity, which
    // have to agree.
    if (c.setup == kVertical) {
      self->m_context.m_roots[0].attachmentDirection = 1;
      self->m_context.m_bottomAttachment = 10;
      self->m_textAttachmentDirection = 1;
    }
    if (c.setup == kFlag295) self->m_flag295 = true;
    MLeaderLine& line = self->m_context.m_roots[0].lines[0];
    if (c.setup == kLineOverride) {
      line.overrideFlags = kLineOverrideColor | kLineOverrideArrowSize;
      line.color.setColorIndexValue(3);
      line.arrowSize = 1.25;
    }
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    // The entity joins the drawing before the downgrade, because the xrecord goes into its
    // extension dictionary and that needs an owner living in a database.
    space->addEntity(leader.get());
    // Described before the downgrade, which may rewrite the layout in place; the upgrade at the
    // end has to arrive at exactly this text again.
    const std::string before = mleadertest::describeContext(self->m_context);

    // The 0 asks for the DWG form; the tables further down use 1 for DXF.
    self->downgradeForSave(leader.get(), 0, c.version);
    EXPECT_EQ(!roundTripCodes(leader.get()).empty(), c.parked);
    if (c.setup == kVertical) {
      // Written as the horizontal layout older readers understand.
      EXPECT_EQ(self->m_context.m_textLeftAttachment, 5);
      EXPECT_EQ(self->m_context.m_roots[0].landingDistance, 0.0);
      // The landing is folded into the connection point: (10,5) plus the 2.0 given to addRoot()
      // along (1,0,0) is (12,5), and the distance left is 0. The leader so ends at the same place
      // without a landing of its own.
      EXPECT_TRUE(self->m_context.m_roots[0].connectionPoint.isEqualTo(OdGePoint3d(12, 5, 0)));
    }
    if (!c.parked) continue;
    // What an older file cannot hold is lost on the way; the xrecord brings it back.
    self->m_flag295 = false;
    if (c.setup == kLineOverride)
      line = [&] {
        MLeaderLine plain;
        plain.vertices = line.vertices;
        plain.lineIndex = line.lineIndex;
        plain.rootIndex = line.rootIndex;
        return plain;
      }();
    // Just the fields an older record has no room for are reset. What the downgrade rewrote, such
    // as the left attachment of 5 and the landing distance of 0, stays as it is, because a reader
    // of the older file would find it so.
    if (c.setup == kVertical) {
      self->m_context.m_roots[0].attachmentDirection = 0;
      self->m_context.m_bottomAttachment = 9;
    }
    self->upgradeAfterLoad(leader.get(), 0, c.version);
    EXPECT_EQ(mleadertest::describeContext(self->m_context), before);
    EXPECT_EQ(self->m_flag295, c.setup == kFlag295);
    if (c.setup == kVertical) {
      // Compared on its own, since describeContext() covers the context and this length belongs to
      // the entity.
      EXPECT_DOUBLE_EQ(self->m_landingLength, 4.0);
    }
    EXPECT_TRUE(roundTripCodes(leader.get()).empty());
    // Loading also marks the entity with the version of its data.
    EXPECT_EQ(versionMark(leader.get()), 2);
  }
}

// A style's values that older versions cannot hold go to the round-trip xrecord and come back;
// versions without the class get a proxy or nothing.
TEST_F(MLeaderFilingTest, StyleValuesSurviveOlderVersions) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } unhook{m_db.get()};
  struct Case {
    const char* name;
    int version;
    OdInt16 direction, top;
    bool flag298;
    // The codes expected in the xrecord. Each 102 opens a section and the values follow it. A
    // value equal to its default is left out: with direction 0 and top attachment 3, a 2004 save
    // parks {102, 274} without a 272. A 2010 file holds both of these itself, so there the flag
    // alone is parked, as {102, 298}.
    std::vector<int> codes;
  } cases[] = {
      {"default style to 2007", OdDb::kDwgVersionR2007, 0, 9, false, {}},
      {"top attachment to 2004", OdDb::kDwgVersionR2004, 0, 3, false, {102, 274}},
      {"flag to 2010", OdDb::kDwgVersionR2010, 1, 3, true, {102, 298}},
      {"everything to 2007", OdDb::kDwgVersionR2007, 1, 3, true, {102, 298, 102, 272, 274}},
      {"everything to 2013", OdDb::kDwgVersionR2013, 1, 3, true, {}},
  };
  // Counts on through both loops, so that no two styles of this test get the same name in the
  // dictionary.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    style->assignTextAttachmentDirection(c.direction);
    style->assignTopTextAttachmentType(c.top);
    style->assignFlag298(c.flag298);
    style->addToDatabase(m_db.get(), OdString().printFormatted(OD_T("S%d"), n++));
    OdDbMLeaderStyleImpl* self = OdDbMLeaderStyleImpl::getImpl(style.get());
    self->downgradeForSave(style.get(), 0, c.version);
    EXPECT_EQ(roundTripCodes(style.get()), c.codes);
    // The older file lost what it cannot hold; loading brings it back and drops the xrecord.
    if (c.version <= OdDb::kDwgVersionR2007) {
      self->m_textAttachmentDirection = 0;
      self->m_topTextAttachmentType = 9;
    }
    if (c.version <= OdDb::kDwgVersionR2010) self->m_flag298 = false;
    self->upgradeAfterLoad(style.get(), 0, c.version);
    EXPECT_TRUE(roundTripCodes(style.get()).empty());
    // The rows without codes had nothing parked, so there is nothing to compare: the default style
    // holds the reset values anyway, and the 2013 row was never reset.
    if (c.codes.empty()) continue;
    EXPECT_EQ(self->m_topTextAttachmentType, c.top);
    EXPECT_EQ(self->m_flag298, c.flag298);
    EXPECT_EQ(self->m_textAttachmentDirection, c.direction);
  }
  // A section nobody knows keeps the xrecord and changes nothing.
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  style->addToDatabase(m_db.get(), OdString(OD_T("UNKNOWN")));
  // The section name is one the loader does not handle, while the 274 in it is a code it would
  // read as the top attachment in a section of its own. The style must therefore keep its 9 and
  // not take the 4.
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(OD_T("ACAD_ROUNDTRIP_2030_MLEADER_STYLE")));
  chain->linkNext(OdResBuf::newWithInt16(274, 4).get());
  odDbParkRoundTripItems(style.get(), chain.get());
  OdDbMLeaderStyleImpl::getImpl(style.get())->upgradeAfterLoad(style.get(), 0, OdDb::kDwgVersionR2004);
  EXPECT_EQ(roundTripCodes(style.get()), (std::vector<int>{102, 274}));
  EXPECT_EQ(style->fetchTopTextAttachmentType(), 9);
  // Before the class: a proxy in an R14 DXF, nothing in R12 or without the round trip.
  struct Older {
    int version, format;
    bool roundTrip;
    const char* becomes;  // null: erased
  } older[] = {
      {OdDb::kDwgVersionR14, 1, true, "ACAD_PROXY_OBJECT"},
      {OdDb::kDwgVersionR14, 0, true, "MLEADERSTYLE"},
      {OdDb::kDwgVersionR14, 0, false, nullptr},
      {OdDb::kDwgVersionR12, 0, true, nullptr},
  };
  for (const Older& o : older) {
    // One number names the row: the version times ten plus the format, so the DXF and DWG rows of
    // R14 differ in the last digit.
    SCOPED_TRACE(o.version * 10 + o.format);
    host.setSaveRoundTrip(o.roundTrip);
    OdDbMLeaderStylePtr made = OdDbMLeaderStyle::createObject();
    const OdDbObjectId id = made->addToDatabase(m_db.get(), OdString().printFormatted(OD_T("O%d"), n++));
    OdDbMLeaderStyleImpl::getImpl(made.get())->downgradeForSave(made.get(), o.format, o.version);
    // Let go before the id is opened again. The downgrade may have put another object in the
    // style's place, and only a fresh open through the id shows what is there now.
    made = nullptr;
    if (!o.becomes) {
      EXPECT_TRUE(id.isErasedOrMissing());
      continue;
    }
    OdDbObjectPtr now = id.fetchObject();
    ASSERT_FALSE(now.isNull());
    EXPECT_EQ(mleadertest::narrow(now->classDescriptor()->dxfName()), o.becomes);
  }
}

// A drawing saved to every file version from R2000 on, as DWG and as DXF, with round-trip data:
// read back, its multileader and its style have every value again, those the version cannot hold
// included.
TEST_F(MLeaderFilingTest, DrawingsKeepMultileadersAndStylesThroughEveryVersion) {
  for (int kind : {0, 1})
    for (int version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010,
                        OdDb::kDwgVersionR2013}) {
      SCOPED_TRACE(::testing::Message() << (kind ? "dxf " : "dwg ") << version);
      // Each pass builds a drawing of its own, so the NOTES style and the entity never meet those
      // of an earlier pass.
      OdDbDatabasePtr db = dbtest::newDatabase();
      db->createInitialContents(0);
      dbtest::ScopedHost hosted(db.get(), true);
      OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
      style->applyDatabaseDefaults(db.get());
      style->assignTextAttachmentDirection(1);
      style->assignTopTextAttachmentType(3);
      style->assignFlag298(true);
      const OdDbObjectId styleId = style->addToDatabase(db.get(), OdString(OD_T("NOTES")));
      style = nullptr;
      // sample() makes an entity that is in no database yet, so it can be added to this drawing
      // instead of the fixture's.
      OdDbMLeaderPtr leader = sample();
      leader->applyDatabaseDefaults(db.get());
      // Vertical text on both roots, and the line's own lineweight an override.
      OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
      self->m_context.m_roots[0].attachmentDirection = 1;
      self->m_context.m_roots[1].lines[0].overrideFlags |= kLineOverrideWeight;
      const OdDbObjectId id =
          OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(leader.get());
      leader = nullptr;
      // As it is once closed (and laid out).
      leader = OdDbMLeader::tryCast(id.fetchObject(OdDb::kForWrite).get());
      self = OdDbMLeaderImpl::getImpl(leader.get());
      // What a reader of the version gets: a vertical layout written as a horizontal one keeps the
      // text attachments as overrides of its own; DWG records after R2007 hold no arrowhead entries.
      const OdUInt32 flags = self->m_overrideFlags;
      const auto entries = self->m_arrowEntries;
      // The two rules do not overlap: a 2007 DWG gets the flags and keeps its entries, a 2010 DWG
      // loses the entries and gets no flags, and a 2010 DXF is expected back with neither change.
      if (version <= OdDb::kDwgVersionR2007) self->m_overrideFlags |= 0x1000u | 0x2000000u;
      if (kind == 0 && version > OdDb::kDwgVersionR2007) self->m_arrowEntries.clear();
      const std::string expected = describe(leader.get());
      self->m_overrideFlags = flags;
      self->m_arrowEntries = entries;
      leader = nullptr;

      std::string bytes = dbtest::writeDrawingBytes(db.get(), kind, version);
      OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &hosted.host);
      ASSERT_FALSE(back.isNull());
      // Ids belong to one database, but the handle is stored in the file, so the entity is looked
      // up by it in the drawing read back.
      OdDbMLeaderPtr read = OdDbMLeader::tryCast(back->idFromHandle(id.handleValue()).fetchObject().get());
      ASSERT_FALSE(read.isNull());
      EXPECT_EQ(describe(read.get()), expected);
      // Loading takes the values out of the xrecord and removes it, and the extension dictionary
      // made to hold it goes as well. One left behind would show that the upgrade did not finish.
      EXPECT_TRUE(read->extensionDictionaryId().isNull());
      OdDbMLeaderStylePtr readStyle =
          OdDbMLeaderStyle::tryCast(back->idFromHandle(styleId.handleValue()).fetchObject().get());
      ASSERT_FALSE(readStyle.isNull());
      EXPECT_EQ(readStyle->fetchTextAttachmentDirection(), 1);
      EXPECT_EQ(readStyle->fetchTopTextAttachmentType(), 3);
      EXPECT_TRUE(readStyle->fetchFlag298());
      EXPECT_TRUE(readStyle->extensionDictionaryId().isNull());
    }
}

// Versions that know no multileaders get what it draws, a proxy, or nothing, by the host's
// SAVEROUNDTRIP setting and the file form.
TEST_F(MLeaderFilingTest, VersionsBeforeMultileadersGetPiecesAProxyOrNothing) {
  // For kPieces the entity's id must answer with an object that is not erased and is no
  // multileader; for kKept it must still answer with the multileader.
  enum Outcome { kPieces, kProxy, kErased, kKept };
  struct Case {
    const char* name;
    int version;
    int format;
    bool roundTrip;
    Outcome outcome;
  } cases[] = {
      {"R12", OdDb::kDwgVersionR12, 0, true, kPieces},
      {"R14 DXF", OdDb::kDwgVersionR14, 1, true, kProxy},
      {"R14 DWG", OdDb::kDwgVersionR14, 0, true, kKept},
      {"R13 without round trip", OdDb::kDwgVersionAC1013, 0, false, kErased},
  };
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } unhook{m_db.get()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.setSaveRoundTrip(c.roundTrip);
    OdDbMLeaderPtr leader = sample();
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    const OdDbObjectId id = space->addEntity(leader.get());
    OdDbMLeaderImpl::getImpl(leader.get())->downgradeForSave(leader.get(), c.format, c.version);
    // Let go so that the id is opened anew below and shows what the downgrade left in the entity's
    // place.
    leader = nullptr;
    if (c.outcome == kErased) {
      EXPECT_TRUE(id.isErasedOrMissing());
      continue;
    }
    OdDbObjectPtr now = id.fetchObject();
    ASSERT_FALSE(now.isNull());
    const OdString dxfName = now->classDescriptor()->dxfName();
    switch (c.outcome) {
      case kPieces:
        EXPECT_TRUE(OdDbMLeader::tryCast(now.get()).isNull());
        EXPECT_FALSE(now->isErasedChecked());
        break;
      case kProxy: EXPECT_EQ(mleadertest::narrow(dxfName), "ACAD_PROXY_ENTITY"); break;
      // Dealt with before the switch; the label is here so that the switch names every outcome.
      case kErased: break;
      case kKept: EXPECT_FALSE(OdDbMLeader::tryCast(now.get()).isNull()); break;
    }
  }
}

// A DWG record of the given root count and nothing else.
OdBinaryData recordWithRootCount(dxftest::StreamController& controller, OdInt32 count, OdUInt64& bits) {
  // The zeros after the count give the reader something to go on with, so that a refusal comes
  // from the count and not from a record that ends right behind it.
  OdStaticRxObject<OdDwgFileStream> out;
  out.beginObjectWrite(&controller);
  out.writeInt32(count);
  for (int i = 0; i < 8; ++i) out.writeDouble(0.0);
  // Asked before detachBuffer() hands the bytes over. The reader needs the length in bits, as a
  // record need not end on a byte boundary.
  bits = out.bitPosition();
  return out.detachBuffer();
}

TEST_F(MLeaderFilingTest, ImpossibleCountsAreRefusedBeforeAnythingIsRead) {
  // Three ways to be impossible: below zero, the largest 32-bit value, and 100000, which looks
  // like a plausible count until it is held against the few bits that are left in the record.
  for (OdInt32 count : {-1, 0x7FFFFFFF, 100000}) {
    SCOPED_TRACE(count);
    OdStaticRxObject<dxftest::StreamController> controller;
    controller.setFileVersion(OdDb::kDwgVersionR2010, 0);
    controller.setDatabase(m_db.get());
    OdUInt64 bits = 0;
    const OdBinaryData bytes = recordWithRootCount(controller, count, bits);
    OdStaticRxObject<OdDwgFileStream> in;
    in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
    OdDbMLeaderAnnotContextImpl context;
    EXPECT_THROW(context.readDwgContext(&in), OdError);
    // No root may have been added before the throw; otherwise the count was believed first and
    // checked later.
    EXPECT_TRUE(context.m_roots.isEmpty());
  }
}

TEST_F(MLeaderFilingTest, DxfContextsOfUnusualShapeRead) {
  // A context may begin with its 300 marker or straight at the scale in group 40, as the second
  // row shows. One that begins with group 10 is refused, and the context then keeps its defaults:
  // no roots and a scale of 1.0.
  struct Case {
    const char* name;
    std::string groups;
    OdResult result;
    unsigned roots;
    unsigned linesOfFirst;
    double scale;
  } cases[] = {
      // A root that holds no line is closed by its own end marker; the context's fields go on.
      {"root without lines",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {302, "LEADER{"},
                       {10, "1"},
                       {20, "2"},
                       {30, "0"},
                       {303, "}"},
                       {302, "LEADER{"},
                       {304, "LEADER_LINE{"},
                       {10, "5"},
                       {20, "5"},
                       {30, "0"},
                       {12, "9"},
                       {22, "9"},
                       {32, "0"},
                       {305, "}"},
                       {303, "}"},
                       {301, "}"}}),
       eOk, 2, 0, 1.0},
      {"starts at the scale", dxftest::items({{40, "2.5"}, {290, "0"}, {296, "0"}, {301, "}"}}), eOk, 0, 0, 2.5},
      {"starts with another group", dxftest::items({{10, "0"}, {20, "0"}, {30, "0"}}), eInvalidInput, 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.groups + "  0\nEOF\n";
    dxftest::Ascii in(OdDb::kDwgVersionR2010, m_db.get());
    in.readFrom(bytes);
    OdDbMLeaderAnnotContextImpl context;
    EXPECT_EQ(context.readDxfContext(in.filer.get(), false), c.result);
    EXPECT_EQ(context.m_roots.length(), c.roots);
    // Only the first row has roots. Its second root must still get one line with one vertex, which
    // shows that the 303 marker closing the empty first root was not taken for the end of the
    // context.
    if (c.roots) {
      EXPECT_EQ(context.m_roots[0].lines.length(), c.linesOfFirst);
      EXPECT_EQ(context.m_roots[1].lines.length(), 1u);
      EXPECT_EQ(context.m_roots[1].lines[0].vertices.length(), 1u);
    }
    EXPECT_DOUBLE_EQ(context.m_overallScale, c.scale);
  }
}

TEST_F(MLeaderFilingTest, ContentKindOwnsItsRecord) {
  OdDbMLeaderAnnotContextImpl a;
  auto* block = static_cast<MLContent_Block*>(a.setContentKind(kMLeaderBlockContent));
  block->m_scale = OdGeScale3d(2, 2, 2);
  // Asking for the kind already in force must give back the record that is there. A new one would
  // lose the scale set above and leave the pointer dangling.
  EXPECT_EQ(a.setContentKind(kMLeaderBlockContent), block);
  OdDbMLeaderAnnotContextImpl b;
  // The copy gets a record of its own. Were it shared, the change to 3 below would show in the
  // first context, and both would claim to own the same record.
  b.assignFrom(a);
  ASSERT_NE(b.blockContent(), nullptr);
  EXPECT_NE(b.blockContent(), a.blockContent());
  b.blockContent()->m_scale = OdGeScale3d(3, 3, 3);
  EXPECT_DOUBLE_EQ(a.blockContent()->m_scale.sx, 2.0);
  // Assigning to itself must not drop the record before it is copied; the scale of 3 has to
  // survive.
  b.assignFrom(b);
  EXPECT_DOUBLE_EQ(b.blockContent()->m_scale.sx, 3.0);
  // 3 is no content kind: the answer is null, the present content is dropped and the kind becomes
  // none. The pointer taken at the top must not be used after this.
  EXPECT_EQ(a.setContentKind(3), nullptr);
  EXPECT_EQ(a.m_contentKind, kMLeaderNoContent);
  EXPECT_FALSE(a.m_hasBlock || a.m_hasText);
}

}  // namespace

}  // namespace entities_mleader_filing_test
