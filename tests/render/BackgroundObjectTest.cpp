// The background objects: their kinds, their records, the strict DXF order and the class version
// that makes a newer record a proxy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbAuditInfo.h"
#include "gi/interfaces/OdGiGroundPlaneBackgroundTraits.h"
#include "gi/interfaces/OdGiImageBackgroundTraits.h"
#include "gi/interfaces/OdGiSkyBackgroundTraits.h"
#include "gi/interfaces/OdGiSolidBackgroundTraits.h"
#include "render/OdDbBackground.h"
#include "render/OdDbSun.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_background_object_test {

using BackgroundObjectTest = NewDatabaseFixture;

// Pins the kind number of each background, then the DXF groups of a gradient, then an image record
// carried through both DXF and DWG.
TEST_F(BackgroundObjectTest, KindsAndRecords) {
  EXPECT_EQ(rendertest::resident<OdDbSolidBackground>(m_db.get())->drawableKind(), 5u);
  EXPECT_EQ(rendertest::resident<OdDbGradientBackground>(m_db.get())->drawableKind(), 6u);
  EXPECT_EQ(rendertest::resident<OdDbImageBackground>(m_db.get())->drawableKind(), 7u);
  EXPECT_EQ(rendertest::resident<OdDbGroundPlaneBackground>(m_db.get())->drawableKind(), 8u);
  EXPECT_EQ(rendertest::resident<OdDbSkyBackground>(m_db.get())->drawableKind(), 11u);

  OdDbGradientBackgroundPtr gradient = rendertest::resident<OdDbGradientBackground>(m_db.get());
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  gradient->writeDxfFields(filer.get());
  // The order counts as well as the set of codes, since a background's reader refuses a group out
  // of its place.
  EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbGradientBackground")),
            (std::vector<int>{90, 91, 92, 140, 141, 142}));
  // The last group written, 142, is zero for a new gradient.
  EXPECT_EQ(filer->log().entries().back().real[0], 0.0);

  OdDbImageBackgroundPtr image = rendertest::resident<OdDbImageBackground>(m_db.get());
  // A copy to edit: the image changes only when setRecord hands it back.
  OdDbImageBackgroundRecord record = image->record();
  EXPECT_EQ(record.xScale, 1.0);
  record.imageFileName = OdString("sky.png");
  record.useTiling = true;
  record.yOffset = 0.5;
  image->setRecord(record);
  for (bool dxf : {false, true}) {
    // A new target in each round, so what it holds afterwards can only come from that round's
    // read. The three fields checked all differ from those of a new image background.
    OdDbImageBackgroundPtr back = rendertest::resident<OdDbImageBackground>(m_db.get());
    ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(image.get(), back.get(), OdDb::kDwgVersionR2013)
                  : rendertest::dwgRoundTrip(image.get(), back.get(), OdDb::kDwgVersionR2013),
              eOk);
    EXPECT_EQ(dbtest::narrow(back->record().imageFileName), "sky.png");
    EXPECT_TRUE(back->record().useTiling);
    EXPECT_EQ(back->record().yOffset, 0.5);
  }
}

