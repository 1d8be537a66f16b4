// Records of the actions, the parameters, their grips and the other stored nodes and objects:
// every class reads back what it writes through DWG and DXF, file filers leave out the run-time
// values that copy filers carry, and damaged records are refused without reading past their data.

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <utility>

#include "database/filers/OdDbRecordingFiler.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"

namespace dynblocks_action_record_test {

using dyntest::idsOf;
using dyntest::indices;
using dyntest::make;
using Dxf = OdSmartPtr<OdDbRecordingDxfFiler>;
using Dwg = OdSmartPtr<OdDbRecordingDwgFiler>;

// Checks stored records by writing an object into an in-memory recording filer, rewinding it and
// reading the result into a fresh object of the same class. Most comparisons go through the
// filer's text dump, so two objects count as equal when they write the same record, without any
// field-by-field getters. The damage tests put a rewriting step between writing and reading,
// copying the record group by group and changing one place. The last test looks for single dump
// lines instead, where a form is narrower than the value or leaves it out. The inherited fixture
// supplies the database objects the records point to, through addLine and m_definitionId.
class ActionRecordTest : public dyntest::DynamicReferenceFixture {};

// Gives tests direct access to fields set here without a public setter. The cast is unchecked, so
// the caller must name the object's own implementation class or one of its bases; a wrong name
// compiles and then writes through a pointer of the wrong type.
template <class TImpl, class T>
TImpl* implOf(const OdSmartPtr<T>& object) {
  return static_cast<TImpl*>(OdDbObjectImpl::getImpl(object.get()));
}

// A table of two columns and three rows whose first column lacks its last cell. Its values carry
// the codes of the groups that hold them in DXF, as values read from DXF do.
OdSmartPtr<OdDbBlockPropertiesTable> twoByThreeTable(const OdDbObjectId& a, const OdDbObjectId& b) {
  auto table = make<OdDbBlockPropertiesTable>();
  OdDbBlockPropertiesTableColumn width;
  width.referencedId = a;
  width.firstText = OdString(OD_T("Width"));
  width.firstValue = OdResBuf::newWithDouble(140, 2.5);
  width.flags[3] = true;
  // The second column starts as a copy of the first, so it also has the first text, the first
  // value and the flag; only its id and its second value differ. Copying has to come after those
  // fields are set.
  OdDbBlockPropertiesTableColumn label = width;
  label.referencedId = b;
  label.secondValue = OdResBuf::newWithInt16(170, 3);
  table->columns() = {width, label};
  // The row count is set before the cells are filled because the loop below indexes three cells in
  // each column and does not add any itself.
  table->setRowCount(3);
  for (int r = 0; r < 3; ++r) {
    table->columns()[0].cells[static_cast<std::size_t>(r)] = OdResBuf::newWithDouble(140, 10.0 * r);
    table->columns()[1].cells[static_cast<std::size_t>(r)] = OdResBuf::newWithString(300, OdString(OD_T("row")));
  }
  // Cells 0 and 10 remain in the first column and the cell holding 20 goes, while the second
  // column keeps three. The row count was set to 3 before this, so the record has to cope with a
  // column shorter than its table.
  table->columns()[0].cells.resize(2);
  return table;
}

// The kind matters to the text: a copy filer's dump may hold run-time values that a file filer's
// dump lacks, so only dumps made with the same kind can be compared.
std::string dwgOf(const OdDbObject* object, OdDbFiler::FilerKind kind) {
  Dwg filer = OdDbRecordingDwgFiler::createObject(kind);
  object->writeDwgFields(filer.get());
  return filer->dump();
}
std::string dxfOf(const OdDbObject* object) {
  Dxf filer = OdDbRecordingDxfFiler::createObject();
  object->writeDxfFields(filer.get());
  return filer->dump();
}

// A field is only really tested when its case gives it a value that a new object does not have: if
// the reader skipped a field left at its default, the copy would still write the same record. A
// new stored field therefore needs a distinctive value in its class's case.
TEST_F(ActionRecordTest, EveryClassReadsBackWhatItWrites) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0));
  // Each object is built by a function and not in the table itself, so it is made inside the loop
  // under its own trace name. The lambdas capture a and b by reference, which holds because they
  // run before the test body ends.
  struct Case {
    const char* what;
    std::function<OdDbObjectPtr()> make;
  };
  const Case cases[] = {
      {"move",
       [&] {
         auto move = make<OdDbBlockMoveAction>();
         move->setSelectionSet(idsOf({a, b}));
         move->connectTo(OdString(OD_T("DeltaX")), 4, OdString(OD_T("EndXDelta")));
         move->setDistanceMultiplier(2);
         move->setAngleOffset(0.5);
         move->setDisplayLocation(OdGePoint3d(3, 4, 0));
         return OdDbObjectPtr(move);
       }},
      {"stretch",
       [&] {
         auto stretch = make<OdDbBlockStretchAction>();
         stretch->setSelectionSet(idsOf({a}));
         stretch->addStretchEntity(a, indices({0, 1}));
         // The two entities and the node below get index lists of different lengths, two, one and
         // one, so a reader that took a list's length from its neighbour would fall out of step
         // with the record.
         stretch->addStretchEntity(b, indices({1}));
         stretch->addStretchNode(7, indices({1}));
         stretch->connectTo(OdString(OD_T("DeltaY")), 3, OdString(OD_T("EndYDelta")));
         return OdDbObjectPtr(stretch);
       }},
      {"scale",
       [&] {
         auto scale = make<OdDbBlockScaleAction>();
         scale->setBasePoint(OdGePoint3d(1, 2, 0));
         scale->connectTo(OdString(OD_T("Scale")), 2, OdString(OD_T("Scale")));
         return OdDbObjectPtr(scale);
       }},
      {"rotate with a dependent base point",
       [&] {
         auto rotate = make<OdDbBlockRotateAction>();
         rotate->setDependent(true, OdGePoint3d(1, 1, 0));
         // Two connections with different node ids and names are set, 5 and 6, so reading them in
         // swapped order would change the dump.
         rotate->connectTo(OdString(OD_T("BaseX")), 5, OdString(OD_T("UpdatedX")));
         rotate->connectTo(OdString(OD_T("DeltaRotation")), 6, OdString(OD_T("AngleDelta")));
         return OdDbObjectPtr(rotate);
       }},
      {"array",
       [&] {
         auto array = make<OdDbBlockArrayAction>();
         array->setSpacings(2, 3);
         array->connectTo(OdString(OD_T("UpdatedEnd")), 9, OdString(OD_T("UpdatedEnd")));
         return OdDbObjectPtr(array);
       }},
      {"rotation parameter",
       [&] {
         auto rotation = make<OdDbBlockRotationParameter>();
         rotation->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
         rotation->setAngleDefinitionPoint(OdGePoint3d(3, 0, 0));
         rotation->angleValueSet().flags = OdDbBlockParamValueSet::kIncrement;
         rotation->angleValueSet().increment = std::numbers::pi / 4;
         return OdDbObjectPtr(rotation);
       }},
      {"visibility parameter",
       [&] {
         auto visibility = make<OdDbBlockVisibilityParameter>();
         visibility->setVisibilityName(OdString(OD_T("Look")));
         visibility->setControlledEntities(idsOf({a, b}));
         // The two states list different entities, a and b, while the parameter itself controls
         // both. A list attached to the wrong state, or the parameter's list read as a state's,
         // would show in the second dump.
         visibility->addState({OdString(OD_T("One")), idsOf({a}), {}});
         visibility->addState({OdString(OD_T("Two")), idsOf({b}), {}});
         return OdDbObjectPtr(visibility);
       }},
      {"flip parameter",
       [&] {
         auto flip = make<OdDbBlockFlipParameter>();
         flip->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0));
         flip->setFlipName(OdString(OD_T("Mirror")));
         flip->connectTo(OdString(OD_T("Flip")), 3, OdString(OD_T("Flip")));
         return OdDbObjectPtr(flip);
       }},
      {"flip grip",
       [&] {
         auto grip = make<OdDbBlockFlipGrip>();
         grip->setOrientation(OdGeVector3d(0, -1, 0));
         return OdDbObjectPtr(grip);
       }},
      {"flip action",
       [&] {
         auto flip = make<OdDbBlockFlipAction>();
         flip->setSelectionSet(idsOf({b}));
         flip->connectTo(OdString(OD_T("Flip")), 2, OdString(OD_T("Flip")));
         flip->connectTo(OdString(OD_T("End")), 2, OdString(OD_T("End")));
         return OdDbObjectPtr(flip);
       }},
      {"visibility grip", [&] { return OdDbObjectPtr(make<OdDbBlockVisibilityGrip>()); }},
      {"lookup action",
       [&] {
         auto lookup = make<OdDbBlockLookupAction>();
         OdDbBlockLookupColumn column;
         column.parameterNodeId = 3;
         column.valueType = 40;
         column.unmatchedValue = OdString(OD_T("?"));
         column.connectionName = OdString(OD_T("UpdatedDistance"));
         // The same column is used twice over a single row of two cells, "1" and "2". Each row
         // needs as many cells as there are columns.
         lookup->setTable({column, column}, {{OdString(OD_T("1")), OdString(OD_T("2"))}});
         return OdDbObjectPtr(lookup);
       }},
      {"lookup parameter",
       [&] {
         auto parameter = make<OdDbBlockLookUpParameter>();
         parameter->setLookup(OdString(OD_T("Size")), 4);
         return OdDbObjectPtr(parameter);
       }},
      {"lookup grip", [&] { return OdDbObjectPtr(make<OdDbBlockLookupGrip>()); }},
      {"XY parameter",
       [&] {
         auto xy = make<OdDbBlockXYParameter>();
         xy->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 3, 0));
         auto* impl = implOf<OdDbBlockXYParameterImpl>(xy);
         // The axes are filled unevenly on purpose of the comparison: X gets a name and Y a
         // description, and further down X gets a value list while Y gets an increment. With equal
         // settings, an X and Y mix-up would leave the dump unchanged.
         impl->m_xDistanceName = OdString(OD_T("Width"));
         impl->m_yDistanceDescription = OdString(OD_T("up"));
         impl->m_xPersistedReal = 1.5;
         xy->xValueSet().flags = OdDbBlockParamValueSet::kList;
         xy->xValueSet().values.push_back(2);
         xy->yValueSet().flags = OdDbBlockParamValueSet::kIncrement;
         xy->yValueSet().increment = 0.5;
         return OdDbObjectPtr(xy);
       }},
      {"polar stretch with two extra values",
       [&] {
         auto stretch = make<OdDbBlockPolarStretchAction>();
         stretch->setRotateOnlySet(idsOf({b}));
         stretch->addStretchEntity(a, indices({1}));
         stretch->addStretchNode(6, indices({0, 1}));
         stretch->connectTo(OdString(OD_T("UpdatedEnd")), 4, OdString(OD_T("UpdatedEnd")));
         stretch->setDistanceMultiplier(0.5);
         stretch->setAngleOffset(0.25);
         // These values are optional in the record; the last test checks that a polar stretch
         // action that never had them set writes no 91 group. This case covers the longer form,
         // with a negative number among them.
         stretch->setExtraValues(2, 7, -8);
         return OdDbObjectPtr(stretch);
       }},
      {"angular constraint",
       [&] {
         auto angular = make<OdDbBlockAngularConstraintParameter>();
         angular->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
         angular->setConstraintId(a);
         angular->setConstraintText(OdString(OD_T("ang1")));
         angular->setConstraintValue(0.75);
         auto* impl = implOf<OdDbBlockAngularConstraintParameterImpl>(angular);
         // Six different coordinates over the two points make a swapped point or a swapped axis
         // visible in the dump.
         impl->m_firstPoint = OdGePoint3d(1, 2, 3);
         impl->m_secondPoint = OdGePoint3d(4, 5, 6);
         impl->m_angularFlag = true;
         impl->m_elementName = OdString(OD_T("Angle1"));
         return OdDbObjectPtr(angular);
       }},
      {"horizontal constraint",
       [&] {
         auto horizontal = make<OdDbBlockHorizontalConstraintParameter>();
         horizontal->setConstraintText(OdString(OD_T("d1")));
         horizontal->setConstraintValue(12);
         horizontal->valueSet().flags = OdDbBlockParamValueSet::kMinimum;
         horizontal->valueSet().minimum = 2;
         return OdDbObjectPtr(horizontal);
       }},
      {"vertical constraint", [&] { return OdDbObjectPtr(make<OdDbBlockVerticalConstraintParameter>()); }},
      {"aligned constraint", [&] { return OdDbObjectPtr(make<OdDbBlockAlignedConstraintParameter>()); }},
      {"diametric constraint",
       [&] {
         auto diametric = make<OdDbBlockDiametricConstraintParameter>();
         diametric->setConstraintValue(3);
         return OdDbObjectPtr(diametric);
       }},
      {"radial constraint", [&] { return OdDbObjectPtr(make<OdDbBlockRadialConstraintParameter>()); }},
      {"user parameter without a value",
       [&] {
         auto user = make<OdDbBlockUserParameter>();
         auto* impl = implOf<OdDbBlockUserParameterImpl>(user);
         // 40000 is above 32767, the largest signed 16-bit number, so this code survives only if
         // it is written and read in a wider or unsigned form.
         impl->m_kindCode = 40000;
         impl->m_userText = OdString(OD_T("note"));
         impl->m_linkedObjectId = b;
         impl->m_extraCode = -3;
         return OdDbObjectPtr(user);
       }},
      {"properties table", [&] { return OdDbObjectPtr(twoByThreeTable(a, b)); }},
      {"properties table grip", [&] { return OdDbObjectPtr(make<OdDbBlockPropertiesTableGrip>()); }},
      {"grip expression",
       [&] {
         auto expr = make<OdDbBlockGripExpr>();
         expr->links().points()[0].linkedNodeId = 5;
         expr->links().points()[0].linkedName = OdString(OD_T("X"));
         return OdDbObjectPtr(expr);
       }},
      {"proxy node", [&] { return OdDbObjectPtr(make<OdDbDynamicBlockProxyNode>()); }},
      {"representation data",
       [&] {
         auto data = make<OdDbBlockRepresentationData>();
         data->setBlockId(m_definitionId);
         return OdDbObjectPtr(data);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbObjectPtr source = c.make();
    // Both kinds run on the same source because the reader has to follow the writer's choice: a
    // value written only for copies must also be read only for copies, or each later field is read
    // from the wrong place.
    for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
      Dwg dwg = OdDbRecordingDwgFiler::createObject(kind);
      source->writeDwgFields(dwg.get());
      dwg->rewind();
      // The copy is created through the source's class descriptor, so the loop needs no knowledge
      // of the concrete class and the fresh object carries only that class's defaults.
      OdDbObjectPtr copy = OdDbObjectPtr::cast(source->classDescriptor()->createInstance().get());
      ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk) << kind;
      // Equal dumps alone would not reveal data left unread at the end of the record, so the
      // reader must also have used up what was written.
      EXPECT_TRUE(dwg->atEnd()) << kind;
      EXPECT_EQ(dwgOf(copy.get(), kind), dwgOf(source.get(), kind)) << kind;
    }
    Dxf dxf = OdDbRecordingDxfFiler::createObject();
    source->writeDxfFields(dxf.get());
    dxf->rewind();
    OdDbObjectPtr copy = OdDbObjectPtr::cast(source->classDescriptor()->createInstance().get());
    ASSERT_EQ(copy->readDxfFields(dxf.get()), eOk);
    EXPECT_EQ(dxfOf(copy.get()), dxfOf(source.get()));
  }
}

