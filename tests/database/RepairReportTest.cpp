// The repair report: one line per kind of repair, each record counted once however often it is
// noted, kinds in their order whatever order they were noted in, and a host that shows nothing
// still keeps what was noted.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_repair_report_test {

namespace {

const OdDbRepairKind kLeftOut{
    "1 entity that could not be drawn is left out: ", " entities that could not be drawn are left out, the first ",
    OdDbRepairKind::Detail::kAfterColon, 20};
const OdDbRepairKind kTaken{
    "1 table record holds a value taken as absent: ", " table records hold a value taken as absent, the first ",
    OdDbRepairKind::Detail::kInParentheses, 10};

TEST(RepairReport, CountsEachRecordOnceAndNamesTheFirst) {
  OdDbRepairReport report;
  EXPECT_TRUE(report.empty());
  report.note(kLeftOut, OdDbRepair{OD_T("MULTILEADER"), OD_T("90"), OD_T("Not that kind of class")});
  // The same record again (a recovering load, a second pass): counted once, the first reason kept.
  report.note(kLeftOut, OdDbRepair{OD_T("MULTILEADER"), OD_T("90"), OD_T("Invalid input")});
  EXPECT_EQ(report.warnings(),
            std::vector<std::string>{"1 entity that could not be drawn is left out: MULTILEADER (handle 90): Not that "
                                     "kind of class"});
  report.note(kLeftOut, OdDbRepair{OD_T("HATCH"), OD_T("6B"), OD_T("Invalid input")});
  report.note(kTaken, OdDbRepair{OD_T("LTYPE \"DASHX\""), OdString(), OD_T("a continuous line")});
  // The kinds come in their order, not in the order noted.
  EXPECT_EQ(report.warnings(),
            (std::vector<std::string>{
                "1 table record holds a value taken as absent: LTYPE \"DASHX\" (a continuous line)",
                "2 entities that could not be drawn are left out, the first MULTILEADER (handle 90): Not that kind of "
                "class"}));
  EXPECT_EQ(report.count(kLeftOut), 2u);
  EXPECT_EQ(report.first(kTaken).detail, OdString(OD_T("a continuous line")));
  // Two records of one name and handle that something tells apart (the handles they were given)
  // count twice, each once.
  for (const OdChar* given : {OD_T("47"), OD_T("48"), OD_T("47")})
    report.note(kLeftOut, OdDbRepair{OD_T("LINE"), OD_T("2F"), OdString(), OdString(), given});
  EXPECT_EQ(report.count(kLeftOut), 4u);
  report.clear();
  EXPECT_TRUE(report.empty());
  EXPECT_EQ(report.count(kLeftOut), 0u);
}

// A referenced drawing's record is not the host drawing's of the same handle: both count, and the
// referenced one is named with its drawing (in "/" form) when it comes first.
TEST(RepairReport, RecordsOfTwoDrawingsAreToldApartAndTheOtherDrawingIsNamed) {
  OdDbRepairReport report;
  report.setDrawing(OD_T("/plans/host.dxf"));
  const OdDbRepair part{OD_T("LINE"), OD_T("2F"), OdString(), OD_T("\\plans\\sub\\part.dxf")};
  const OdDbRepair host{OD_T("LINE"), OD_T("2F"), OdString(), OD_T("/plans/host.dxf")};
  report.note(kLeftOut, part);
  report.note(kLeftOut, host);
  report.note(kLeftOut, part);
  // The host drawing's record noted without its drawing is the same record.
  report.note(kLeftOut, OdDbRepair{OD_T("LINE"), OD_T("2F"), OdString()});
  report.note(kTaken, host);
  EXPECT_EQ(report.warnings(),
            (std::vector<std::string>{
                "1 table record holds a value taken as absent: LINE (handle 2F)",
                "2 entities that could not be drawn are left out, the first LINE (handle 2F) of the referenced "
                "drawing \"/plans/sub/part.dxf\""}));
  // Without a drawing of its own, a report names none.
  report.clear();
  report.note(kLeftOut, part);
  EXPECT_EQ(report.warnings(),
            std::vector<std::string>{"1 entity that could not be drawn is left out: LINE (handle 2F)"});
}

TEST(RepairReport, NotesFromManyThreadsAreAllCounted) {
  OdDbRepairReport report;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&report, t] {
      for (int i = 0; i < 500; ++i) {
        const std::string handle = std::to_string(t * 1000 + i);
        report.note(kLeftOut, OdDbRepair{OD_T("LINE"), OdString(handle.c_str()), OD_T("Invalid input")});
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(report.count(kLeftOut), 2000u);
}

TEST(RepairReport, AHostThatShowsNothingKeepsWhatWasNoted) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.noteRepair(kTaken, OdDbRepair{OD_T("header variable $LTSCALE"), OdString(), OD_T("1")});
  ASSERT_EQ(host.repairReport().warnings().size(), 1u);
  EXPECT_EQ(host.repairReport().warnings()[0],
            "1 table record holds a value taken as absent: header variable $LTSCALE (1)");
}

}  // namespace

}  // namespace database_repair_report_test
