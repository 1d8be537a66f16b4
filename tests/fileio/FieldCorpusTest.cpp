// The fields of a real drawing: the sixteen FIELD objects of an MText drawing load with their codes,
// children and values, each text field's evaluated text is the text its MText stores, the field list
// names them all, and DWG and DXF records of them round-trip.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_field_corpus_test {

using dbtest::narrow;

namespace {

// The drawing is read along two paths that meet in the tests: the loader builds m_db from its
// bytes, while mtextContents parses the same bytes by itself. A field's evaluated text can so be
// held against text that never passed through the loader.
const char* const kDrawing = "ezdxf_mtext_complex_inline_codes.dxf";

std::filesystem::path drawingPath() { return std::filesystem::path(corpus::drawingPath(kDrawing)); }

// Binary mode keeps the carriage returns, so the bytes are the same on every platform;
// mtextContents strips them line by line.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// UTF-8 text (the file's encoding) as UTF-16 code units.
OdString fromUtf8(const std::string& bytes) {
  // The lead byte tells how many continuation bytes follow, and each of those adds six bits. For
  // example 0xC3 0xA9 has one extra byte: 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
  OdString out;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    // The bound on i + k keeps a sequence cut off at the end of the input from reading past it;
    // the code is then made of the bytes that are there.
    for (int k = 1; k <= extra && i + k < bytes.size(); ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    // Codes above the 16-bit range become a surrogate pair. 0x1F600 less 0x10000 is 0xF600, whose
    // upper bits (0x3D) give 0xD83D and whose lower ten (0x200) give 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<OdChar>(0xD800 + (code >> 10));
      out += static_cast<OdChar>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<OdChar>(code);
    }
  }
  return out;
}

// DXF strings carry control characters as a caret and a letter ("^I" a tab, "^ " the caret itself).
OdString withoutCarets(const OdString& text) {
  OdString out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text.codeUnitAt(i);
    // A caret that ends the text has no letter to pair with and is kept as it stands.
    if (c == u'^' && i + 1 < text.getLength()) {
      // The pre-increment consumes the letter together with its caret, so it is not copied again
      // on the next turn. "^I" gives 73 - 64 = 9, the tab.
      const OdChar next = text.codeUnitAt(++i);
      out += next == u' ' ? u'^' : static_cast<OdChar>(next - 64);
    } else {
      out += c;
    }
  }
  return out;
}

// The contents of every MTEXT of the file, read straight from its groups (3 pieces, then 1), as the
// loader reads strings.
std::vector<OdString> mtextContents(const std::string& bytes) {
  // The lines are gathered first because a DXF group is two lines, the code and then its value,
  // and the loop below steps over them in pairs.
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<OdString> out;
  bool inMtext = false;
  std::string text;
  // Stepping by two keeps codes at even indexes. The test on i + 1 leaves out a last line that has
  // no partner.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    // std::stoi passes over the leading blanks with which DXF pads its codes, and throws on a line
    // that is not a number.
    const int code = std::stoi(lines[i]);
    const std::string& value = lines[i + 1];
    if (code == 0) {
      // An MTEXT is complete only when the next group 0 arrives, be it another entity or the
      // closing EOF. Decoding waits until the pieces are joined, so a UTF-8 sequence or a caret
      // pair split between two pieces is still read whole.
      if (inMtext) out.push_back(withoutCarets(fromUtf8(text)));
      inMtext = value == "MTEXT";
      text.clear();
    } else if (inMtext && (code == 3 || code == 1)) {
      // The pieces are joined in file order, which is text order because the 3 groups come ahead
      // of the final 1.
      text += value;
    }
  }
  return out;
}

// Where two texts part, for the failure message.
std::string firstDifference(const OdString& a, const OdString& b) {
  // The index stops at the first unequal unit or at the end of the shorter text. With "abc" and
  // "abd" it is 2, and the message shows 99 against 100; where one text is the start of the other,
  // only the longer one has a unit to show.
  int i = 0;
  while (i < a.getLength() && i < b.getLength() && a.codeUnitAt(i) == b.codeUnitAt(i)) ++i;
  std::ostringstream out;
  out << "lengths " << a.getLength() << " and " << b.getLength() << ", first difference at " << i;
  if (i < a.getLength()) out << ": " << static_cast<int>(a.codeUnitAt(i));
  if (i < b.getLength()) out << " against " << static_cast<int>(b.codeUnitAt(i));
  return out.str();
}

}  // namespace

