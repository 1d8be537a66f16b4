// Records of the actions, the rotation, flip and visibility parameters and their grips: every
// class reads back what it writes through DWG and DXF, file filers leave out the run-time values
// that copy filers carry, and damaged records are refused without reading past their data.

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "database/filers/OdDbRecordingFiler.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"

namespace dynblocks_action_record_test {

using dyntest::idsOf;
using dyntest::indices;
using dyntest::make;
using Dxf = OdSmartPtr<OdDbRecordingDxfFiler>;
using Dwg = OdSmartPtr<OdDbRecordingDwgFiler>;

class ActionRecordTest : public dyntest::DynamicReferenceFixture {};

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

TEST_F(ActionRecordTest, EveryClassReadsBackWhatItWrites) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0));
  struct Case {
    const char* what;
    std::function<OdDbObjectPtr()> make;
  };
  const Case cases[] = {
      {"move", [&] {
         auto move = make<OdDbBlockMoveAction>();
         move->setSelectionSet(idsOf({a, b}));
         move->connectTo(OdString(OD_T("DeltaX")), 4, OdString(OD_T("EndXDelta")));
         move->setDistanceMultiplier(2);
         move->setAngleOffset(0.5);
         move->setDisplayLocation(OdGePoint3d(3, 4, 0));
         return OdDbObjectPtr(move);
       }},
      {"stretch", [&] {
         auto stretch = make<OdDbBlockStretchAction>();
         stretch->setSelectionSet(idsOf({a}));
         stretch->addStretchEntity(a, indices({0, 1}));
         stretch->addStretchEntity(b, indices({1}));
         stretch->addStretchNode(7, indices({1}));
         stretch->connectTo(OdString(OD_T("DeltaY")), 3, OdString(OD_T("EndYDelta")));
         return OdDbObjectPtr(stretch);
       }},
      {"scale", [&] {
         auto scale = make<OdDbBlockScaleAction>();
         scale->setBasePoint(OdGePoint3d(1, 2, 0));
         scale->connectTo(OdString(OD_T("Scale")), 2, OdString(OD_T("Scale")));
         return OdDbObjectPtr(scale);
       }},
      {"rotate with a dependent base point", [&] {
         auto rotate = make<OdDbBlockRotateAction>();
         rotate->setDependent(true, OdGePoint3d(1, 1, 0));
         rotate->connectTo(OdString(OD_T("BaseX")), 5, OdString(OD_T("UpdatedX")));
         rotate->connectTo(OdString(OD_T("DeltaRotation")), 6, OdString(OD_T("AngleDelta")));
         return OdDbObjectPtr(rotate);
       }},
      {"array", [&] {
         auto array = make<OdDbBlockArrayAction>();
         array->setSpacings(2, 3);
         array->connectTo(OdString(OD_T("UpdatedEnd")), 9, OdString(OD_T("UpdatedEnd")));
         return OdDbObjectPtr(array);
       }},
      {"rotation parameter", [&] {
         auto rotation = make<OdDbBlockRotationParameter>();
         rotation->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
         rotation->setAngleDefinitionPoint(OdGePoint3d(3, 0, 0));
         rotation->angleValueSet().flags = OdDbBlockParamValueSet::kIncrement;
         rotation->angleValueSet().increment = std::numbers::pi / 4;
         return OdDbObjectPtr(rotation);
       }},
      {"visibility parameter", [&] {
         auto visibility = make<OdDbBlockVisibilityParameter>();
         visibility->setVisibilityName(OdString(OD_T("Look")));
         visibility->setControlledEntities(idsOf({a, b}));
         visibility->addState({OdString(OD_T("One")), idsOf({a}), {}});
         visibility->addState({OdString(OD_T("Two")), idsOf({b}), {}});
         return OdDbObjectPtr(visibility);
       }},
      {"flip parameter", [&] {
         auto flip = make<OdDbBlockFlipParameter>();
         flip->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0));
         flip->setFlipName(OdString(OD_T("Mirror")));
         flip->connectTo(OdString(OD_T("Flip")), 3, OdString(OD_T("Flip")));
         return OdDbObjectPtr(flip);
       }},
      {"flip grip", [&] {
         auto grip = make<OdDbBlockFlipGrip>();
         grip->setOrientation(OdGeVector3d(0, -1, 0));
         return OdDbObjectPtr(grip);
       }},
      {"flip action", [&] {
         auto flip = make<OdDbBlockFlipAction>();
         flip->setSelectionSet(idsOf({b}));
         flip->connectTo(OdString(OD_T("Flip")), 2, OdString(OD_T("Flip")));
         flip->connectTo(OdString(OD_T("End")), 2, OdString(OD_T("End")));
         return OdDbObjectPtr(flip);
       }},
      {"visibility grip", [&] { return OdDbObjectPtr(make<OdDbBlockVisibilityGrip>()); }},
      {"lookup action", [&] {
         auto lookup = make<OdDbBlockLookupAction>();
         OdDbBlockLookupColumn column;
         column.parameterNodeId = 3;
         column.valueType = 40;
         column.unmatchedValue = OdString(OD_T("?"));
         column.connectionName = OdString(OD_T("UpdatedDistance"));
         lookup->setTable({column, column}, {{OdString(OD_T("1")), OdString(OD_T("2"))}});
         return OdDbObjectPtr(lookup);
       }},
      {"lookup parameter", [&] {
         auto parameter = make<OdDbBlockLookUpParameter>();
         parameter->setLookup(OdString(OD_T("Size")), 4);
         return OdDbObjectPtr(parameter);
       }},
      {"lookup grip", [&] { return OdDbObjectPtr(make<OdDbBlockLookupGrip>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbObjectPtr source = c.make();
    for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
      Dwg dwg = OdDbRecordingDwgFiler::createObject(kind);
      source->writeDwgFields(dwg.get());
      dwg->rewind();
      OdDbObjectPtr copy = OdDbObjectPtr::cast(source->classDescriptor()->createInstance().get());
      ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk) << kind;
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

TEST_F(ActionRecordTest, FileFilersDropRunTimeValuesThatCopiesKeep) {
  auto move = make<OdDbBlockMoveAction>();
  move->setAngleOffset(0.5);
  // A mirroring turns the run-time angle only.
  move->transformElementBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1)));
  EXPECT_NEAR(move->effectiveAngleOffset(), 2 * std::numbers::pi - 0.5, 1e-12);
  for (auto [kind, expected] : {std::pair{OdDbFiler::kFileFiler, 0.5},
                                std::pair{OdDbFiler::kCopyFiler, 2 * std::numbers::pi - 0.5}}) {
    Dwg dwg = OdDbRecordingDwgFiler::createObject(kind);
    move->writeDwgFields(dwg.get());
    dwg->rewind();
    auto copy = make<OdDbBlockMoveAction>();
    ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
    EXPECT_NEAR(copy->effectiveAngleOffset(), expected, 1e-12) << kind;
  }
  // The scale type does not travel in DXF.
  auto scale = make<OdDbBlockScaleAction>();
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

