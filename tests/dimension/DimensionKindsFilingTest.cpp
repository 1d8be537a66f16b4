// The nine dimension kinds: their classes, the order of their own DWG and DXF fields, what a bag
// filer lists, and the records read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_kinds_filing_test {

namespace {

using Types = std::vector<std::string>;
using Codes = std::vector<int>;

// Drives the filing tests of nine dimension kinds from one table that gives, for each, a maker and
// the DWG types, DXF codes and bag codes it should write. A test makes a dimension, adds it to
// model space, writes it to a recording filer and compares the part of the log that belongs to the
// kind. The DWG and DXF tests then rewind the filer, read it into a blank dimension of the same
// class and write that again, so that a value lost on the way shows as a difference between two
// dumps. Further tests cover the registered classes and groups that a kind must ignore.
OdGePoint3d P(double x, double y, double z) { return OdGePoint3d(x, y, z); }

// One kind: how to make a dimension of it with every own value set apart from the others, and
// what it files after the base's part.
struct Kind {
  // Looks the class up in the class dictionary when a blank is made, and names the kind in failure
  // messages.
  const char* className;
  // Returns a new dimension at each call that belongs to no drawing yet; resident() adds it.
  std::function<OdDbDimensionPtr()> make;
  // Compared with the low four bits of group 70 in the base's section.
  int typeCode;
  // Type names of the log entries that follow the base's own DWG fields, in order and up to the
  // end of the log.
  Types dwg;
  // The subclass marker after which the DXF and bag codes are counted. The rotated kind names the
  // aligned marker, because its section starts as an aligned one.
  const OdChar* marker;
  // Every group code from the marker to the end of the log, later subclass markers included, so
  // one extra group at the end fails the comparison.
  Codes dxf;
  // The same stretch as written to a bag filer, which for most kinds holds more groups than a
  // file.
  Codes bag;
};

// The table is built once, at the first call, and shared by the tests. The last test takes the
// aligned kind from index 0 and the large radial kind from index 7, so a row added in front of
// either must move those numbers too.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"AcDbAlignedDimension",
       [] {
         auto d = OdDbAlignedDimension::createObject();
         d->assignFirstExtensionPoint(P(1, 2, 0));
         d->assignSecondExtensionPoint(P(3, 4, 0));
         d->assignDimensionLinePoint(P(5, 6, 0));
         // No code after the marker carries this angle, yet the last test reads 0.25 back from
         // DXF: it travels ahead of the kind's marker.
         d->assignObliqueAngle(0.25);
         return OdDbDimensionPtr(d.get());
       },
       1,
       {"wrPoint3d", "wrPoint3d", "wrPoint3d", "wrDouble"},
       OD_T("AcDbAlignedDimension"),
       {13, 14},
       {13, 14, 15, 16, 40, 50}},
      {"AcDbRotatedDimension",
       [] {
         auto d = OdDbRotatedDimension::createObject();
         d->assignFirstExtensionPoint(P(1, 2, 0));
         d->assignSecondExtensionPoint(P(3, 4, 0));
         d->assignDimensionLinePoint(P(5, 6, 0));
         // Adds one double to the aligned kind's DWG fields and group 50 to its DXF groups. The
         // 100 after it is a second subclass marker, which the code list counts like any other
         // group.
         d->assignRotationAngle(0.5);
         return OdDbDimensionPtr(d.get());
       },
       0,
       {"wrPoint3d", "wrPoint3d", "wrPoint3d", "wrDouble", "wrDouble"},
       OD_T("AcDbAlignedDimension"),
       {13, 14, 50, 100},
       {13, 14, 15, 16, 40, 50, 100}},
      {"AcDb3PointAngularDimension",
       [] {
         // Four points are set but three codes follow the marker, so one point is filed earlier in
         // the DXF record.
         auto d = OdDb3PointAngularDimension::createObject();
         d->assignDimensionArcPoint(P(1, 2, 0));
         d->assignFirstExtensionPoint(P(3, 4, 0));
         d->assignSecondExtensionPoint(P(5, 6, 0));
         d->assignCenterPoint(P(7, 8, 0));
         return OdDbDimensionPtr(d.get());
       },
       5,
       {"wrPoint3d", "wrPoint3d", "wrPoint3d", "wrPoint3d"},
       OD_T("AcDb3PointAngularDimension"),
       {13, 14, 15},
       {13, 14, 15, 16, 40, 50}},
      {"AcDb2LineAngularDimension",
       [] {
         // Of the five points the first in DWG is written as a 2D point, so its z does not travel;
         // the z values here are all 0.
         auto d = OdDb2LineAngularDimension::createObject();
         d->assignDimensionArcPoint(P(1, 2, 0));
         d->assignFirstLineStart(P(3, 4, 0));
         d->assignFirstLineEnd(P(5, 6, 0));
         d->assignSecondLineStart(P(7, 8, 0));
         d->assignSecondLineEnd(P(9, 10, 0));
         return OdDbDimensionPtr(d.get());
       },
       2,
       {"wrPoint2d", "wrPoint3d", "wrPoint3d", "wrPoint3d", "wrPoint3d"},
       OD_T("AcDb2LineAngularDimension"),
       {13, 14, 15, 16},
       {13, 14, 15, 16, 40, 50}},
      {"AcDbArcDimension",
       [] {
         // The one row whose file and bag codes are the same. The order counts as well: the
         // parameters 40 and 41 stand between the two flags 70 and 71.
         auto d = OdDbArcDimension::createObject();
         d->assignDimensionArcPoint(P(1, 2, 0));
         d->assignFirstExtensionPoint(P(3, 4, 0));
         d->assignSecondExtensionPoint(P(5, 6, 0));
         d->assignArcCenter(P(7, 8, 0));
         d->assignPartialArc(true);
         d->assignArcStartParameter(0.5);
         d->assignArcEndParameter(1.5);
         d->assignLeaderFlag(true);
         d->assignFirstLeaderPoint(P(9, 10, 0));
         d->assignSecondLeaderPoint(P(11, 12, 0));
         return OdDbDimensionPtr(d.get());
       },
       8,
       {"wrPoint3d", "wrPoint3d", "wrPoint3d", "wrPoint3d", "wrBool", "wrDouble", "wrDouble", "wrBool", "wrPoint3d",
        "wrPoint3d"},
       OD_T("AcDbArcDimension"),
       {13, 14, 15, 70, 40, 41, 71, 16, 17},
       {13, 14, 15, 70, 40, 41, 71, 16, 17}},
      {"AcDbRadialDimension",
       [] {
         auto d = OdDbRadialDimension::createObject();
         d->assignCenterPoint(P(1, 2, 0));
         d->assignChordPoint(P(3, 4, 0));
         d->assignLeaderLength(2.5);
         return OdDbDimensionPtr(d.get());
       },
       4,
       {"wrPoint3d", "wrPoint3d", "wrDouble"},
       OD_T("AcDbRadialDimension"),
       {15, 40},
       {13, 14, 15, 16, 40, 50}},
      {"AcDbDiametricDimension",
       [] {
         // The bag list ends with 50 and 40, where the radial kind ends with 40 and 50. The lists
         // are compared in order, so the two rows cannot share one.
         auto d = OdDbDiametricDimension::createObject();
         d->assignFarChordPoint(P(1, 2, 0));
         d->assignChordPoint(P(3, 4, 0));
         d->assignLeaderLength(2.5);
         return OdDbDimensionPtr(d.get());
       },
       3,
       {"wrPoint3d", "wrPoint3d", "wrDouble"},
       OD_T("AcDbDiametricDimension"),
       {15, 40},
       {13, 14, 15, 16, 50, 40}},
      {"AcDbRadialDimensionLarge",
       [] {
         // No leader length is set, though a double still stands between the points in DWG and
         // group 40 closes the DXF section. Group 16 appears for a bag filer but not for a file.
         auto d = OdDbRadialDimensionLarge::createObject();
         d->assignCenterPoint(P(1, 2, 0));
         d->assignChordPoint(P(3, 4, 0));
         d->assignOverrideCenter(P(5, 6, 0));
         d->assignJogPoint(P(7, 8, 0));
         return OdDbDimensionPtr(d.get());
       },
       9,
       {"wrPoint3d", "wrPoint3d", "wrDouble", "wrPoint3d", "wrPoint3d"},
       OD_T("AcDbRadialDimensionLarge"),
       {13, 14, 15, 40},
       {13, 14, 15, 16, 40}},
      {"AcDbOrdinateDimension",
       [] {
         auto d = OdDbOrdinateDimension::createObject();
         d->assignOriginPoint(P(1, 2, 0));
         d->assignFeaturePoint(P(3, 4, 0));
         d->assignLeaderEndPoint(P(5, 6, 0));
         // In DWG the axis choice is the closing wrUInt8; in DXF no group after the marker holds
         // it.
         d->switchToXAxis();
         return OdDbDimensionPtr(d.get());
       },
       6,
       {"wrPoint3d", "wrPoint3d", "wrPoint3d", "wrUInt8"},
       OD_T("AcDbOrdinateDimension"),
       {13, 14},
       {13, 14, 15, 16, 40, 50}},
  };
  return table;
}