// Loads the drawing afresh for each test and keeps both the database and the raw bytes, so a test
// can compare loaded objects with what the file says. Tests reach the fields by handle through
// field().
class FieldCorpusTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be asked for here before going on without a working environment.
    if (HasFatalFailure()) return;
    // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does, with
    // m_db null.
    if (!std::filesystem::exists(drawingPath())) GTEST_SKIP() << "no test drawing at " << drawingPath();
    m_bytes = readFile(drawingPath());
    // The loader is given a copy, so m_bytes stays exactly the file's content for mtextContents,
    // whatever loading does to its buffer.
    std::string copy = m_bytes;
    m_db = dbtest::loadDrawingBytes(copy);
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    // The database is let go before the base fixture tears down its environment; left to the
    // member's destructor, it would be released only afterwards.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Opens the object for reading and casts it to a field. Callers check the result for null before
  // using it.
  OdDbFieldPtr field(OdUInt64 handle) {
    return OdDbFieldPtr::cast(m_db->idFromHandle(OdObjectHandle(handle)).fetchObject(OdDb::kForRead).get());
  }

  std::string m_bytes;
  OdDbDatabasePtr m_db;
};

// Pairs of (text field, its AcVar child) as the file holds them.
const std::pair<OdUInt64, OdUInt64> kFields[] = {{0xA9, 0xCD}, {0xDD, 0xDE},   {0xE4, 0xE5},   {0xEB, 0xEC},
                                                 {0xF7, 0xF8}, {0x100, 0x101}, {0x107, 0x108}, {0x10E, 0x10F}};

// Walks the eight parent and child pairs, first the text field, then its AcVar child, and last the
// link from the parent's evaluated text to an MTEXT of the file.
TEST_F(FieldCorpusTest, SixteenFieldsLoadWithCodesChildrenAndValues) {
  const std::vector<OdString> contents = mtextContents(m_bytes);
  // This also guards contents[0] in the failure message at the end of the loop.
  ASSERT_FALSE(contents.empty());
  for (const auto& [parentHandle, childHandle] : kFields) {
    // Handles are traced in hexadecimal, so a failure names the pair as kFields spells it.
    SCOPED_TRACE(testing::Message() << std::hex << parentHandle);
    OdDbFieldPtr parent = field(parentHandle);
    OdDbFieldPtr child = field(childHandle);
    ASSERT_FALSE(parent.isNull());
    ASSERT_FALSE(child.isNull());

    EXPECT_EQ(narrow(parent->evaluatorId()), "_text");
    EXPECT_TRUE(parent->isTextFieldWithChildren());
    // Fatal, because the next line reads the first child id.
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->childFieldIds()[0], child->ownId());
    // A text field's code shows its child's code in place of the child's placeholder.
    EXPECT_NE(parent->getFieldCode(OdDbField::kFieldCode).indexOfText(OD_T("Filename: \\AcVar Filename \\f \"%fn6\"")),
              -1);
    EXPECT_EQ(parent->evaluationOption(), 63);
    EXPECT_EQ(parent->state(), 41);
    EXPECT_EQ(parent->evaluationStatus(), 2);

    EXPECT_EQ(narrow(child->evaluatorId()), "AcVar");
    EXPECT_EQ(narrow(child->getFieldCode(OdDbField::kFieldCode)), "\\AcVar Filename \\f \"%fn6\"");
    EXPECT_EQ(narrow(child->getData(OD_T("Variable")).textValue()), "Filename");
    EXPECT_EQ(child->state(), 59);
    EXPECT_EQ(child->childCount(), 0);

    // The child's value formats by its own format to the text it stores.
    OdFieldValue value;
    ASSERT_EQ(child->getValue(value), eOk);
    // The value holds the full path while the shown text is the bare file name, so the checks that
    // follow prove that the format is applied and not just that the stored string is returned.
    EXPECT_EQ(narrow(value.textValue()), "C:\\Users\\manfred\\Desktop\\Outbox\\mtext_complex_inline_codes.dxf");
    EXPECT_EQ(narrow(value.formatString()), "%fn6");
    EXPECT_EQ(narrow(child->valueText()), "mtext_complex_inline_codes.dxf");
    // Formatting the value anew must agree with the text stored beside it in the field.
    EXPECT_EQ(value.formattedText(), child->valueText());
    EXPECT_EQ(narrow(child->getFieldCode(OdDbField::kEvaluatedText)), "mtext_complex_inline_codes.dxf");

    // The text field's evaluated text is its stored value, its checksum and the MText's contents.
    const OdString evaluated = parent->getFieldCode(OdDbField::kEvaluatedText);
    // The same text is reached in three ways: through the evaluated code, through valueText, and
    // through the text of the value object below.
    EXPECT_EQ(evaluated, parent->valueText());
    OdFieldValue parentValue;
    ASSERT_EQ(parent->getValue(parentValue), eOk);
    EXPECT_EQ(parentValue.textValue(), evaluated);
    EXPECT_EQ(narrow(parentValue.formatString()), "static");
    // The checksum is kept as field data and read as a real number. It is compared with one
    // computed from the loaded text, so a single wrongly decoded character shows up here.
    EXPECT_EQ(parent->getData(OD_T("ACFD_FIELDTEXT_CHECKSUM")).realValue(), OdDbField::textChecksum(evaluated));
    // One constant serves all eight parents, so their evaluated texts must all have this checksum.
    // It also pins textChecksum itself, which the line above could not do if stored and computed
    // values went wrong together.
    EXPECT_EQ(parent->getData(OD_T("ACFD_FIELDTEXT_CHECKSUM")).realValue(), 206757213.0);
    // The text may match any MTEXT of the file, since the field's owner is not followed. On
    // failure the message compares it with the first MTEXT only.
    EXPECT_NE(std::find(contents.begin(), contents.end(), evaluated), contents.end())
        << firstDifference(evaluated, contents[0]);
  }
}