// Builds faulty records by hand on recording filers: the base class part is written properly, then
// the background's own part with one thing wrong. Each filer is rewound before a new object reads
// it.
TEST_F(BackgroundObjectTest, BadRecords) {
  OdDbSolidBackgroundPtr writer = rendertest::resident<OdDbSolidBackground>(m_db.get());
  {
    SCOPED_TRACE("a group out of order");
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    // The qualified call writes only the OdDbObject part and bypasses the background's own
    // override, whose fields are then written by hand.
    writer->OdDbObject::writeDxfFields(filer.get());
    filer->writeString(100, OdString("AcDbSolidBackground"));
    // Group 62 is not what the reader expects after the marker. It reports a bad sequence and the
    // colour stays at its initial 0xC2000000.
    filer->writeInt16(62, 1);
    filer->rewind();
    OdDbSolidBackgroundPtr solid = rendertest::resident<OdDbSolidBackground>(m_db.get());
    EXPECT_EQ(solid->readDxfFields(filer.get()), eBadDxfSequence);
    EXPECT_EQ(solid->record().solidColor.rawValue(), 0xC2000000u);
  }
  {
    SCOPED_TRACE("a newer class version");
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    writer->OdDbObject::writeDwgFields(filer.get());
    // The class version comes first in the DWG part. With 2 the reader gives up as a proxy before
    // taking the colour, although the word that follows is a valid one; the next block uses 1,
    // which is read on.
    filer->writeInt32(2);
    filer->writeInt32(OdInt32(0xC2FF0000u));
    filer->rewind();
    OdDbSolidBackgroundPtr solid = rendertest::resident<OdDbSolidBackground>(m_db.get());
    EXPECT_EQ(solid->readDwgFields(filer.get()), eMakeMeProxy);
    EXPECT_EQ(solid->record().solidColor.rawValue(), 0xC2000000u);
  }
  {
    SCOPED_TRACE("a colour word without a colour method");
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    writer->OdDbObject::writeDwgFields(filer.get());
    filer->writeInt32(1);
    // The top byte of a colour word is its method, such as 0xC2 in the colours used elsewhere
    // here; 0x12 is none.
    filer->writeInt32(0x12345678);
    filer->rewind();
    OdDbSolidBackgroundPtr solid = rendertest::resident<OdDbSolidBackground>(m_db.get());
    // The lambda drops the returned status, so codeOf can see this error only when it is thrown.
    EXPECT_EQ(dbtest::codeOf([&] { solid->readDwgFields(filer.get()); }), eInvalidInput);
  }
}

// Traits of the view side, counting what they were given.
class SolidTraits : public OdGiSolidBackgroundTraits {
 public:
  // The comma stores the value and counts the call in one statement; the other traits below do the
  // same.
  void setColorSolid(const OdCmRawColor& color) override { m_color = color, ++calls; }
  OdCmRawColor colorSolid() const override { return m_color; }
  int calls = 0;

 private:
  // Deliberately unlike the 0xC2000000 of a new solid background, so traits never written to can
  // be told from traits given that colour.
  OdCmRawColor m_color{0xC1000001u};
};

class GroundTraits : public OdGiGroundPlaneBackgroundTraits {
 public:
  void setColor(int index, const OdCmRawColor& color) override {
    // An index outside 0 to 5 stores nothing but is still counted, so a stray call would show in
    // the total of six the test expects.
    if (index >= 0 && index < 6) m_colors[index] = color;
    ++calls;
  }
  OdCmRawColor color(int index) const override { return m_colors[index]; }
  int calls = 0;

 private:
  OdCmRawColor m_colors[6];
};

// Every setter adds to one shared count, and every field starts at a value that a new image
// background does not have, so a setter left out shows in the field it should have changed.
class ImageTraits : public OdGiImageBackgroundTraits {
 public:
  void setImageFilename(const OdString& name) override { file = name, ++calls; }
  OdString imageFilename() const override { return file; }
  void setFitToScreen(bool on) override { fit = on, ++calls; }
  bool fitToScreen() const override { return fit; }
  void setMaintainAspectRatio(bool on) override { aspect = on, ++calls; }
  bool maintainAspectRatio() const override { return aspect; }
  void setUseTiling(bool on) override { tile = on, ++calls; }
  bool useTiling() const override { return tile; }
  void setXOffset(double value) override { values[0] = value, ++calls; }
  double xOffset() const override { return values[0]; }
  void setYOffset(double value) override { values[1] = value, ++calls; }
  double yOffset() const override { return values[1]; }
  void setXScale(double value) override { values[2] = value, ++calls; }
  double xScale() const override { return values[2]; }
  void setYScale(double value) override { values[3] = value, ++calls; }
  double yScale() const override { return values[3]; }
  OdString file = OdString("unset");
  bool fit = true, aspect = true, tile = true;
  // In order: x offset, y offset, x scale, y scale. The test compares the array as a whole, so the
  // setters must keep these places.
  double values[4] = {-1, -1, -1, -1};
  int calls = 0;
};

