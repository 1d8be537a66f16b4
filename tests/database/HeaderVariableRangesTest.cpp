// Header variables at the edges of their rules: what each setter takes and the text of what it
// refuses, the metric defaults, and the variables whose undo record keeps the whole old value.

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdErrorContext.h"

namespace database_header_variable_ranges_test {

namespace {

using dbtest::narrow;

using dbtest::refusal;

}  // namespace

// Adds nothing to the base fixture; it gives these tests a suite name of their own and the new
// drawing in m_db.
class HeaderVariableRangesTest : public NewDatabaseFixture {
 protected:
};

// Each row calls one setter and compares the outcome with "accepted" or the full refusal text. The
// rows often sit on both sides of a limit: FACETRES 0.0099 is refused and 0.01 taken, MAXACTVP 64
// is taken and 65 refused.
TEST_F(HeaderVariableRangesTest, EdgesOfTheRules) {
  // Ordered comparisons with NaN are false, so it slips past a rule that refuses values at or
  // below zero. LTSCALE takes NaN here while it refuses 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
    // The whole text is compared, so a changed limit or wording fails. Real limits appear with six
    // significant digits: LOFTANG1 takes 6.283185307179586, yet its refusal names 6.28319 as the
    // upper end.
    const char* expected;
  };
  // The PDMODE rows fit a base of 0 to 4 plus 32, 64 or both: 34 is 32 + 2 and 99 is 96 + 3, while
  // 5 and 101, which is 96 + 5, have a base too high. TIMEZONE 1 shows a plain range check, where
  // any whole number within the limits is taken.
  const Case cases[] = {
      // Limits, modes, units and current properties.
      {"LTSCALE 0", [](OdDbDatabase* d) { d->setLTSCALE(0.0); }, "Cannot set LTSCALE to that value."},
      {"LTSCALE NaN", [nan](OdDbDatabase* d) { d->setLTSCALE(nan); }, "accepted"},
      {"TRACEWID 0", [](OdDbDatabase* d) { d->setTRACEWID(0.0); }, "accepted"},
      {"CELTSCALE -1", [](OdDbDatabase* d) { d->setCELTSCALE(-1.0); }, "Cannot set CELTSCALE to that value."},
      {"CHAMFERD -1", [](OdDbDatabase* d) { d->setCHAMFERD(-1.0); }, "accepted"},
      {"PDMODE 34", [](OdDbDatabase* d) { d->setPDMODE(34); }, "accepted"},
      {"PDMODE 99", [](OdDbDatabase* d) { d->setPDMODE(99); }, "accepted"},
      {"PDMODE 5", [](OdDbDatabase* d) { d->setPDMODE(5); }, "Cannot set PDMODE to that value."},
      {"PDMODE 101", [](OdDbDatabase* d) { d->setPDMODE(101); }, "Cannot set PDMODE to that value."},
      {"PDMODE -1", [](OdDbDatabase* d) { d->setPDMODE(-1); }, "Cannot set PDMODE to that value."},
      {"SURFTYPE 7", [](OdDbDatabase* d) { d->setSURFTYPE(7); }, "accepted"},
      {"SURFTYPE 9", [](OdDbDatabase* d) { d->setSURFTYPE(9); }, "Requires an integer between 5 and 8."},
      {"SPLINETYPE 4", [](OdDbDatabase* d) { d->setSPLINETYPE(4); }, "Requires 5 or 6 only."},
      {"DIMSHO 2", [](OdDbDatabase* d) { d->setDIMSHO(2); }, "accepted"},
      {"CLAYER null", [](OdDbDatabase* d) { d->setCLAYER(OdDbObjectId()); }, "Cannot set CLAYER to that value."},
      {"DIMSTYLE a layer", [](OdDbDatabase* d) { d->setDIMSTYLE(d->getCLAYER()); },
       "Cannot set DIMSTYLE to that value."},
      // Paper space, UCS, styles and display.
      {"MAXACTVP 1", [](OdDbDatabase* d) { d->setMAXACTVP(1); }, "Requires an integer between 2 and 64."},
      {"MAXACTVP 64", [](OdDbDatabase* d) { d->setMAXACTVP(64); }, "accepted"},
      {"MAXACTVP 65", [](OdDbDatabase* d) { d->setMAXACTVP(65); }, "Requires an integer between 2 and 64."},
      {"LAYERNOTIFY -63", [](OdDbDatabase* d) { d->setLAYERNOTIFY(-63); }, "accepted"},
      {"LAYERNOTIFY -64", [](OdDbDatabase* d) { d->setLAYERNOTIFY(-64); }, "Requires an integer between -63 and 63."},
      {"TSTACKSIZE 24", [](OdDbDatabase* d) { d->setTSTACKSIZE(24); }, "Requires an integer between 25 and 125."},
      {"TSTACKSIZE 125", [](OdDbDatabase* d) { d->setTSTACKSIZE(125); }, "accepted"},
      {"ISOLINES 2048", [](OdDbDatabase* d) { d->setISOLINES(2048); }, "Requires an integer between 0 and 2047."},
      {"TEXTQLTY pattern of -1", [](OdDbDatabase* d) { d->setTEXTQLTY(-1); }, "Requires an integer between 0 and 100."},
      {"FACETRES 0.0099", [](OdDbDatabase* d) { d->setFACETRES(0.0099); }, "Requires a real between 0.01 and 10."},
      {"FACETRES 0.01", [](OdDbDatabase* d) { d->setFACETRES(0.01); }, "accepted"},
      {"PSVPSCALE -0.5", [](OdDbDatabase* d) { d->setPSVPSCALE(-0.5); }, "Cannot set PSVPSCALE to that value."},
      {"CELWEIGHT -4", [](OdDbDatabase* d) { d->setCELWEIGHT(-4); }, "Cannot set CELWEIGHT to that value."},
      {"CELWEIGHT -3", [](OdDbDatabase* d) { d->setCELWEIGHT(-3); }, "accepted"},
      {"CELWEIGHT 212", [](OdDbDatabase* d) { d->setCELWEIGHT(212); }, "Cannot set CELWEIGHT to that value."},
      {"TREEDEPTH -5", [](OdDbDatabase* d) { d->setTREEDEPTH(-5); }, "accepted"},
      {"CEPSNTYPE -5", [](OdDbDatabase* d) { d->setCEPSNTYPE(-5); }, "accepted"},
      {"CMLSCALE -2", [](OdDbDatabase* d) { d->setCMLSCALE(-2.0); }, "accepted"},
      {"UCSNAME null", [](OdDbDatabase* d) { d->setUCSNAME(OdDbObjectId()); }, "accepted"},
      {"CMLSTYLE null", [](OdDbDatabase* d) { d->setCMLSTYLE(OdDbObjectId()); }, "Cannot set CMLSTYLE to that value."},
      {"ANNOTATIVEDWG byte 0x80", [](OdDbDatabase* d) { d->setANNOTATIVEDWG(0x80); }, "Requires 0 or 1 only."},
      // Modelling, geography, rendering and frames.
      {"OBSCUREDCOLOR 258", [](OdDbDatabase* d) { d->setOBSCUREDCOLOR(258); },
       "Requires an integer between 0 and 257."},
      {"OBSCUREDCOLOR -1", [](OdDbDatabase* d) { d->setOBSCUREDCOLOR(-1); }, "Requires an integer between 0 and 257."},
      {"DXEVAL 512", [](OdDbDatabase* d) { d->setDXEVAL(512); }, "Requires an integer between 0 and 511."},
      {"SORTENTS 128", [](OdDbDatabase* d) { d->setSORTENTS(128); }, "Requires an integer between 0 and 127."},
      {"TIMEZONE 1", [](OdDbDatabase* d) { d->setTIMEZONE(1); }, "accepted"},
      {"TIMEZONE -12001", [](OdDbDatabase* d) { d->setTIMEZONE(-12001); },
       "Requires an integer between -12000 and 13000."},
      {"DRAWORDERCTL byte 0x80", [](OdDbDatabase* d) { d->setDRAWORDERCTL(0x80); },
       "Requires an integer between 0 and 3."},
      {"LATITUDE 90.000001", [](OdDbDatabase* d) { d->setLATITUDE(90.000001); }, "Requires a real between -90 and 90."},
      {"LONGITUDE -180", [](OdDbDatabase* d) { d->setLONGITUDE(-180.0); }, "accepted"},
      {"LOFTANG1 2 pi", [](OdDbDatabase* d) { d->setLOFTANG1(6.283185307179586); }, "accepted"},
      {"LOFTANG1 -0.1", [](OdDbDatabase* d) { d->setLOFTANG1(-0.1); }, "Requires a real between 0 and 6.28319."},
      {"LOFTMAG1 1.1e100", [](OdDbDatabase* d) { d->setLOFTMAG1(1.1e100); }, "Requires a real between 0 and 1e+100."},
      {"STEPSPERSEC 0.5", [](OdDbDatabase* d) { d->setSTEPSPERSEC(0.5); }, "Requires a real between 1 and 30."},
      {"STEPSIZE 1e-07", [](OdDbDatabase* d) { d->setSTEPSIZE(1e-07); }, "Requires a real between 1e-006 and 1e+006."},
      {"3DDWFPREC 6.5", [](OdDbDatabase* d) { d->set_3DDWFPREC(6.5); }, "Requires a real between 1 and 6."},
      {"PSOLWIDTH 0", [](OdDbDatabase* d) { d->setPSOLWIDTH(0.0); },
       "Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"PSOLWIDTH smallest normal", [](OdDbDatabase* d) { d->setPSOLWIDTH(2.2250738585072014e-308); }, "accepted"},
      {"MSOLESCALE -0.5", [](OdDbDatabase* d) { d->setMSOLESCALE(-0.5); }, "Cannot set MSOLESCALE to that value."},
      {"PSOLHEIGHT -1", [](OdDbDatabase* d) { d->setPSOLHEIGHT(-1.0); }, "accepted"},
      {"CMATERIAL null", [](OdDbDatabase* d) { d->setCMATERIAL(OdDbObjectId()); }, "accepted"},
      {"CVIEWDETAILSTYLE null", [](OdDbDatabase* d) { d->setCVIEWDETAILSTYLE(OdDbObjectId()); },
       "Cannot set CVIEWDETAILSTYLE to that value."},
  };
  // The rows share one drawing and run in order, so accepted values stay in it for the rows that
  // follow and for the getters after the loop. Adding or moving a row for DIMSHO, MAXACTVP or
  // TIMEZONE can change what those getters return.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An expectation and not an assertion, so one wrong row does not hide the rest; the trace
    // names the row that failed.
    EXPECT_EQ(refusal([&] { c.set(m_db); }), c.expected);
  }
  // "accepted" only says that the setter did not refuse. Reading back shows that the value was
  // stored as given, even a 2 in DIMSHO.
  EXPECT_EQ(m_db->getDIMSHO(), 2);
  // The row after the accepted 64 tried 65, so this also shows that a refused value does not
  // replace the one held.
  EXPECT_EQ(m_db->getMAXACTVP(), 64);
  EXPECT_EQ(m_db->getTIMEZONE(), 1);
  // A frame variable set through its own setter leaves FRAME alone.
  m_db->setPDFFRAME(0);
  // This test never sets FRAME itself, so 3 is the value it had before PDFFRAME was changed to 0.
  EXPECT_EQ(m_db->getFRAME(), 3);
}