// A DXF dump without its first line, the handle, which differs from object to object.
std::string withoutHandle(const std::string& dump) { return dump.substr(dump.find('\n') + 1); }

// An index at or past the end of the log gives an empty list. No row of the table expects one, so
// a missing kind part fails the comparison.
Types typesFrom(const OdDbFilerLog& log, std::size_t first) {
  Types types;
  for (std::size_t i = first; i < log.size(); ++i) types.push_back(OdDbFilerLog::typeName(log.entries()[i].type));
  return types;
}

// Given the log's size, which afterMarker returns for a marker it cannot find, this too yields an
// empty list and so a failed comparison.
Codes codesFrom(const OdDbFilerLog& log, std::size_t first) {
  Codes codes;
  for (std::size_t i = first; i < log.size(); ++i) codes.push_back(log.entries()[i].groupCode);
  return codes;
}

// The index after the first subclass marker of that name, or the log's size.
std::size_t afterMarker(const OdDbFilerLog& log, const OdChar* marker) {
  // The first match counts: a rotated record holds a further marker after the aligned one, and
  // that must stay within the codes returned.
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log.entries()[i].groupCode == 100 && log.entries()[i].text == OdString(marker)) return i + 1;
  return log.size();
}

// The value of the first group of that code at or after the index.
const OdDbFilerLog::Entry* groupFrom(const OdDbFilerLog& log, std::size_t first, int code) {
  // The pointer leads into the log's own entries, so it must not be kept while more groups are
  // written to that log.
  for (std::size_t i = first; i < log.size(); ++i)
    if (log.entries()[i].groupCode == code) return &log.entries()[i];
  return nullptr;
}

