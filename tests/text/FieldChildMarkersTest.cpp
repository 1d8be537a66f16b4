// The child markers of text field codes: cutting a code into lines and renumbering the markers
// of a part to the children it names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "text/fields/OdFieldChildMarkers.h"

namespace text_field_child_markers_test {

namespace {

using dbtest::narrow;

class FieldChildMarkers : public NewDatabaseFixture {
 protected:
  // Ids of objects of the drawing; the markers only compare them.
  OdDbObjectId idNumber(int n) {
    while (m_ids.size() <= static_cast<std::size_t>(n))
      m_ids.push_back(m_db->addObjectToDatabase(OdDbXrecord::createObject().get()));
    return m_ids[static_cast<std::size_t>(n)];
  }
  std::vector<OdDbObjectId> m_ids;
};

}  // namespace

TEST_F(FieldChildMarkers, APartNamesItsChildrenFromZero) {
  // Three children; the last id is null (a child that did not open as a field).
  OdArray<OdDbObjectId> children;
  for (int n : {1, 2}) children.append(idNumber(n));
  children.append(OdDbObjectId());
  struct Case {
    const char16_t* code;
    const char* renumbered;
    std::vector<int> named;  // the children, by their number in the list above
  };
  const Case cases[] = {
      {u"a %<\\_FldIdx 1>% b", "a %<\\_FldIdx 0>% b", {2}},
      // Numbered in order of first appearance; a child named twice is held once.
      {u"%<\\_FldIdx 1>%%<\\_FldIdx 0>%%<\\_FldIdx 1>%", "%<\\_FldIdx 0>%%<\\_FldIdx 1>%%<\\_FldIdx 0>%", {2, 1}},
      // Markers naming no child (past the list, or its null entry) follow the children named.
      {u"%<\\_FldIdx 7>%%<\\_FldIdx 0>%%<\\_FldIdx 2>%", "%<\\_FldIdx 1>%%<\\_FldIdx 0>%%<\\_FldIdx 2>%", {1}},
      // Not markers: no digits, no closing, more digits than a number holds.
      {u"%<\\_FldIdx >% %<\\_FldIdx 1 %<\\_FldIdx 1234567890>%",
       "%<\\_FldIdx >% %<\\_FldIdx 1 %<\\_FldIdx 1234567890>%",
       {}},
      {u"plain", "plain", {}},
  };
  for (const Case& c : cases) {
    const OdFieldCodePart part = fieldCodePart(OdString(c.code), children);
    EXPECT_EQ(narrow(part.code), c.renumbered) << narrow(OdString(c.code));
    std::vector<OdDbObjectId> expected;
    for (int n : c.named) expected.push_back(idNumber(n));
    EXPECT_EQ(std::vector<OdDbObjectId>(part.children.begin(), part.children.end()), expected)
        << narrow(OdString(c.code));
  }
}

TEST_F(FieldChildMarkers, CodesCutAtParagraphBreaksAndMarkersShift) {
  struct Case {
    const char16_t* code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {u"a\\Pb\\P", {"a", "b", ""}},
      // An escaped backslash before P is text, as is a lone backslash at the end.
      {u"a\\\\Pb\\", {"a\\\\Pb\\"}},
      {u"%<\\_FldIdx 0>%\\P%<\\_FldIdx 1>%", {"%<\\_FldIdx 0>%", "%<\\_FldIdx 1>%"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const OdString& line : splitAtParagraphBreaks(OdString(c.code))) lines.push_back(narrow(line));
    EXPECT_EQ(lines, c.lines) << narrow(OdString(c.code));
  }
  EXPECT_EQ(narrow(shiftChildMarkers(OdString(u"x%<\\_FldIdx 0>%y%<\\_FldIdx 9>%"), 3)),
            "x%<\\_FldIdx 3>%y%<\\_FldIdx 12>%");
}

}  // namespace text_field_child_markers_test