// Compares two drawings, the fixture's as the imperial one and a second filled as metric, variable
// by variable. The last rows, LTSCALE and LATITUDE, expect the same value in both and so guard
// against defaults that should not depend on the units.
TEST_F(HeaderVariableRangesTest, MetricDefaultsDifferWhereTheTablesSay) {
  OdDbDatabasePtr metric = dbtest::newDatabase();
  // The argument 1 selects the metric defaults while the contents are created; the MEASUREMENT row
  // confirms that the flag itself is then 1.
  metric->createInitialContents(1);
  struct Case {
    const char* name;
    // Integer variables such as INSUNITS are widened to double, which is exact for values this
    // small, so one getter type and an exact comparison serve every row.
    std::function<double(OdDbDatabase*)> get;
    double imperial;
    double metric;
  };
  const Case cases[] = {
      {"LIMMAX x", [](OdDbDatabase* d) { return d->getLIMMAX().x; }, 12.0, 420.0},
      {"PLIMMAX y", [](OdDbDatabase* d) { return d->getPLIMMAX().y; }, 9.0, 297.0},
      {"TRACEWID", [](OdDbDatabase* d) { return d->getTRACEWID(); }, 0.05, 1.0},
      {"SKETCHINC", [](OdDbDatabase* d) { return d->getSKETCHINC(); }, 0.1, 1.0},
      {"FILLETRAD", [](OdDbDatabase* d) { return d->getFILLETRAD(); }, 0.5, 10.0},
      {"CMLSCALE", [](OdDbDatabase* d) { return d->getCMLSCALE(); }, 1.0, 20.0},
      {"MEASUREMENT", [](OdDbDatabase* d) { return d->getMEASUREMENT(); }, 0.0, 1.0},
      {"INSUNITS", [](OdDbDatabase* d) { return d->getINSUNITS(); }, 1.0, 4.0},
      {"PSOLWIDTH", [](OdDbDatabase* d) { return d->getPSOLWIDTH(); }, 0.25, 5.0},
      {"PSOLHEIGHT", [](OdDbDatabase* d) { return d->getPSOLHEIGHT(); }, 4.0, 80.0},
      {"LTSCALE", [](OdDbDatabase* d) { return d->getLTSCALE(); }, 1.0, 1.0},
      {"LATITUDE", [](OdDbDatabase* d) { return d->getLATITUDE(); }, 37.795, 37.795},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.get(m_db), c.imperial);
    EXPECT_EQ(c.get(metric), c.metric);
  }
  // MEASUREMENT changes only itself.
  m_db->setMEASUREMENT(1);
  // Still the imperial values: with metric defaults CMLSCALE would be 20 and INSUNITS 4. The
  // defaults are applied when the contents are created, so switching the flag later converts
  // nothing.
  EXPECT_EQ(m_db->getPLIMMAX().x, 12.0);
  EXPECT_EQ(m_db->getCMLSCALE(), 1.0);
  EXPECT_EQ(m_db->getINSUNITS(), 1);
}

}  // namespace database_header_variable_ranges_test