TEST_F(ActionRecordTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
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
        if (!done && found == code && (!text || in->readString() == OdString(text))) {
          replacement(out);
          done = true;
          continue;
        }
        in->copyItemTo(out.get());
      }
    };
  };
  const Case cases[] = {
      {"action without its marker", [] { return OdDbObjectPtr(make<OdDbBlockMoveAction>()); },
       replacing(100, "AcDbBlockAction",
                 [](const Dxf& out) { out->writeString(100, OdString(OD_T("AcDbNothing"))); }),
       eBadDxfSequence},
      {"visibility states out of order", [] {
         auto visibility = make<OdDbBlockVisibilityParameter>();
         visibility->addState({OdString(OD_T("One")), {}, {}});
         return OdDbObjectPtr(visibility);
       },
       replacing(303, nullptr, [](const Dxf& out) { out->writeInt32(94, 0); }), eBadDxfSequence},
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
    try {
      result = copy->readDxfFields(damaged.get());
    } catch (const OdError& error) {
      result = error.code();
    }
    EXPECT_EQ(result, c.result);
  }

  // A DWG list count no record could hold is refused before anything is reserved.
  Dwg dwg = OdDbRecordingDwgFiler::createObject();
  make<OdDbBlockMoveAction>()->OdDbBlockElement::writeDwgFields(dwg.get());
  dwg->writePoint3d(OdGePoint3d());
  dwg->writeInt32(2000000000);
  dwg->rewind();
  OdResult result = eOk;
  try {
    result = make<OdDbBlockMoveAction>()->readDwgFields(dwg.get());
  } catch (const OdError& error) {
    result = error.code();
  }
  EXPECT_EQ(result, eInvalidInput);
}

}  // namespace dynblocks_action_record_test
