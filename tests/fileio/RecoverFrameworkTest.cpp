// What the recovering loaders share: the audit information and its reports, seeking to a section
// with its fallback, the CRC check of a section, and the search of the whole file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountingStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/filers/OdDbFilerController.h"
#include "database/object/OdDbAuditInfo.h"
#include "tests/support/AuditFindings.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "fileio/dwg/recover/OdDbRecover.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace fileio_recover_framework_test {

namespace {

// A controller with the recover base over a stream read through the CRC wrapper.
class TestRecover : public OdDbFilerController, public OdDbRecover {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  void reportSummary() override {}
  void over(OdStreamBuf* stream) {
    m_crc = OdStreamWithCrc16::createOver(stream);
    attachStream(m_crc.get());
    useCrcStream(m_crc.get());
  }
  OdStreamWithCrc16Ptr m_crc;
};

class RecoverFrameworkTest : public DatabaseModuleFixture {
 protected:
  void TearDown() override {
    m_recover.attachStream(nullptr);
    m_recover.m_crc = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  void overBytes(const std::string& bytes) {
    m_bytes = bytes;
    m_recover.over(OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size()).get());
  }
  OdStaticRxObject<TestRecover> m_recover;
  AuditFindings m_reports;
  std::string m_bytes;
};

TEST_F(RecoverFrameworkTest, AuditInformationAndTheStartOfARecovery) {
  // Without audit information nothing is reported, but findings still count.
  m_recover.startRecover(nullptr);
  m_recover.reportFinding(OdString(OD_T("value")), OdString(OD_T("Skip")));
  EXPECT_EQ(m_recover.errorsFound(), 1);

  EXPECT_THROW(m_recover.assignAuditInfo(nullptr), OdError);
  m_recover.assignAuditInfo(&m_reports);
  EXPECT_THROW(m_recover.assignAuditInfo(nullptr), OdError);
  EXPECT_EQ(m_recover.recoverAuditInfo(), &m_reports);
  EXPECT_FALSE(m_reports.isFixing());
  m_recover.startRecover(nullptr);
  EXPECT_TRUE(m_reports.isFixing());
  ASSERT_EQ(m_reports.infos.size(), 1u);
  EXPECT_EQ(m_reports.infos[0], "Recover .dwg file.");
  m_recover.reportFinding(OdString(OD_T("value")), OdString(OD_T("Skip")));
  ASSERT_EQ(m_reports.lines.size(), 1u);
  EXPECT_EQ(m_reports.lines[0], ".dwg file|value||Skip");
  // The recovery keeps its own count; the audit information's counters are the audit's.
  EXPECT_EQ(m_recover.errorsFound(), 2);
  EXPECT_EQ(m_reports.foundErrorTotal(), 0);
}

TEST_F(RecoverFrameworkTest, SeekingToASection) {
  overBytes(std::string(64, 'x'));
  m_recover.assignAuditInfo(&m_reports);
  m_recover.stream()->seekTo(5, OdStreamBuf::kSeekFromStart);
  struct Case {
    OdUInt64 address;
    bool reached;
    const char* report;
  } cases[] = {
      {0, false, ".dwg file|Header address 00000000||Skip"},
      {64, false, ".dwg file|Header address 00000040||Skip"},
      {0x123456789ULL, false, ".dwg file|Header address 23456789||Skip"},
      {20, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    m_reports.lines.clear();
    const OdUInt64 before = m_recover.stream()->currentPosition();
    EXPECT_EQ(m_recover.seekToSection(&m_recover, c.address, OdString(OD_T("Header"))), c.reached);
    if (c.reached) {
      EXPECT_TRUE(m_reports.lines.empty());
      EXPECT_EQ(m_recover.stream()->currentPosition(), c.address);
    } else {
      ASSERT_EQ(m_reports.lines.size(), 1u);
      EXPECT_EQ(m_reports.lines[0], c.report);
      EXPECT_EQ(m_recover.stream()->currentPosition(), before);
    }
  }
}

TEST_F(RecoverFrameworkTest, SectionCrc) {
  overBytes(std::string(16, 'x'));
  m_recover.assignAuditInfo(&m_reports);
  m_recover.m_crc->setCrc(0);
  m_recover.checkSectionCrc(&m_recover, OdString(OD_T("Header")));
  EXPECT_TRUE(m_reports.lines.empty());
  m_recover.m_crc->setCrc(0x1234);
  m_recover.checkSectionCrc(&m_recover, OdString(OD_T("Header")));
  ASSERT_EQ(m_reports.lines.size(), 1u);
  EXPECT_EQ(m_reports.lines[0], ".dwg file|CRC does not match in Header||");
  EXPECT_EQ(m_recover.errorsFound(), 1);
}

TEST_F(RecoverFrameworkTest, SearchingTheWholeFile) {
  std::string bytes(40, '.');
  bytes.replace(0, 3, "abc");
  bytes.replace(20, 3, "xyz");
  overBytes(bytes);
  m_recover.stream()->seekTo(7, OdStreamBuf::kSeekFromStart);
  const OdUInt8 atStart[] = {'a', 'b', 'c'};
  const OdUInt8 inside[] = {'x', 'y', 'z'};
  const OdUInt8 absent[] = {'q'};
  // An occurrence at offset 0 reads as none.
  EXPECT_EQ(m_recover.findInFile(&m_recover, atStart, 3), 0u);
  EXPECT_EQ(m_recover.findInFile(&m_recover, inside, 3), 20u);
  EXPECT_EQ(m_recover.findInFile(&m_recover, absent, 1), 0u);
  EXPECT_EQ(m_recover.stream()->currentPosition(), 7u);
  // The file is read once: a change below the stream is seen only after the cache is emptied.
  m_bytes.replace(30, 1, "q");
  EXPECT_EQ(m_recover.findInFile(&m_recover, absent, 1), 0u);
  m_recover.emptyFileCache();
  EXPECT_EQ(m_recover.findInFile(&m_recover, absent, 1), 30u);
}

// A read of the whole file that fails leaves no cache behind: the next search reads the file again
// and finds what it holds, instead of searching what the failed read left.
TEST_F(RecoverFrameworkTest, ASearchWhoseReadFailsLeavesNoCache) {
  std::string bytes(40, '.');
  bytes.replace(20, 3, "xyz");
  OdStaticRxObject<fileiotest::CountingStream> stream;
  stream.over(bytes.data(), bytes.size());
  m_recover.over(&stream);
  const OdUInt8 inside[] = {'x', 'y', 'z'};
  stream.failNextRead();
  EXPECT_THROW(m_recover.findInFile(&m_recover, inside, 3), OdError);
  EXPECT_EQ(m_recover.findInFile(&m_recover, inside, 3), 20u);
  m_recover.attachStream(nullptr);
  m_recover.m_crc = nullptr;
}

TEST_F(RecoverFrameworkTest, SearchingAnEmptyFileEndsTheRecovery) {
  m_recover.over(OdMemoryStream::createWithPageSize(64).get());
  m_recover.assignAuditInfo(&m_reports);
  const OdUInt8 pattern[] = {'x'};
  try {
    m_recover.findInFile(&m_recover, pattern, 1);
    FAIL() << "an empty file is searched";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eRecoveryFailed);
  }
  ASSERT_EQ(m_reports.lines.size(), 1u);
  EXPECT_EQ(m_reports.lines[0], ".dwg file|File too short||Failed");
}

}  // namespace

}  // namespace fileio_recover_framework_test