// Setting the angle offset gives the stored and the run-time angle the same value; the transform
// then makes them differ, which lets one getter show which of the two a filer carried.
TEST_F(ActionRecordTest, FileFilersDropRunTimeValuesThatCopiesKeep) {
  auto move = make<OdDbBlockMoveAction>();
  move->setAngleOffset(0.5);
  // A mirroring turns the run-time angle only.
  move->transformElementBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1)));
  // Mirroring across the Y axis reverses the sense of rotation, so 0.5 becomes -0.5, which is kept
  // as a positive angle of 2 pi - 0.5, about 5.783.
  EXPECT_NEAR(move->effectiveAngleOffset(), 2 * std::numbers::pi - 0.5, 1e-12);
  for (auto [kind, expected] :
       {std::pair{OdDbFiler::kFileFiler, 0.5}, std::pair{OdDbFiler::kCopyFiler, 2 * std::numbers::pi - 0.5}}) {
    Dwg dwg = OdDbRecordingDwgFiler::createObject(kind);
    move->writeDwgFields(dwg.get());
    dwg->rewind();
    auto copy = make<OdDbBlockMoveAction>();
    ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
    EXPECT_NEAR(copy->effectiveAngleOffset(), expected, 1e-12) << kind;
  }
  // The scale type does not travel in DXF.
  auto scale = make<OdDbBlockScaleAction>();
  // The kind is set to 2 so that the 0 read back below can only be the default of a new object,
  // not a value taken from the record.
  scale->setKind(2);
  Dxf dxf = OdDbRecordingDxfFiler::createObject();
  scale->writeDxfFields(dxf.get());
  dxf->rewind();
  auto read = make<OdDbBlockScaleAction>();
  ASSERT_EQ(read->readDxfFields(dxf.get()), eOk);
  EXPECT_EQ(read->kind(), 0);
  // The rotate action's record carries the rotation marker.
  EXPECT_NE(dxfOf(make<OdDbBlockRotateAction>().get()).find("AcDbBlockRotationAction"), std::string::npos);
}

