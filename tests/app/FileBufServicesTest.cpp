// The file streams as the converter's system services make them: which stream a request gets, what
// a failed open says, and writing and reading across a gap past the end.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace app_file_buf_services_test {

namespace {

constexpr OdUInt32 kShareAll = 64;
constexpr OdUInt32 kCreateAlways = 2;
constexpr OdUInt32 kOpenExisting = 3;

OdString engineString(const std::string& ascii) {
  std::u16string units(ascii.begin(), ascii.end());
  return OdString(units.c_str());
}

using dbtest::narrow;

class FileBufServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/rastova_appfile_XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    m_path = name;
  }
  void TearDown() override { std::remove(m_path.c_str()); }

  OdSmartPtr<OdStreamBuf> create(const std::string& path, OdUInt32 access, OdUInt32 creation) {
    return m_services.createFileStream(engineString(path), access, kShareAll, creation);
  }
  long long sizeOnDisk() const {
    struct stat st;
    return ::stat(m_path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }

  OdStaticRxObject<ExSystemServices> m_services;
  std::string m_path;
};

}  // namespace

TEST_F(FileBufServicesTest, AccessChoosesTheStream) {
  struct Case {
    OdUInt32 access;
    bool writes;
  };
  const Case cases[] = {
      {kOdGenericRead, false}, {kOdGenericWrite, true}, {kOdGenericRead | kOdGenericWrite, true}, {0, false}};
  for (const Case& c : cases) {
    OdSmartPtr<OdStreamBuf> s = create(m_path, c.access, kOpenExisting);
    ASSERT_FALSE(s.isNull());
    OdStreamBuf* raw = s.get();
    EXPECT_EQ(dynamic_cast<OdWrFileBuf*>(raw) != nullptr, c.writes) << c.access;
    EXPECT_EQ(dynamic_cast<OdRdFileBuf*>(raw) != nullptr, !c.writes) << c.access;
    EXPECT_EQ(s->sharingMode(), static_cast<OdInt32>(kShareAll));
    EXPECT_EQ(narrow(s->streamName()), m_path);
  }
}

TEST_F(FileBufServicesTest, AFileThatCannotBeOpenedIsNamedInTheError) {
  const std::string missing = m_path + ".missing";
  const std::string inMissingFolder = m_path + ".none/drawing.dwg";
  struct Case {
    const char* what;
    std::function<void()> open;
    std::string name;
  };
  const Case cases[] = {
      {"missing file, read", [&] { create(missing, kOdGenericRead, kOpenExisting); }, missing},
      {"missing file, write", [&] { create(missing, kOdGenericWrite, kOpenExisting); }, missing},
      {"missing folder, create", [&] { create(inMissingFolder, kOdGenericWrite, kCreateAlways); }, inMissingFolder},
      {"read stream asked to write",
       [&] { OdRdFileBuf::createObject()->open(engineString(m_path), 64, kOdGenericWrite, 3); }, m_path},
  };
  for (const Case& c : cases) {
    try {
      c.open();
      ADD_FAILURE() << c.what << ": opened";
    } catch (const OdError_FileException& e) {
      EXPECT_EQ(e.code(), eCanTOpenFile) << c.what;
      EXPECT_EQ(narrow(e.fullDescription()), "Can't open file: \"" + c.name + "\"") << c.what;
    } catch (const OdError& e) {
      ADD_FAILURE() << c.what << ": code " << e.code();
    }
  }
  EXPECT_NE(::access(missing.c_str(), F_OK), 0);
  try {
    create(std::string(), kOdGenericRead, kOpenExisting);
    ADD_FAILURE() << "an empty name opened";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoFilename);
  }
}