class DimensionKindsFiling : public NewDatabaseFixture {
 protected:
  // Makes the kind's dimension with its own values set and adds it to model space, as the source
  // of a record.
  OdDbDimensionPtr resident(const Kind& kind) {
    OdDbDimensionPtr dimension = kind.make();
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  // Creates the receiving dimension through the class dictionary instead of the maker, so it
  // carries none of the table's values and what it writes later has to come from the record.
  OdDbDimensionPtr blank(const Kind& kind) {
    OdRxClass* cls = classNamed(kind.className);
    // The created object is held by a temporary until the end of this statement, by which time the
    // smart pointer shares it.
    OdDbDimensionPtr dimension(OdDbDimension::cast(cls->createInstance().get()));
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  static OdRxClass* classNamed(const char* name) {
    OdRxObjectPtr entry = classDictionary()->itemByKey(OdString(name));
    // The class dictionary keeps its classes.
    return static_cast<OdRxClass*>(entry.heldObject());
  }
  // Serves both recording filers, which take the same kind and version, and ties the new one to
  // the test's drawing before anything is written or read.
  template <class Filer>
  OdSmartPtr<Filer> filer(OdDbFiler::FilerKind kind, OdDb::DwgVersion version = OdDb::kDwgVersionCurrent) {
    OdSmartPtr<Filer> f = Filer::createObject(kind, version);
    f->setDatabase(m_db.get());
    return f;
  }
};

TEST_F(DimensionKindsFiling, ClassesAreRegisteredUnderTheirNamesWithTheDimensionBase) {
  struct Row {
    const char* name;
    const char* dxfName;
  };
  for (const Row row : {Row{"AcDbOrdinateDimension", "DIMENSION"}, Row{"AcDbRotatedDimension", "DIMENSION"},
                        Row{"AcDbAlignedDimension", "DIMENSION"}, Row{"AcDb3PointAngularDimension", "DIMENSION"},
                        Row{"AcDb2LineAngularDimension", "DIMENSION"}, Row{"AcDbRadialDimension", "DIMENSION"},
                        Row{"AcDbDiametricDimension", "DIMENSION"}, Row{"AcDbArcDimension", "ARC_DIMENSION"},
                        Row{"AcDbRadialDimensionLarge", "LARGE_RADIAL_DIMENSION"}}) {
    SCOPED_TRACE(row.name);
    OdRxClass* cls = classNamed(row.name);
    ASSERT_NE(cls, nullptr);
    // All nine stand directly under the dimension class; the rotated kind is not derived from the
    // aligned one, although it shares its DXF marker.
    EXPECT_EQ(cls->parentClass(), OdDbDimension::desc());
    EXPECT_EQ(cls->dxfName(), OdString(row.dxfName));
    OdRxObjectPtr made = cls->createInstance();
    ASSERT_FALSE(made.isNull());
    EXPECT_NE(OdDbDimension::cast(made.get()), nullptr);
  }
  // The two newer kinds are classes of a later drawing version.
  for (OdRxClass* cls : {OdDbArcDimension::desc(), OdDbRadialDimensionLarge::desc()}) {
    EXPECT_EQ(cls->applicationName(), OdString("ObjectDBX Classes"));
    EXPECT_EQ(cls->proxyFlags(), 1025u);
  }
  // The class is already registered, as the lookup above has shown, so registering it a second
  // time must throw.
  EXPECT_THROW(OdDbArcDimension::rxInit(), OdError);
}

TEST_F(DimensionKindsFiling, DwgFieldsFollowTheBaseInTheKindsOrderAndReadBack) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.className);
    OdDbDimensionPtr dimension = resident(kind);
    auto out = filer<OdDbRecordingDwgFiler>(OdDbFiler::kFileFiler);
    dimension->writeDwgFields(out.get());
    auto base = filer<OdDbRecordingDwgFiler>(OdDbFiler::kFileFiler);
    // The qualified call bypasses the virtual one and writes the base's part alone. The size of
    // that log is the index where the kind's fields begin in the full one: with 30 base entries,
    // entry 30 is the first of the kind. This holds as long as the base part comes first and has
    // the same length in both.
    dimension->OdDbDimension::writeDwgFields(base.get());
    EXPECT_EQ(typesFrom(out->log(), base->log().size()), kind.dwg);