// Each case names the exact result expected, so a record refused for some other reason fails the
// test as well. The damage starts from a record the class wrote itself, which leaves the changed
// group as the only thing wrong with it.
TEST_F(ActionRecordTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    // Builds the undamaged object; its class also decides which reader gets the damaged record.
    std::function<OdDbObjectPtr()> make;
    // Rewrites the record the object wrote.
    std::function<void(const Dxf& in, const Dxf& out)> damage;
    OdResult result;
  };
  // Copies groups, replacing the first group of the code (and text, when given) by the
  // replacement groups.
  auto replacing = [](int code, const char* text, std::function<void(const Dxf&)> replacement) {
    return [code, text, replacement](const Dxf& in, const Dxf& out) {
      bool done = false;
      while (!in->atEnd()) {
        const int found = in->nextGroupCode();
        // The string is read only when the code matches and a text was asked for, so a group
        // holding a number is not read as text. When the text differs, the same group is still
        // passed on whole by copyItemTo below.
        if (!done && found == code && (!text || in->readString() == OdString(text))) {
          replacement(out);
          done = true;
          continue;
        }
        in->copyItemTo(out.get());
      }
    };
  };
  // The counts are wrong in both directions here. The table has two columns and three rows:
  // announcing 1 column leaves a second one in the record that has no place, giving eInvalidIndex,
  // while announcing 100000000 rows must be turned down as eInvalidInput before cells are made for
  // them.
  const Case cases[] = {
      {"action without its marker", [] { return OdDbObjectPtr(make<OdDbBlockMoveAction>()); },
       replacing(100, "AcDbBlockAction", [](const Dxf& out) { out->writeString(100, OdString(OD_T("AcDbNothing"))); }),
       eBadDxfSequence},
      {"visibility states out of order",
       [] {
         auto visibility = make<OdDbBlockVisibilityParameter>();
         // One state is enough to make the record hold a 303 group; the damage then puts a 94
         // count where the state's name should come, so the reader meets a count with no state
         // begun.
         visibility->addState({OdString(OD_T("One")), {}, {}});
         return OdDbObjectPtr(visibility);
       },
       replacing(303, nullptr, [](const Dxf& out) { out->writeInt32(94, 0); }), eBadDxfSequence},
      {"horizontal constraint without its closing marker",
       [] { return OdDbObjectPtr(make<OdDbBlockHorizontalConstraintParameter>()); },
       replacing(100, "AcDbBlockHorizontalConstraintParameter", [](const Dxf&) {}), eBadDxfSequence},
      {"diametric constraint with the linear marker",
       [] { return OdDbObjectPtr(make<OdDbBlockDiametricConstraintParameter>()); },
       replacing(100, "AcDbBlockDiametricConstraintParameter",
                 [](const Dxf& out) { out->writeString(100, OdString(OD_T("AcDbBlockLinearConstraintParameter"))); }),
       eBadDxfSequence},
      {"table announcing fewer columns than it holds",
       [] { return OdDbObjectPtr(twoByThreeTable(OdDbObjectId(), OdDbObjectId())); },
       replacing(91, nullptr, [](const Dxf& out) { out->writeInt32(91, 1); }), eInvalidIndex},
      {"table row that does not open with its integer",
       [] { return OdDbObjectPtr(twoByThreeTable(OdDbObjectId(), OdDbObjectId())); },
       replacing(92, nullptr,
                 [](const Dxf& out) {
                   // The row count is written back with its right value, 3, because the
                   // replacement takes the place of the whole group. Only the 16-bit group after
                   // it is foreign, standing where the first row's integer is expected.
                   out->writeInt32(92, 3);
                   out->writeInt16(170, -9999);
                 }),
       eBadDxfSequence},
      {"table rows a hundred million long",
       [] { return OdDbObjectPtr(twoByThreeTable(OdDbObjectId(), OdDbObjectId())); },
       replacing(92, nullptr, [](const Dxf& out) { out->writeInt32(92, 100000000); }), eInvalidInput},
      {"user parameter with a value DXF cannot carry", [] { return OdDbObjectPtr(make<OdDbBlockUserParameter>()); },
       replacing(309, nullptr,
                 [](const Dxf& out) { out->writeString(309, OdString(OD_T("AcDbEvalVariant 40 = 2.5"))); }),
       eMakeMeProxy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbObjectPtr source = c.make();
    Dxf written = OdDbRecordingDxfFiler::createObject();
    source->writeDxfFields(written.get());
    written->rewind();
    Dxf damaged = OdDbRecordingDxfFiler::createObject();
    c.damage(written, damaged);
    damaged->rewind();
    OdDbObjectPtr copy = OdDbObjectPtr::cast(source->classDescriptor()->createInstance().get());
    OdResult result = eOk;
    // A reader may refuse a record by returning a code or by throwing OdError from deeper down.
    // Both end up in the same variable, so the cases need not say which way is used.
    try {
      result = copy->readDxfFields(damaged.get());
    } catch (const OdError& error) {
      result = error.code();
    }
    EXPECT_EQ(result, c.result);
  }

  // A DWG list count no record could hold is refused before anything is reserved.
  Dwg dwg = OdDbRecordingDwgFiler::createObject();
  // The qualified call bypasses the virtual one and writes only the base element's part of the
  // record. The point and the count then follow by hand, which ties this block to the order in
  // which the action reads its fields.
  make<OdDbBlockMoveAction>()->OdDbBlockElement::writeDwgFields(dwg.get());
  dwg->writePoint3d(OdGePoint3d());
  // The number fits a signed 32-bit integer, whose limit is 2147483647, so it arrives positive and
  // must be refused for its size against the data left, not for its sign.
  dwg->writeInt32(2000000000);
  dwg->rewind();
  OdResult result = eOk;
  try {
    result = make<OdDbBlockMoveAction>()->readDwgFields(dwg.get());
  } catch (const OdError& error) {
    result = error.code();
  }
  EXPECT_EQ(result, eObjectImproperlyRead);
}

