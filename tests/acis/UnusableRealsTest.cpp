// The readers of both forms count the reals of a model that no model can hold: not finite, or so
// large that their square is not. Every real of a cone, a torus and a box, in the text and in the
// binary form, is set in turn to such a value and to usable ones; data the reader keeps without
// understanding it is not counted, as the text form keeps it as words.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "acis/file/AUXStreamBinary.h"
#include "acis/file/AUXStreamText.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/acis/AcisTestSupport.h"
#include "tests/support/AcisModelFields.h"
#include "tests/support/FixtureFile.h"

namespace acis_unusable_reals_test {

namespace {

int64_t unusableRealsRead(const std::string& bytes) {
  ACIS::File model;
  acistest::readModel(model, bytes);
  return model.unusableReals();
}

const char* const kBodies[] = {"cone", "torus_spindle", "box"};

}  // namespace

TEST(UnusableReals, EveryRealOfTheTextRecordsCountsWhenItIsNoNumberAModelHolds) {
  for (const char* body : kBodies) {
    SCOPED_TRACE(body);
    const std::string text = dbtest::fixtureBytes(std::string("acis/") + body + ".sat");
    ACIS::File model;
    ASSERT_TRUE(acistest::readModel(model, text));
    EXPECT_EQ(model.unusableReals(), 0);
    const std::vector<acistest::RealField> fields = acistest::satRealFields(text);
    ASSERT_GT(fields.size(), 20u);
    for (const acistest::RealField& field : fields) {
      SCOPED_TRACE(text.substr(field.at, field.length) + " at " + std::to_string(field.at));
      for (const char* value : {"inf", "-inf", "nan", "1e999", "1e300", "-1e300", "2e154"})
        EXPECT_EQ(unusableRealsRead(acistest::withSatField(text, field, value)), 1) << value;
      for (const char* value : {"0", "1e150", "-1e-300"})
        EXPECT_EQ(unusableRealsRead(acistest::withSatField(text, field, value)), 0) << value;
    }
  }
}

TEST(UnusableReals, EveryDoubleOfTheBinaryRecordsCountsWhenItIsNoNumberAModelHolds) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* body : kBodies) {
    SCOPED_TRACE(body);
    const std::string bytes = dbtest::fixtureBytes(std::string("acis/") + body + ".sab");
    ACIS::File model;
    ASSERT_TRUE(acistest::readModel(model, bytes));
    EXPECT_EQ(model.unusableReals(), 0);
    const std::vector<acistest::RealField> fields = acistest::sabDoubleFields(bytes);
    // As many as the text form holds.
    ASSERT_EQ(fields.size(),
              acistest::satRealFields(dbtest::fixtureBytes(std::string("acis/") + body + ".sat")).size());
    for (const acistest::RealField& field : fields) {
      SCOPED_TRACE("double at " + std::to_string(field.at));
      for (double value : {inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300})
        EXPECT_EQ(unusableRealsRead(acistest::withSabDouble(bytes, field, value)), 1) << value;
      for (double value : {0.0, 1e150, 1e-310})
        EXPECT_EQ(unusableRealsRead(acistest::withSabDouble(bytes, field, value)), 0) << value;
    }
  }
}

// A record of a kind the reader does not know keeps its values as read: no count, in either form;
// the same value read as a real counts.
TEST(UnusableReals, DataKeptAsReadIsNotCounted) {
  const std::string text =
      acistest::satText(700, {"body $-1 -1 $-1 $-1 $-1 $-1 #", "strange-attrib $-1 -1 $-1 $-1 $0 nan 1e300 inf #"});
  ACIS::File model;
  ASSERT_TRUE(acistest::readModel(model, text));
  EXPECT_EQ(model.unusableReals(), 0);

  std::string bytes = std::string("\x06", 1) + std::string("\x00\x00\x00\x00\x00\x00\xF8\x7F", 8) + "\x11";
  for (const bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw" : "typed");
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    ACIS::AUXStreamBufODInImpl buffer(stream.get());
    ACIS::AUXStreamInBinaryOD in(&buffer);
    in.setVersion(700);
    ACIS::RawTokenList tokens;
    double x = 1;
    if (raw)
      in.readRawTokens(tokens);
    else
      in.readDouble(x);
    EXPECT_EQ(in.unusableReals(), raw ? 0 : 1);
    if (!raw) {
      EXPECT_EQ(x, 0.0);  // read as 0, as a binary double that is no number always is
    }
  }
}

}  // namespace acis_unusable_reals_test