    OdDbDimensionPtr back = blank(kind);
    out->rewind();
    ASSERT_EQ(back->readDwgFields(out.get()), eOk);
    // A reader that stops early would leave entries behind and still return eOk; this catches it.
    EXPECT_TRUE(out->atEnd());
    auto again = filer<OdDbRecordingDwgFiler>(OdDbFiler::kFileFiler);
    back->writeDwgFields(again.get());
    // The dumps are compared whole, without cutting a first line as the DXF test does for the
    // handle.
    EXPECT_EQ(again->dump(), out->dump());
  }
}

TEST_F(DimensionKindsFiling, DxfGroupsCarryTheTypeCodeAndTheKindsSectionAndReadBack) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.className);
    OdDbDimensionPtr dimension = resident(kind);
    auto out = filer<OdDbRecordingDxfFiler>(OdDbFiler::kFileFiler);
    dimension->writeDxfFields(out.get());
    // The search for group 70 starts behind the base's marker, so that a 70 in an earlier section
    // cannot be taken for the type.
    const std::size_t base = afterMarker(out->log(), OD_T("AcDbDimension"));
    const OdDbFilerLog::Entry* flags = groupFrom(out->log(), base, 70);
    ASSERT_NE(flags, nullptr);
    // The mask drops the higher flag bits that share the group. An ordinate value of 102, which is
    // 64 + 32 + 6, gives 6.
    EXPECT_EQ(flags->integer & 0x0F, kind.typeCode);
    EXPECT_EQ(codesFrom(out->log(), afterMarker(out->log(), kind.marker)), kind.dxf);

    OdDbDimensionPtr back = blank(kind);
    out->rewind();
    ASSERT_EQ(back->readDxfFields(out.get()), eOk);
    auto again = filer<OdDbRecordingDxfFiler>(OdDbFiler::kFileFiler);
    back->writeDxfFields(again.get());
    EXPECT_EQ(withoutHandle(again->dump()), withoutHandle(out->dump()));
  }
}