// A visibility parameter whose id counts pass the ids it holds keeps its states: each list stops at
// the first group that is not one of its ids, so no state's name or count is taken for an id.
TEST_F(ActionRecordTest, VisibilityIdListsStopAtTheFirstGroupThatIsNotTheirs) {
  auto visibility = make<OdDbBlockVisibilityParameter>();
  visibility->addState({OdString(OD_T("One")), {}, {}});
  visibility->addState({OdString(OD_T("Two")), {}, {}});
  for (const auto& [code, count] : {std::pair{93, 3}, std::pair{94, 2}, std::pair{95, 1}}) {
    SCOPED_TRACE(code);
    Dxf written = OdDbRecordingDxfFiler::createObject();
    visibility->writeDxfFields(written.get());
    written->rewind();
    Dxf damaged = OdDbRecordingDxfFiler::createObject();
    // The parameter's own groups follow its marker (its base's hold a 93 too).
    bool own = false, done = false;
    while (!written->atEnd()) {
      const int found = written->nextGroupCode();
      // Each 100 group sets the flag anew, so it is true only between the parameter's own marker
      // and the next marker, if one follows.
      if (found == 100) own = written->readString() == OdString(OD_T("AcDbBlockVisibilityParameter"));
      // Only the first matching group after the marker is changed; later ones, such as those of
      // the second state, are copied with their true counts.
      if (found == code && own && !done) {
        damaged->writeInt32(code, count);
        done = true;
        continue;
      }
      written->copyItemTo(damaged.get());
    }
    // Without this check a code that was never found would leave the record undamaged, and the
    // comparison below would pass without testing anything.
    ASSERT_TRUE(done);
    damaged->rewind();
    auto copy = make<OdDbBlockVisibilityParameter>();
    ASSERT_EQ(copy->readDxfFields(damaged.get()), eOk);
    // The copy must write what the undamaged parameter writes, so the false count is not kept
    // either: both state names come back and the counts are again those of the ids held.
    EXPECT_EQ(dxfOf(copy.get()), dxfOf(visibility.get()));
  }
}