class SkyTraits : public OdGiSkyBackgroundTraits {
 public:
  void setSkyParameters(const OdGiSkyParameters& parameters) override { m_sky = parameters, ++calls; }
  OdGiSkyParameters skyParameters() const override { return m_sky; }
  int calls = 0;

 private:
  OdGiSkyParameters m_sky;
};

// Each background fills the traits of its own kind, in full, and no other kind.
TEST_F(BackgroundObjectTest, FillOnlyTheTraitsOfTheirKind) {
  // OdStaticRxObject lets the traits be plain locals that are passed by address.
  OdStaticRxObject<SolidTraits> solid;
  OdStaticRxObject<GroundTraits> ground;
  OdStaticRxObject<ImageTraits> image;
  OdStaticRxObject<SkyTraits> sky;

  OdDbGroundPlaneBackgroundPtr plane = rendertest::resident<OdDbGroundPlaneBackground>(m_db.get());
  OdDbGroundPlaneBackgroundRecord colors = plane->record();
  // Only the first and last colours are set. With the third still at its initial 0xC2000000, a
  // shift by one or a reversed order would show.
  colors.groundPlaneColor1 = OdCmRawColor(0xC2010203u);
  colors.groundPlaneColor6 = OdCmRawColor(0xC2FFFFFFu);
  plane->setRecord(colors);
  EXPECT_EQ(plane->setDrawTraits(&ground), 0u);
  EXPECT_EQ(ground.calls, 6);
  EXPECT_EQ(ground.color(0).rawValue(), 0xC2010203u);
  EXPECT_EQ(ground.color(2).rawValue(), 0xC2000000u);
  EXPECT_EQ(ground.color(5).rawValue(), 0xC2FFFFFFu);
  // Traits of another kind are no error: the result is 0 as before, and nothing is called.
  EXPECT_EQ(plane->setDrawTraits(&image), 0u);
  EXPECT_EQ(image.calls, 0);

  // A new image background hands over its empty name and unit scales.
  EXPECT_EQ(rendertest::resident<OdDbImageBackground>(m_db.get())->setDrawTraits(&image), 0u);
  // Eight calls for eight setters. As the checks below find every field changed from its start,
  // each setter was called exactly once.
  EXPECT_EQ(image.calls, 8);
  EXPECT_TRUE(image.file.isEmpty());
  EXPECT_FALSE(image.fit || image.aspect || image.tile);
  EXPECT_EQ(std::vector<double>(image.values, image.values + 4), (std::vector<double>{0.0, 0.0, 1.0, 1.0}));

  OdDbGradientBackgroundPtr gradient = rendertest::resident<OdDbGradientBackground>(m_db.get());
  // The same solid traits meet a gradient, a solid and a sky background in turn. The count is 0
  // after the first and still 1 at the end, so only the solid one wrote to them.
  EXPECT_EQ(gradient->setDrawTraits(&solid), 0u);
  EXPECT_EQ(solid.calls, 0);
  EXPECT_EQ(solid.colorSolid().rawValue(), 0xC1000001u);
  EXPECT_EQ(rendertest::resident<OdDbSolidBackground>(m_db.get())->setDrawTraits(&solid), 0u);
  EXPECT_EQ(solid.colorSolid().rawValue(), 0xC2000000u);
  EXPECT_EQ(rendertest::resident<OdDbSkyBackground>(m_db.get())->setDrawTraits(&solid), 0u);
  EXPECT_EQ(solid.calls, 1);
}