// With every descriptor taken, an open fails like any other: its error is built and names the file.
// The sanitizer's own check of an object's type needs a descriptor the first time it meets the
// type, so the same failure is met and read once before the descriptors are taken (whatever ran
// before this test in its process).
TEST_F(FileBufServicesTest, AnOpenWithoutFreeDescriptorsFailsWithItsError) {
  try {
    create(m_path + ".missing", kOdGenericRead, kOpenExisting);
  } catch (const OdError_FileException& e) {
    EXPECT_EQ(e.code(), eCanTOpenFile);
    EXPECT_FALSE(e.fullDescription().isEmpty());
  }
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit none = saved;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  std::string failure;
  try {
    create(m_path, kOdGenericRead, kOpenExisting);
    failure = "opened";
  } catch (const OdError_FileException& e) {
    if (e.code() != eCanTOpenFile || narrow(e.fullDescription()) != "Can't open file: \"" + m_path + "\"")
      failure = narrow(e.fullDescription());
  } catch (const OdError& e) {
    failure = "code " + std::to_string(e.code());
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(failure, "");
}

TEST_F(FileBufServicesTest, WritingPastTheEndLeavesAZeroGap) {
  {
    OdSmartPtr<OdStreamBuf> w = create(m_path, kOdGenericWrite, kCreateAlways);
    w->writeOneByte('a');
    EXPECT_EQ(w->seekTo(100, OdStreamBuf::kSeekFromCurrent), 101u);
    EXPECT_EQ(w->streamLength(), 101u);  // the larger of the file size and the position
    const OdUInt8 tail[2] = {'y', 'z'};
    w->writeBytes(tail, 2);
    EXPECT_EQ(w->currentPosition(), 103u);
    EXPECT_EQ(w->streamLength(), 103u);
  }  // released: closed and written out
  EXPECT_EQ(sizeOnDisk(), 103);
  OdSmartPtr<OdStreamBuf> r = create(m_path, kOdGenericRead, kOpenExisting);
  ASSERT_EQ(r->streamLength(), 103u);
  std::vector<OdUInt8> all(103);
  r->readBytes(all.data(), 103);
  EXPECT_EQ(all[0], 'a');
  for (int i = 1; i <= 100; ++i) {
    ASSERT_EQ(all[i], 0) << i;
  }
  EXPECT_EQ(all[101], 'y');
  EXPECT_EQ(all[102], 'z');
  EXPECT_TRUE(r->isAtEnd());
  // A read stream of the whole file stops at its end: past it nothing can be read or reached.
  EXPECT_THROW(r->seekTo(1, OdStreamBuf::kSeekFromEnd), OdError_FileException);
  EXPECT_EQ(r->currentPosition(), 103u);
}

TEST_F(FileBufServicesTest, PositionsPastFourGibibytesThroughTheServices) {
  // A sparse file: the arithmetic of positions and lengths keeps all 64 bits.
  const OdUInt64 far = (OdUInt64(1) << 32) * 3 + 7;
  {
    OdSmartPtr<OdStreamBuf> w = create(m_path, kOdGenericWrite, kCreateAlways);
    EXPECT_EQ(w->seekTo(static_cast<OdInt64>(far), OdStreamBuf::kSeekFromStart), far);
    w->writeOneByte(0x5A);
    EXPECT_EQ(w->streamLength(), far + 1);
  }
  ASSERT_EQ(sizeOnDisk(), static_cast<long long>(far + 1));
  OdSmartPtr<OdStreamBuf> r = create(m_path, kOdGenericRead, kOpenExisting);
  EXPECT_EQ(r->streamLength(), far + 1);
  EXPECT_EQ(r->seekTo(-1, OdStreamBuf::kSeekFromEnd), far);
  EXPECT_EQ(r->readOneByte(), 0x5A);
  EXPECT_EQ(r->seekTo(-static_cast<OdInt64>(far + 1), OdStreamBuf::kSeekFromCurrent), 0u);
  EXPECT_EQ(r->seekTo(static_cast<OdInt64>(OdUInt64(1) << 32), OdStreamBuf::kSeekFromCurrent), OdUInt64(1) << 32);
  EXPECT_EQ(r->readOneByte(), 0);
}

}  // namespace app_file_buf_services_test