TEST_F(ActionRecordTest, FieldsTravelInTheFormsTheirRecordsGive) {
  // A user value: DWG keeps it with its code, a code without a DWG form keeps only the code, and DXF
  // carries no value at all.
  auto user = make<OdDbBlockUserParameter>();
  implOf<OdDbBlockUserParameterImpl>(user)->m_kindCode = 40000;
  // The second expected text has no value after 330: the next line is already the 16-bit field
  // that follows. The reader must know that this code brings no value, or it would take that field
  // for one.
  for (auto [value, written] : {std::pair{OdResBuf::newWithDouble(40, 2.5), "wrInt16 40\nwrDouble 2.5\n"},
                                std::pair{OdResBuf::newWithObjectId(330, m_definitionId), "wrInt16 330\nwrInt16 "}}) {
    user->setUserValue(value.get());
    const std::string dwg = dwgOf(user.get(), OdDbFiler::kFileFiler);
    EXPECT_NE(dwg.find(written), std::string::npos) << dwg;
    Dwg filer = OdDbRecordingDwgFiler::createObject();
    user->writeDwgFields(filer.get());
    filer->rewind();
    auto copy = make<OdDbBlockUserParameter>();
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    ASSERT_FALSE(copy->userValue().isNull());
    // The type code is compared and not the value, since that is the part both forms keep: the
    // reader still makes a buffer for 330 although nothing came with it.
    EXPECT_EQ(copy->userValue()->typeCode(), value->typeCode());
  }
  // The loop leaves the parameter holding its 330 value, so the DXF checks that follow start from
  // a parameter that does have a value to leave out.
  EXPECT_EQ(user->userValue()->typeCode(), 330);
  const std::string dxf = dxfOf(user.get());
  EXPECT_NE(dxf.find("wrUInt32 90 40000"), std::string::npos);
  EXPECT_EQ(dxf.find("309"), std::string::npos);
  Dxf filer = OdDbRecordingDxfFiler::createObject();
  user->writeDxfFields(filer.get());
  filer->rewind();
  auto fromDxf = make<OdDbBlockUserParameter>();
  ASSERT_EQ(fromDxf->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(fromDxf->userValue().isNull());

  // Its instance data: the point, then the value; a value of another code is refused.
  user->setUserValue(OdResBuf::newWithDouble(40, 7.0).get());
  OdResBufPtr data = user->saveInstanceData();
  ASSERT_FALSE(data.isNull());
  EXPECT_EQ(OdResBuf::lastInChain(data.get())->doubleValue(), 7.0);
  auto loaded = make<OdDbBlockUserParameter>();
  EXPECT_TRUE(loaded->loadInstanceData(data.get()));
  EXPECT_EQ(loaded->userValue()->doubleValue(), 7.0);
  // The saved chain is changed in place: the value keeps its number but turns from code 40 to code
  // 70. The same data that loaded a moment ago must now be refused, and the fresh parameter must
  // be left without a value.
  OdResBuf::lastInChain(data.get())->setTypeCode(70);
  auto refused = make<OdDbBlockUserParameter>();
  EXPECT_FALSE(refused->loadInstanceData(data.get()));
  EXPECT_TRUE(refused->userValue().isNull());

  // Polar stretch indices travel as 16 bits in DXF and whole in DWG.
  auto stretch = make<OdDbBlockPolarStretchAction>();
  stretch->addStretchEntity(m_definitionId, indices({70000}));
  // 70000 does not fit in 16 bits, and its low 16 bits are 70000 - 65536 = 4464. The DXF text
  // therefore shows 4464 while the DWG text keeps the full index.
  EXPECT_NE(dxfOf(stretch.get()).find("wrInt16 76 4464"), std::string::npos);
  EXPECT_NE(dwgOf(stretch.get(), OdDbFiler::kFileFiler).find("wrInt32 70000"), std::string::npos);
  const std::string noExtras = dxfOf(stretch.get());
  EXPECT_EQ(noExtras.find("wrInt32 91"), std::string::npos);

  // The purge preventer keeps its block away from purge filers, and a DXF read takes the block
  // from where the preventer is kept.
  auto preventer = make<OdDbDynamicBlockPurgePreventer>();
  preventer->setBlockId(m_definitionId);
  EXPECT_EQ(dwgOf(preventer.get(), OdDbFiler::kPurgeFiler).find("wrHardPointerId"), std::string::npos);
  EXPECT_NE(dwgOf(preventer.get(), OdDbFiler::kCopyFiler).find("wrHardPointerId"), std::string::npos);
  OdSmartPtr<OdDbBlockTableRecord> definition = dyntest::open<OdDbBlockTableRecord>(m_definitionId);
  OdSmartPtr<OdDbDictionary> extension =
      dyntest::open<OdDbDictionary>(definition->extensionDictionaryId(), OdDb::kForWrite);
  // This preventer never gets a block id of its own. It has to be in the block's extension
  // dictionary before it reads, because its place there is what leads it to the block.
  auto kept = make<OdDbDynamicBlockPurgePreventer>();
  extension->putEntry(OdString(OD_T("AcDbDynamicBlockPurgePreventer")), kept.get());
  Dxf preventerDxf = OdDbRecordingDxfFiler::createObject();
  preventer->writeDxfFields(preventerDxf.get());
  // The record comes from the other preventer, which does know the block, so this check rules out
  // that the id reaches the reader through the data.
  EXPECT_EQ(preventerDxf->dump().find("340"), std::string::npos);
  preventerDxf->rewind();
  ASSERT_EQ(kept->readDxfFields(preventerDxf.get()), eOk);
  EXPECT_EQ(kept->blockId(), m_definitionId);

  // Representation data: a new one writes format 1 and no block; 340 before 70 reads both.
  EXPECT_NE(dxfOf(make<OdDbBlockRepresentationData>().get()).find("wrInt16 70 1\nwrObjectId 340 null"),
            std::string::npos);
  Dxf reversed = OdDbRecordingDxfFiler::createObject();
  reversed->writeString(100, OdString(OD_T("AcDbBlockRepresentationData")));
  reversed->writeObjectId(340, m_definitionId);
  // 3 differs from the 1 a new object writes, so the check below shows that the format was really
  // read after the block id and did not just keep its default.
  reversed->writeInt16(70, 3);
  reversed->rewind();
  auto data2 = make<OdDbBlockRepresentationData>();
  ASSERT_EQ(data2->readDxfFields(reversed.get()), eOk);
  EXPECT_EQ(data2->blockId(), m_definitionId);
  EXPECT_EQ(data2->repVersion(), 3);

  // A constraint record names its element.
  auto radial = make<OdDbBlockRadialConstraintParameter>();
  // The name is set through the implementation class shared by the constraint parameters, not one
  // of the radial class's own, and is read back through the public getter after a DXF round trip.
  implOf<OdDbBlockConstraintParameterImpl>(radial)->m_elementName = OdString(OD_T("R1"));
  Dxf radialDxf = OdDbRecordingDxfFiler::createObject();
  radial->writeDxfFields(radialDxf.get());
  radialDxf->rewind();
  auto named = make<OdDbBlockRadialConstraintParameter>();
  ASSERT_EQ(named->readDxfFields(radialDxf.get()), eOk);
  EXPECT_EQ(named->elementName(), OdString(OD_T("R1")));
}

}  // namespace dynblocks_action_record_test