// A sky background hands over the sky its sun describes; without a sun it leaves the traits alone.
TEST_F(BackgroundObjectTest, SkyComesFromItsSun) {
  OdDbSunPtr sun = rendertest::resident<OdDbSun>(m_db.get());
  OdGiSkyParameters own;
  own.haze = 0.4;
  own.solarDiskSamples = 12;
  own.groundColor = OdCmRawColor(0xC2102030u);
  sun->setSkyParameters(own);
  // The expected sky is read back from the sun rather than taken from own, because the background
  // hands over what the sun reports. The check on haze makes sure the sun took the values, so that
  // a match is not one of defaults.
  OdGiSkyParameters expected;
  sun->skyParameters(expected);
  ASSERT_EQ(expected.haze, 0.4);

  // A valid id of a live object of the wrong class, which must count as having no sun.
  const OdDbObjectId notASun = rendertest::resident<OdDbSolidBackground>(m_db.get())->ownId();
  const struct {
    const char* label;
    OdDbObjectId sunId;
    int calls;
  } cases[] = {{"its sun", sun->ownId(), 1}, {"no sun", OdDbObjectId(), 0}, {"not a sun", notASun, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OdDbSkyBackgroundPtr background = rendertest::resident<OdDbSkyBackground>(m_db.get());
    background->setRecord(OdDbSkyBackgroundRecord{c.sunId});
    OdStaticRxObject<SkyTraits> traits;
    EXPECT_EQ(background->setDrawTraits(&traits), 0u);
    EXPECT_EQ(traits.calls, c.calls);
    // Where no call is expected, the traits must still equal a default sky.
    EXPECT_TRUE(traits.skyParameters() == (c.calls ? expected : OdGiSkyParameters()));
  }
}

// Records the texts of each reported error as "value | validation | fix" and leaves out the name
// of the object. The counts of errors found and fixed stay with the base class; the flag given to
// the constructor says whether the audit fixes.
class CountingAudit : public OdDbAuditInfo {
 public:
  using OdDbAuditInfo::OdDbAuditInfo;
  void reportNamedError(const OdString&, const OdString& value, const OdString& validation,
                        const OdString& fix) override {
    reports.push_back(dbtest::narrow(value) + " | " + dbtest::narrow(validation) + " | " + dbtest::narrow(fix));
  }
  std::vector<std::string> reports;
};

// A sun id that DXF gives for an erased sun is no sun; a live one is kept.
TEST_F(BackgroundObjectTest, DxfDropsAnErasedSun) {
  for (bool erased : {false, true}) {
    SCOPED_TRACE(erased ? "erased" : "live");
    OdDbSunPtr sun = rendertest::resident<OdDbSun>(m_db.get());
    // The sun is erased before the sky is given its id, so the record written names a sun that is
    // already gone.
    if (erased) sun->setErasedState(true);
    OdDbSkyBackgroundPtr sky = rendertest::resident<OdDbSkyBackground>(m_db.get());
    sky->setRecord(OdDbSkyBackgroundRecord{sun->ownId()});
    OdDbSkyBackgroundPtr back = rendertest::resident<OdDbSkyBackground>(m_db.get());
    ASSERT_EQ(rendertest::dxfRoundTrip(sky.get(), back.get(), OdDb::kDwgVersionR2013), eOk);
    // The round trip stays within one drawing, so a live sun comes back under the very same id.
    EXPECT_EQ(back->record().sunId, erased ? OdDbObjectId() : sun->ownId());
  }
}

// A sky background without a sun is reported by the audit, and erased when it fixes.
TEST_F(BackgroundObjectTest, AuditRemovesASkyWithoutSun) {
  for (bool fixing : {true, false}) {
    SCOPED_TRACE(fixing ? "fixing" : "reporting");
    OdDbSkyBackgroundPtr sky = rendertest::resident<OdDbSkyBackground>(m_db.get());
    CountingAudit audit(fixing);
    sky->auditObject(&audit);
    // The text says "Removed" in both rounds, even when the audit only reports. Whether anything
    // was done shows in the fixed total and in the erased state of the sky.
    EXPECT_EQ(audit.reports, (std::vector<std::string>{"Object Id | Invalid | Removed"}));
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 1 : 0);
    EXPECT_EQ(sky->ownId().isErasedOrMissing(), fixing);
  }
  // A sun id is enough, whatever it names.
  OdDbSkyBackgroundPtr sky = rendertest::resident<OdDbSkyBackground>(m_db.get());
  // The id of a solid background passes here, although such a sky hands nothing to its traits when
  // drawn.
  sky->setRecord(OdDbSkyBackgroundRecord{rendertest::resident<OdDbSolidBackground>(m_db.get())->ownId()});
  CountingAudit audit(true);
  sky->auditObject(&audit);
  EXPECT_TRUE(audit.reports.empty());
  EXPECT_FALSE(sky->ownId().isErasedOrMissing());
}