TEST_F(FieldCorpusTest, TheFieldListNamesEveryField) {
  OdDbDictionaryPtr root =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(root.isNull());
  OdDbFieldListPtr list =
      OdDbFieldListPtr::cast(root->entryId(OD_T("ACAD_FIELDLIST")).fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(list.isNull());
  // Sets compare membership alone, so the order in which the list holds its ids does not matter.
  std::set<OdUInt64> listed;
  for (const OdDbObjectId& id : list->fieldIds()) listed.insert(static_cast<OdUInt64>(id.handleValue()));
  std::set<OdUInt64> expected;
  for (const auto& [parent, child] : kFields) {
    expected.insert(parent);
    expected.insert(child);
  }
  // Both sides must hold the same sixteen handles: a field left out of the list fails, and so does
  // an extra entry.
  EXPECT_EQ(listed, expected);
}

// Each of the sixteen fields is written to a recording filer and read back into a new field, once
// per format and version. The source comes from the loaded drawing, so the records carry real
// children, data and values.
TEST_F(FieldCorpusTest, LoadedFieldsRoundTripThroughDwgAndDxfRecords) {
  for (const auto& [parentHandle, childHandle] : kFields) {
    for (OdUInt64 handle : {parentHandle, childHandle}) {
      OdDbFieldPtr source = field(handle);
      ASSERT_FALSE(source.isNull());
      // The filer carries the version, so writer and reader agree on the layout in each round.
      for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2013}) {
        SCOPED_TRACE(testing::Message() << std::hex << handle << std::dec << " version " << version);
        auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
        source->writeDwgFields(dwg.get());
        // Writing leaves the filer at its end; without the rewind the read would start there and
        // find nothing.
        dwg->rewind();
        OdDbFieldPtr fromDwg = OdDbField::createObject();
        ASSERT_EQ(fromDwg->readDwgFields(dwg.get()), eOk);
        // The reader must take exactly what the writer put down. Fields that compare equal could
        // still leave values unread, which in a record would go unnoticed.
        EXPECT_TRUE(dwg->atEnd());

        auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
        source->writeDxfFields(dxf.get());
        // A DXF object ends where the next group 0 begins. writeDxfFields writes only the object's
        // own groups, so the test adds the terminator that a following object would give.
        dxf->writeString(0, OD_T("ENDOBJ"));
        dxf->rewind();
        OdDbFieldPtr fromDxf = OdDbField::createObject();
        ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);

        // Both copies face the same checks, so DWG and DXF are held to one standard.
        for (OdDbField* copy : {fromDwg.get(), fromDxf.get()}) {
          EXPECT_EQ(copy->getFieldCode(OdDbField::kFieldCode), source->getFieldCode(OdDbField::kFieldCode));
          EXPECT_EQ(copy->evaluatorId(), source->evaluatorId());
          // Only the number of children is compared, not their ids.
          EXPECT_EQ(copy->childFieldIds().length(), source->childFieldIds().length());
          EXPECT_EQ(copy->valueText(), source->valueText());
          EXPECT_EQ(copy->dataCount(), source->dataCount());
          EXPECT_EQ(copy->state(), source->state());
          OdFieldValue a, b;
          source->getValue(a);
          copy->getValue(b);
          EXPECT_EQ(a.textValue(), b.textValue());
        }
      }
    }
  }
}

}  // namespace fileio_field_corpus_test