TEST_F(DimensionKindsFiling, BagFilerListsEveryGroupOfTheKind) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.className);
    OdDbDimensionPtr dimension = resident(kind);
    auto bag = filer<OdDbRecordingDxfFiler>(OdDbFiler::kBagFiler);
    dimension->writeDxfFields(bag.get());
    // The aligned kind, for example, lists 13, 14, 15, 16, 40 and 50 here, against 13 and 14 in a
    // file. Bag records are not read back in these tests.
    EXPECT_EQ(codesFrom(bag->log(), afterMarker(bag->log(), kind.marker)), kind.bag);
  }
}

// An aligned record with a rotation appended to its section: the rotated kind takes the angle, the
// aligned kind drops it. Groups 16 and 40 appended to a large radial section change nothing.
TEST_F(DimensionKindsFiling, GroupsWithoutMeaningInAKindsSectionAreDropped) {
  const Kind& aligned = kinds()[0];
  auto out = filer<OdDbRecordingDxfFiler>(OdDbFiler::kFileFiler);
  resident(aligned)->writeDxfFields(out.get());
  // The aligned section is the last in the log, so a group appended now falls into it. The angle
  // 0.7 differs from the oblique angle 0.25, so taking one for the other would show.
  out->writeAngle(50, 0.7);

  OdDbDimensionPtr asAligned = blank(aligned);
  out->rewind();
  ASSERT_EQ(asAligned->readDxfFields(out.get()), eOk);
  EXPECT_DOUBLE_EQ(asAligned->fetchObliqueAngle(), 0.25);
  EXPECT_EQ(static_cast<OdDbAlignedDimension*>(asAligned.get())->fetchSecondExtensionPoint(), P(3, 4, 0));

  OdDbRotatedDimensionPtr asRotated = OdDbRotatedDimension::createObject();
  m_db->addObjectToDatabase(asRotated.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  // The same record is read a second time, now by another kind, so the filer has to go back to its
  // start.
  out->rewind();
  ASSERT_EQ(asRotated->readDxfFields(out.get()), eOk);
  EXPECT_DOUBLE_EQ(asRotated->fetchRotationAngle(), 0.7);

  const Kind& large = kinds()[7];
  auto record = filer<OdDbRecordingDxfFiler>(OdDbFiler::kFileFiler);
  resident(large)->writeDxfFields(record.get());
  // Taken before the two groups are appended, since the dump of the log would contain them
  // afterwards.
  const std::string written = withoutHandle(record->dump());
  record->writePoint3d(16, P(9, 9, 9));
  // The section already has a group 40, so this is a second one; its 12.0 must not replace the
  // first value when the dimension is written again.
  record->writeDouble(40, 12.0);
  OdDbDimensionPtr back = blank(large);
  record->rewind();
  ASSERT_EQ(back->readDxfFields(record.get()), eOk);
  EXPECT_EQ(static_cast<OdDbRadialDimensionLarge*>(back.get())->fetchCenterPoint(), P(1, 2, 0));
  auto again = filer<OdDbRecordingDxfFiler>(OdDbFiler::kFileFiler);
  back->writeDxfFields(again.get());
  // Comparing with the text from before the additions shows that neither group left a trace in the
  // dimension.
  EXPECT_EQ(withoutHandle(again->dump()), written);
}

}  // namespace

}  // namespace entities_dimension_kinds_filing_test