// The audit of the whole drawing reaches the backgrounds of its dictionary.
TEST_F(BackgroundObjectTest, DrawingAuditRemovesASkyWithoutSun) {
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbDictionaryPtr backgrounds = OdDbDictionary::createObject();
  named->putEntry(OdString("ACAD_BACKGROUND"), backgrounds.get());
  OdDbSunPtr sun = OdDbSun::newInstance();
  // The sun must be in the drawing before its id is given to the sky below.
  named->putEntry(OdString("TEST_SUN"), sun.get());
  OdDbSkyBackgroundPtr lit = OdDbSkyBackground::newInstance();
  lit->setRecord(OdDbSkyBackgroundRecord{sun->ownId()});
  const OdDbObjectId litId = backgrounds->putEntry(OdString("Lit"), lit.get());
  // This sky never gets a sun id, so it is the one the audit must erase.
  const OdDbObjectId darkId = backgrounds->putEntry(OdString("Dark"), OdDbSkyBackground::newInstance().get());
  // All pointers are let go before the audit, which has to open these objects by itself and erase
  // one of them. Only the two ids are kept, to ask about the objects afterwards.
  sun = nullptr, lit = nullptr, backgrounds = nullptr, named = nullptr;

  CountingAudit audit(true);
  m_db->auditObject(&audit);
  // Searched for rather than compared as a whole, since an audit of the full drawing may report
  // other things too.
  EXPECT_NE(std::find(audit.reports.begin(), audit.reports.end(), "Object Id | Invalid | Removed"),
            audit.reports.end());
  EXPECT_TRUE(darkId.isErasedOrMissing());
  EXPECT_FALSE(litId.isErasedOrMissing());
}

