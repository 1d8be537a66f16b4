// The errors of refused and unknown system variables: their codes, bounds and texts.

#include <climits>
#include <string>

#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/OdInvalidSysvarValueErrCtx.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace layouts_sys_var_error_test {

namespace {

using dbtest::narrow;

class SysVarErrorTest : public DatabaseModuleFixture {};

// Two neighbouring integers read as a pair, "0 or 1 only", and wider ranges as "between". The
// error's context carries the variable's name and both bounds besides the finished text, so a
// caller can inspect the range without parsing the message.
TEST_F(SysVarErrorTest, IntegerRangesChooseTheirMessageByWidth) {
  struct Case {
    OdInt32 minimum, maximum;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "Requires 0 or 1 only."},
      {0, 2, "Requires an integer between 0 and 2."},
      {1, 100, "Requires an integer between 1 and 100."},
      {INT_MAX - 1, INT_MAX, "Requires 2147483646 or 2147483647 only."},
      // The maximum plus one wraps in 32 bits; it must not read as a pair.
      {INT_MAX, INT_MIN, "Requires an integer between 2147483647 and -2147483648."},
  };
  for (const Case& c : cases) {
    const OdError_InvalidSysvarValue error = makeSysvarRangeErrorInt(OdString(OD_T("GRIDMAJOR")), c.minimum, c.maximum);
    EXPECT_EQ(error.code(), eInvalidInput);
    EXPECT_EQ(narrow(error.context()->errorText()), c.text);
    // Held in a local so that the context stays alive for as long as the raw pointer from the cast
    // is used.
    const OdErrorContextPtr held = error.context();
    const auto* range = dynamic_cast<const OdInvalidSysvarValueErrCtx*>(held.get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(narrow(range->name()), "GRIDMAJOR");
    ASSERT_FALSE(range->lowestValue().isNull());
    ASSERT_FALSE(range->highestValue().isNull());
    // The bounds travel in 32-bit integer buffers, which INT_MAX needs; a 16-bit one could not
    // hold it.
    EXPECT_EQ(range->lowestValue()->typeCode(), 5010);
    EXPECT_EQ(range->highestValue()->int32Value(), c.maximum);
    EXPECT_FALSE(range->isRealRange());
    EXPECT_EQ(range->minimum(), c.minimum);
  }
}

TEST_F(SysVarErrorTest, RealRangeAndPlainRefusalAndUnknownName) {
  // Whole reals are written without decimals, so -1.0 appears as "-1" in the text.
  const OdError_InvalidSysvarValue real = makeSysvarRangeErrorReal(OdString(OD_T("LTSCALE")), -1.0, 1.0);
  EXPECT_EQ(narrow(real.context()->errorText()), "Requires a real between -1 and 1.");
  const OdErrorContextPtr realContext = real.context();
  const auto* range = dynamic_cast<const OdInvalidSysvarValueErrCtx*>(realContext.get());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->lowestValue()->typeCode(), 5001);
  EXPECT_TRUE(range->isRealRange());
  EXPECT_DOUBLE_EQ(range->high(), 1.0);

  const OdError_InvalidSysvarValue plain = makeInvalidSysvarError(OdString(OD_T("SNAPUNIT")));
  EXPECT_EQ(plain.code(), eInvalidInput);
  EXPECT_EQ(narrow(plain.context()->errorText()), "Cannot set SNAPUNIT to that value.");
  const OdErrorContextPtr plainContext = plain.context();
  // A plain refusal uses the same context class as a range error. Code that reads the bounds must
  // therefore test them for null first.
  const auto* bare = dynamic_cast<const OdInvalidSysvarValueErrCtx*>(plainContext.get());
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->lowestValue().isNull());
  EXPECT_EQ(narrow(bare->name()), "SNAPUNIT");

  // An unknown name carries the same code as a refused value, so callers have to tell the two
  // apart by the error type or the text.
  const OdError_UnknownSysvar unknown = makeUnknownSysvarError(OdString(OD_T("NOSUCHVAR")));
  EXPECT_EQ(unknown.code(), eInvalidInput);
  EXPECT_EQ(narrow(unknown.context()->errorText()), "Unknown System Variable NOSUCHVAR");
}

TEST_F(SysVarErrorTest, BoundsOfAnotherKindReadAsInvalidInput) {
  struct Case {
    OdResBufPtr lowest, highest;
    const char* text;
  };
  // The kind of the bounds decides the sentence: integers, reals, or the general text when they
  // are missing or of another kind. 3 and 4 are neighbours, so the 16-bit row gives the pair form
  // just as 32-bit bounds do.
  const Case cases[] = {
      {OdResBufPtr(), OdResBufPtr(), "Invalid input"},
      {OdResBuf::newWithString(5005, OdString(OD_T("a"))), OdResBuf::newWithString(5005, OdString(OD_T("b"))),
       "Invalid input"},
      // Type by the lowest bound: a 16-bit lowest with a 16-bit highest.
      {OdResBuf::newWithInt16(5003, 3), OdResBuf::newWithInt16(5003, 4), "Requires 3 or 4 only."},
      // An angle counts as a real.
      {OdResBuf::newWithDouble(5004, 0.5), OdResBuf::newWithDouble(5004, 2.5), "Requires a real between 0.5 and 2.5."},
      // A missing highest bound reads as 0.
      {OdResBuf::newWithInt32(5010, 5), OdResBufPtr(), "Requires an integer between 5 and 0."},
  };
  for (const Case& c : cases) {
    // The context is built directly because the range makers used above take plain numbers and
    // could not pass a null or text bound.
    OdSmartPtr<OdInvalidSysvarValueErrCtx> context =
        OdRxObjectImpl<OdInvalidSysvarValueErrCtx>::createObject(OdString(OD_T("X")), c.lowest, c.highest);
    // The code is the same for each row, whichever sentence the bounds lead to.
    EXPECT_EQ(context->resultCode(), eInvalidInput);
    EXPECT_EQ(narrow(context->errorText()), c.text);
  }
}

}  // namespace

}  // namespace layouts_sys_var_error_test
