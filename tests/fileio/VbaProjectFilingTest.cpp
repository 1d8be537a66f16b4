// A drawing's VBA project written to DWG and DXF of several versions and read back: older files
// keep its bytes in the record, R2004 and later in a section of their own, DXF in binary chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbVbaProject.h"
#include "database/nongraphical/OdDbVbaProjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_vba_project_filing_test {

namespace {

const OdChar* const kKey = OD_T("PROJECT");

std::vector<OdUInt8> projectBytes(OdUInt32 count) {
  std::vector<OdUInt8> bytes;
  for (OdUInt32 i = 0; i < count; ++i) bytes.push_back(OdUInt8((i * 37 + 11) & 0xFF));
  return bytes;
}

OdDbDatabasePtr drawingWithProject(const std::vector<OdUInt8>& bytes) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdDbVbaProjectPtr project = OdDbVbaProject::newInstance();
  OdArray<OdUInt8>& data = OdDbVbaProjectImpl::getImpl(project)->m_data;
  for (OdUInt8 byte : bytes) data.append(byte);
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
  named->putEntry(OdString(kKey), project);
  return db;
}

// The bytes of the project the drawing holds; "none" when it holds none.
std::string projectOf(OdDbDatabase* db, std::vector<OdUInt8>& bytes) {
  bytes.clear();
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead));
  OdDbVbaProjectPtr project = OdDbVbaProjectPtr::cast(named->openEntry(OdString(kKey)));
  if (project.isNull()) return "none";
  const OdArray<OdUInt8>& data = OdDbVbaProjectImpl::getImpl(project)->m_data;
  bytes.assign(data.getPtr(), data.getPtr() + data.length());
  return "project";
}

}  // namespace

class VbaProjectFiling : public DatabaseModuleFixture {};

TEST_F(VbaProjectFiling, BytesComeBackFromEveryFormAndVersion) {
  struct Format {
    const char* name;
    int kind;
    int version;
  };
  const Format formats[] = {
      {"DWG R2000", 0, OdDb::kDwgVersionR2000},        {"DWG R2004", 0, OdDb::kDwgVersionR2004},
      {"DWG R2007", 0, OdDb::kDwgVersionR2007},        {"DWG R2010", 0, OdDb::kDwgVersionR2010},
      {"DWG R2013", 0, OdDb::kDwgVersionR2013},        {"DXF R2004", 1, OdDb::kDwgVersionR2004},
      {"binary DXF R2013", 2, OdDb::kDwgVersionR2013},
  };
  // Long enough for several binary chunks and pages; and the empty project.
  for (const OdUInt32 count : {3000u, 0u}) {
    const std::vector<OdUInt8> written = projectBytes(count);
    for (const Format& format : formats) {
      SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(count) + " bytes");
      OdDbDatabasePtr made = drawingWithProject(written);
      std::string bytes = dbtest::writeDrawingBytes(made.get(), format.kind, format.version);
      OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
      ASSERT_FALSE(read.isNull());
      std::vector<OdUInt8> back;
      ASSERT_EQ(projectOf(read.get(), back), "project");
      EXPECT_TRUE(back == written) << back.size() << " bytes read back";
    }
  }
}

}  // namespace fileio_vba_project_filing_test