// The backgrounds of a drawing, written to the files of each version that knows them and read back.
TEST_F(BackgroundObjectTest, SurviveTheDrawingFiles) {
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbDictionaryPtr backgrounds = OdDbDictionary::createObject();
  named->putEntry(OdString("ACAD_BACKGROUND"), backgrounds.get());
  OdDbDictionaryPtr suns = OdDbDictionary::createObject();
  named->putEntry(OdString("TEST_SUNS"), suns.get());
  OdDbSunPtr sun = OdDbSun::newInstance();
  suns->putEntry(OdString("Sun"), sun.get());

  OdDbSolidBackgroundPtr solid = OdDbSolidBackground::newInstance();
  solid->setRecord(OdDbSolidBackgroundRecord{OdCmRawColor(0xC2FF0000u)});
  backgrounds->putEntry(OdString("Solid"), solid.get());
  OdDbGradientBackgroundPtr gradient = OdDbGradientBackground::newInstance();
  // Three colours, then three numbers, the last being the rotation. All six differ, and each
  // colour uses another byte, so a swap of fields would not go unnoticed.
  gradient->setRecord(OdDbGradientBackgroundRecord{OdCmRawColor(0xC2000010u), OdCmRawColor(0xC2001000u),
                                                   OdCmRawColor(0xC2100000u), 0.25, 0.5, 0.75});
  backgrounds->putEntry(OdString("Gradient"), gradient.get());
  OdDbImageBackgroundPtr image = OdDbImageBackground::newInstance();
  OdDbImageBackgroundRecord picture;
  picture.imageFileName = OdString("clouds.jpg");
  picture.maintainAspectRatio = true;
  picture.xScale = 2.0;
  image->setRecord(picture);
  backgrounds->putEntry(OdString("Image"), image.get());
  OdDbGroundPlaneBackgroundPtr ground = OdDbGroundPlaneBackground::newInstance();
  OdDbGroundPlaneBackgroundRecord plane;
  // The other four colours stay as they were created; the second and the last are the ones checked
  // after loading.
  plane.groundPlaneColor2 = OdCmRawColor(0xC2223344u);
  plane.groundPlaneColor6 = OdCmRawColor(0xC2AABBCCu);
  ground->setRecord(plane);
  backgrounds->putEntry(OdString("Ground"), ground.get());
  OdDbSkyBackgroundPtr sky = OdDbSkyBackground::newInstance();
  sky->setRecord(OdDbSkyBackgroundRecord{sun->ownId()});
  backgrounds->putEntry(OdString("Sky"), sky.get());
  // The handle is kept because ids belong to one database, while a handle is written to the file
  // and names the same object in the loaded drawing.
  const OdObjectHandle sunHandle = sun->ownId().handleValue();
  // Everything the test holds open is let go before the drawing is saved.
  sun = nullptr, solid = nullptr, gradient = nullptr, image = nullptr, ground = nullptr, sky = nullptr;
  backgrounds = nullptr, suns = nullptr, named = nullptr;

  // A DXF file older than the sun's own version holds no sun (the save drops it from the drawing
  // too, so those come last); the sky background then names none. R12 DXF holds no objects at all.
  const struct {
    int kind;
    int version;
    // Whether the sky still names its sun after loading.
    bool sunKept;
    // Whether the dictionary of backgrounds is in the file at all; when false, the remaining
    // checks are skipped.
    bool objectsKept;
  } files[] = {{0, OdDb::kDwgVersionR14, true, true},    {0, OdDb::kDwgVersionR2000, true, true},
               {0, OdDb::kDwgVersionR2004, true, true},  {0, OdDb::kDwgVersionR2007, true, true},
               {0, OdDb::kDwgVersionR2013, true, true},  {1, OdDb::kDwgVersionR2007, true, true},
               {1, OdDb::kDwgVersionR2013, true, true},  {2, OdDb::kDwgVersionR2010, true, true},
               {1, OdDb::kDwgVersionR2000, false, true}, {1, OdDb::kDwgVersionR12, false, false}};
  for (const auto& f : files) {
    SCOPED_TRACE(testing::Message() << "kind " << f.kind << " version " << f.version);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), f.kind, f.version);
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
    OdDbDictionaryPtr root = OdDbDictionaryPtr::cast(loaded->idOfNamedObjectsDictionary().fetchObjectOrThrow().get());
    // Uses fetchObject, not the throwing form, because a missing dictionary is an expected result
    // here and must come out as null.
    OdDbDictionaryPtr read = OdDbDictionaryPtr::cast(root->entryId(OdString("ACAD_BACKGROUND")).fetchObject().get());
    if (!f.objectsKept) {
      EXPECT_TRUE(read.isNull());
      continue;
    }
    ASSERT_FALSE(read.isNull());
    auto entry = [&](const char* name) { return read->entryId(OdString(name)).fetchObject(); };

    OdDbSolidBackgroundPtr s = OdDbSolidBackgroundPtr::cast(entry("Solid").get());
    // The cast gives null both for a missing entry and for an object of another class, so this
    // also catches a background that came back as something else.
    ASSERT_FALSE(s.isNull());
    EXPECT_EQ(s->record().solidColor.rawValue(), 0xC2FF0000u);
    OdDbGradientBackgroundPtr g = OdDbGradientBackgroundPtr::cast(entry("Gradient").get());
    ASSERT_FALSE(g.isNull());
    EXPECT_EQ(g->record().gradientColor3.rawValue(), 0xC2100000u);
    EXPECT_EQ(g->record().rotation, 0.75);
    OdDbImageBackgroundPtr i = OdDbImageBackgroundPtr::cast(entry("Image").get());
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(dbtest::narrow(i->record().imageFileName), "clouds.jpg");
    EXPECT_TRUE(i->record().maintainAspectRatio);
    EXPECT_EQ(i->record().xScale, 2.0);
    // DXF gives the ground plane the gradient's record name; its own marker tells them apart.
    OdDbGroundPlaneBackgroundPtr p = OdDbGroundPlaneBackgroundPtr::cast(entry("Ground").get());
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->record().groundPlaneColor2.rawValue(), 0xC2223344u);
    EXPECT_EQ(p->record().groundPlaneColor6.rawValue(), 0xC2AABBCCu);
    // The owner must be the dictionary of the loaded drawing, so the link was set up again on
    // loading.
    EXPECT_EQ(p->recordedOwnerId(), read->ownId());
    OdDbSkyBackgroundPtr k = OdDbSkyBackgroundPtr::cast(entry("Sky").get());
    ASSERT_FALSE(k.isNull());
    if (f.sunKept) {
      // An equal handle alone could name nothing, so the next check opens the object and makes
      // sure it is a sun.
      EXPECT_EQ(k->record().sunId.handleValue(), sunHandle);
      EXPECT_FALSE(OdDbSunPtr::cast(k->record().sunId.fetchObject().get()).isNull());
    } else {
      EXPECT_TRUE(k->record().sunId.isNull());
    }
  }
}

// A ground plane record out of order in a DXF file is left out, as any background record would be,
// and the rest of the drawing loads.
TEST_F(BackgroundObjectTest, AGroundPlaneOutOfOrderIsLeftOut) {
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbDictionaryPtr backgrounds = OdDbDictionary::createObject();
  named->putEntry(OdString("ACAD_BACKGROUND"), backgrounds.get());
  backgrounds->putEntry(OdString("Ground"), OdDbGroundPlaneBackground::newInstance().get());
  backgrounds->putEntry(OdString("Solid"), OdDbSolidBackground::newInstance().get());
  backgrounds = nullptr, named = nullptr;
  // Kind 1 is DXF as text, which is what lets the bytes be searched and patched below.
  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2013);
  const std::size_t marker = bytes.find("AcDbGroundPlaneBackground");
  ASSERT_NE(marker, std::string::npos);
  // Searched from the marker on, because group 91 may well occur earlier in the file.
  const std::size_t second = bytes.find(" 91", marker);
  ASSERT_NE(second, std::string::npos);
  // Group codes are padded to three characters, so " 62" takes the place of " 91" without moving
  // any other byte. The value on the next line stays; only its group is now out of order.
  bytes.replace(second, 3, " 62");
  OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
  OdDbDictionaryPtr root = OdDbDictionaryPtr::cast(loaded->idOfNamedObjectsDictionary().fetchObjectOrThrow().get());
  OdDbDictionaryPtr read = OdDbDictionaryPtr::cast(root->entryId(OdString("ACAD_BACKGROUND")).fetchObject().get());
  ASSERT_FALSE(read.isNull());
  // The dictionary itself loads, but its entry for the spoiled record leads to no object, while
  // the solid background beside it is intact.
  EXPECT_TRUE(read->entryId(OdString("Ground")).fetchObject().isNull());
  EXPECT_FALSE(OdDbSolidBackgroundPtr::cast(read->entryId(OdString("Solid")).fetchObject().get()).isNull());
}

}  // namespace render_background_object_test
