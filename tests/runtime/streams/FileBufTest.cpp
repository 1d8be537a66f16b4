/*
 * Checks the file-backed read and write streams against real files under /tmp, looking at the
 * results through stdio and stat so that the streams are not judged by their own answers. A read
 * stream works from a memory mapping or, when the file was empty at opening, through its
 * descriptor; several tests run both ways by filling the file before or after the open. A write
 * stream gathers bytes in an 8192-byte buffer, so many checks compare its reported length with the
 * size on disk. Errors are caught and sorted by kind and code, since some come as file exceptions
 * and others as plain errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/streams/OdMemoryStream.h"

namespace runtime_file_buf_test {

namespace {

constexpr OdInt32 kShareAll = 64;
// Creation codes, the last argument of open(). OpenFailures shows that 0 and 6, the values on
// either side of the accepted range it tries, are refused.
constexpr OdInt32 kCreateNew = 1;
constexpr OdInt32 kCreateAlways = 2;
constexpr OdInt32 kOpenExisting = 3;
constexpr OdInt32 kOpenAlways = 4;

enum class Raised { kNothing, kFileException, kPlainError };

// What an operation raises: its code, and whether it came as an OdError_FileException.
struct Outcome {
  Raised kind = Raised::kNothing;
  OdResult code = eOk;
};

// Runs the operation and turns what it throws into a value that can be compared. The file
// exception handler has to come first, because the OdError handler would catch those as well and
// their kind would be lost. Other exception types pass through and fail the test.
Outcome outcomeOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const OdError_FileException& e) {
    return {Raised::kFileException, e.code()};
  } catch (const OdError& e) {
    return {Raised::kPlainError, e.code()};
  }
  return {};
}

// Both parts must agree: a plain OdError with the same code is not accepted.
bool isFileError(const Outcome& o, OdResult code) { return o.kind == Raised::kFileException && o.code == code; }

// The test paths are ASCII.
OdString engineString(const std::string& ascii) {
  std::u16string units(ascii.begin(), ascii.end());
  return OdString(units.c_str());
}

// Fills byte i with (i * 13 + 5) mod 256, giving 5, 18, 31 and so on. As 13 is odd, 256
// neighbouring bytes are all different, so data read from a slightly wrong offset shows up. A
// shorter pattern is also the beginning of a longer one, which the truncation test relies on.
std::vector<OdUInt8> pattern(std::size_t n) {
  std::vector<OdUInt8> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<OdUInt8>((i * 13 + 5) & 0xFF);
  return bytes;
}

// A file from mkstemp, removed afterwards.
class FileBufTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/rastova_filebuf_XXXXXX";
    // mkstemp also creates the file, so it exists, empty, before a test calls fill(). Opening with
    // kOpenExisting therefore works straight away.
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    m_path = name;
  }
  void TearDown() override { std::remove(m_path.c_str()); }

  // Replaces the whole content, since "wb" cuts the file to nothing first; an empty vector leaves
  // an empty file.
  void fill(const std::vector<OdUInt8>& bytes) {
    FILE* f = std::fopen(m_path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
  }
  // Adds bytes behind the back of a stream that is already open. Closing the handle at the end
  // makes them visible to the stream's own descriptor.
  void appendRaw(const std::vector<OdUInt8>& bytes) {
    FILE* f = std::fopen(m_path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<OdUInt8> contents() const {
    std::vector<OdUInt8> bytes;
    FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f) return bytes;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<OdUInt8>(c));
    std::fclose(f);
    return bytes;
  }
  // Sees only what has reached the file system, so bytes still in a write stream's buffer are not
  // counted. A file that cannot be examined gives -1.
  long long sizeOnDisk() const {
    struct stat st;
    return ::stat(m_path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
  OdSmartPtr<OdRdFileBuf> openRead(OdInt32 creation = kOpenExisting) {
    OdSmartPtr<OdRdFileBuf> s = OdRdFileBuf::createObject();
    s->open(path(), kShareAll, kOdGenericRead, creation);
    return s;
  }
  // The default creation code starts the file anew. Tests that need the bytes from fill() pass
  // kOpenExisting instead.
  OdSmartPtr<OdWrFileBuf> openWrite(OdUInt32 access = kOdGenericWrite, OdInt32 creation = kCreateAlways) {
    OdSmartPtr<OdWrFileBuf> s = OdWrFileBuf::createObject();
    s->open(path(), kShareAll, access, creation);
    return s;
  }
  OdString path() const { return engineString(m_path); }

  std::string m_path;
};

TEST_F(FileBufTest, MappedReadToTheEnd) {
  const std::vector<OdUInt8> bytes = pattern(300);
  fill(bytes);
  OdSmartPtr<OdRdFileBuf> s = openRead();
  EXPECT_EQ(s->streamLength(), 300u);
  // One byte short of the file, so that the end is tested from both sides: isAtEnd() is false
  // before byte 299 is read and true after it.
  std::vector<OdUInt8> out(299);
  s->readBytes(out.data(), 299);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));
  EXPECT_FALSE(s->isAtEnd());
  EXPECT_EQ(s->readOneByte(), bytes[299]);
  EXPECT_TRUE(s->isAtEnd());
  EXPECT_TRUE(isFileError(outcomeOf([&] { s->readOneByte(); }), eUnexpectedEndOfFile));
  s->seekTo(290, 0);
  // From 290 only 10 of the 300 bytes are left, so asking for 11 fails as a whole and delivers no
  // short read.
  EXPECT_TRUE(isFileError(outcomeOf([&] { s->readBytes(out.data(), 11); }), eUnexpectedEndOfFile));
  EXPECT_EQ(s->currentPosition(), 290u);  // a failed read moves nothing
  EXPECT_EQ(s->readOneByte(), bytes[290]);
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. The target may
// be anything from 0 to the length, both included: from 40, an offset of 60 lands on 100 and is
// accepted, while 61 gives 101 and fails.
TEST_F(FileBufTest, MappedSeekBounds) {
  fill(pattern(100));
  OdSmartPtr<OdRdFileBuf> s = openRead();
  struct Case {
    OdInt64 offset;
    OdInt32 origin;
    bool fails;
    OdUInt64 position;  // 40 when the seek fails
  };
  const Case cases[] = {
      {100, 0, false, 100}, {101, 0, true, 40},  {-1, 0, true, 40},  {0, 0, false, 0},   {60, 1, false, 100},
      {61, 1, true, 40},    {-40, 1, false, 0},  {-41, 1, true, 40}, {0, 2, false, 100}, {1, 2, true, 40},
      {-100, 2, false, 0},  {-101, 2, true, 40}, {5, 9, false, 40},  // another origin changes nothing and answers the
                                                                     // position
  };
  for (const Case& c : cases) {
    // Every case starts again from 40, so a failed seek can be seen to have left the position
    // where it was.
    s->seekTo(40, 0);
    const Outcome o = outcomeOf([&] { s->seekTo(c.offset, c.origin); });
    if (c.fails) {
      EXPECT_TRUE(isFileError(o, eFileInternalError)) << c.offset << "/" << c.origin;
    } else {
      EXPECT_EQ(o.kind, Raised::kNothing) << c.offset << "/" << c.origin;
    }
    EXPECT_EQ(s->currentPosition(), c.position) << c.offset << "/" << c.origin;
  }
}

// The count must fit in the rest of the file, while the extra is a wish that is cut at the end.
// From 90 with 4 + 8 bytes asked, 10 are readable; from 93 a count of 8 would reach 101 and is
// refused. A count of 0 at the very end still gives a pointer, with nothing readable behind it.
TEST_F(FileBufTest, MappedBytesAreTakenInPlace) {
  const std::vector<OdUInt8> bytes = pattern(100);
  fill(bytes);
  OdSmartPtr<OdRdFileBuf> s = openRead();
  struct Case {
    OdUInt64 from;
    OdUInt32 count;
    OdUInt32 extra;
    bool taken;
    OdUInt32 readable;  // when taken
  };
  const Case cases[] = {
      {0, 10, 8, true, 18}, {90, 2, 8, true, 10},  {90, 4, 8, true, 10},  // the extra stops at the end
      {92, 8, 8, true, 8},  {100, 0, 8, true, 0},  {0, 0, 0, true, 0},
      {93, 8, 8, false, 0}, {100, 1, 0, false, 0}, {0, 101, 0, false, 0},  // more than the file holds
  };
  for (const Case& c : cases) {
    s->seekTo(static_cast<OdInt64>(c.from), 0);
    // Starts at a value that no case expects, so a call that forgets to set it is noticed.
    OdUInt32 readable = 12345;
    const OdUInt8* taken = s->takeMappedBytes(c.count, c.extra, readable);
    EXPECT_EQ(taken != nullptr, c.taken) << c.from << "+" << c.count;
    if (taken) {
      EXPECT_EQ(readable, c.readable) << c.from << "+" << c.count;
      EXPECT_TRUE(std::equal(taken, taken + readable, bytes.begin() + static_cast<std::ptrdiff_t>(c.from)));
      // The position advances by the count alone. After taking 4 + 8 bytes from 90 it is 94, and
      // the extra bytes can still be read normally.
      EXPECT_EQ(s->currentPosition(), c.from + c.count);
    } else {
      EXPECT_EQ(s->currentPosition(), c.from) << c.from << "+" << c.count;  // a refusal moves nothing
    }
  }
}

TEST_F(FileBufTest, UnmappedFilesGiveNoBytesInPlace) {
  fill({});
  OdSmartPtr<OdRdFileBuf> s = openRead();
  // Twenty bytes are now there, enough for the request, yet the answer is null because the
  // decision to map was made at opening.
  appendRaw(pattern(20));
  OdUInt32 readable = 0;
  EXPECT_EQ(s->takeMappedBytes(4, 8, readable), nullptr);
  EXPECT_EQ(s->currentPosition(), 0u);
}

TEST_F(FileBufTest, UnmappedReadsGoThroughTheDescriptor) {
  // An empty file cannot be mapped; what is added afterwards is read through the descriptor.
  fill({});
  OdSmartPtr<OdRdFileBuf> s = openRead();
  const std::vector<OdUInt8> bytes = pattern(50);
  appendRaw(bytes);
  // The length is not remembered from opening, when it was 0.
  EXPECT_EQ(s->streamLength(), 50u);
  std::vector<OdUInt8> out(50);
  s->readBytes(out.data(), 40);
  EXPECT_EQ(s->currentPosition(), 40u);
  // 40 + 11 passes the end at 50. The ten bytes that could have been read must not move the
  // position either.
  EXPECT_TRUE(isFileError(outcomeOf([&] { s->readBytes(out.data(), 11); }), eUnexpectedEndOfFile));
  EXPECT_EQ(s->currentPosition(), 40u);
  EXPECT_EQ(s->readOneByte(), bytes[40]);
  // Through the descriptor a seek past the end is allowed, as on the platform being replaced.
  EXPECT_EQ(s->seekTo(10, 2), 60u);
  EXPECT_TRUE(isFileError(outcomeOf([&] { s->readOneByte(); }), eUnexpectedEndOfFile));
  // Before the start there is no position to move to, so this fails just as it does for a mapped
  // file.
  EXPECT_TRUE(isFileError(outcomeOf([&] { s->seekTo(-1, 0); }), eFileInternalError));
}

// An empty path raises a plain error, the other failures a file exception. The third case combines
// an empty path with an access the stream refuses and still gets eNoFilename, which fixes the
// order of the two checks: name first, then access.
TEST_F(FileBufTest, OpenFailures) {
  struct Case {
    const char* what;
    std::function<void()> open;
    Raised kind;
    OdResult code;
  };
  const std::string missing = m_path + ".missing";
  const Case cases[] = {
      {"empty path, read", [&] { OdRdFileBuf::createObject()->open(OdString(), kShareAll, kOdGenericRead, 3); },
       Raised::kPlainError, eNoFilename},
      {"empty path, write", [&] { OdWrFileBuf::createObject()->open(OdString(), 0, 0, 0); }, Raised::kPlainError,
       eNoFilename},
      {"empty path, refused access", [&] { OdRdFileBuf::createObject()->open(OdString(), 0, kOdGenericWrite, 3); },
       Raised::kPlainError, eNoFilename},
      {"missing file", [&] { OdRdFileBuf::createObject()->open(engineString(missing), kShareAll, kOdGenericRead, 3); },
       Raised::kFileException, eCanTOpenFile},
      {"read stream with write access",
       [&] { OdRdFileBuf::createObject()->open(path(), kShareAll, kOdGenericWrite, 3); }, Raised::kFileException,
       eCanTOpenFile},
      {"write stream with read access",
       [&] { OdWrFileBuf::createObject()->open(path(), kShareAll, kOdGenericRead, 3); }, Raised::kFileException,
       eCanTOpenFile},
      {"creation 0", [&] { OdRdFileBuf::createObject()->open(path(), kShareAll, kOdGenericRead, 0); },
       Raised::kFileException, eCanTOpenFile},
      {"creation 6", [&] { OdRdFileBuf::createObject()->open(path(), kShareAll, kOdGenericRead, 6); },
       Raised::kFileException, eCanTOpenFile},
      {"create new over an existing file",
       [&] { OdWrFileBuf::createObject()->open(path(), kShareAll, kOdGenericWrite, kCreateNew); },
       Raised::kFileException, eCanTOpenFile},
      {"a folder", [&] { OdRdFileBuf::createObject()->open(engineString("/tmp"), kShareAll, kOdGenericRead, 3); },
       Raised::kFileException, eCanTOpenFile},
  };
  for (const Case& c : cases) {
    const Outcome o = outcomeOf(c.open);
    EXPECT_EQ(o.kind, c.kind) << c.what;
    EXPECT_EQ(o.code, c.code) << c.what;
  }
  // The failed open must not have created the file as a side effect.
  EXPECT_NE(::access(missing.c_str(), F_OK), 0);
}

// The name and share code belong to the open state: an unopened stream reports 0, and close()
// clears both again.
TEST_F(FileBufTest, NameAndShareCodeOfAnOpenStream) {
  fill(pattern(3));
  OdSmartPtr<OdRdFileBuf> s = OdRdFileBuf::createObject();
  EXPECT_EQ(s->sharingMode(), 0);
  s->open(path(), 32, kOdGenericRead, kOpenExisting);
  EXPECT_EQ(s->streamName().compareWith(path()), 0);
  EXPECT_EQ(s->sharingMode(), 32);
  s->close();
  EXPECT_TRUE(s->streamName().isEmpty());
  EXPECT_EQ(s->sharingMode(), 0);
}

TEST_F(FileBufTest, NamesAreFoundWithoutRegardToCaseAndBackslashes) {
  char dirName[] = "/tmp/rastova_filebuf_dir_XXXXXX";
  ASSERT_NE(::mkdtemp(dirName), nullptr);
  const std::string dir = dirName;
  const std::string real = dir + "/Plot.CTB";
  {
    FILE* f = std::fopen(real.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
  }
  OdSmartPtr<OdRdFileBuf> s = OdRdFileBuf::createObject();
  s->open(engineString(dir + "\\plot.ctb"), kShareAll, kOdGenericRead, kOpenExisting);
  EXPECT_EQ(s->readOneByte(), 'a');
  // The stream reports the name as it was asked for, with the backslash and lower case, and not
  // the name found on disk.
  EXPECT_EQ(s->streamName().compareWith(engineString(dir + "\\plot.ctb")), 0);
  s->close();
  // Writing under another case reaches the same file rather than making a second one.
  OdSmartPtr<OdWrFileBuf> w = OdWrFileBuf::createObject();
  // kOpenAlways keeps the content of a file it finds, so one written byte turns "abc" into "Xbc".
  w->open(engineString(dir + "/PLOT.ctb"), kShareAll, kOdGenericWrite, kOpenAlways);
  w->writeOneByte('X');
  w->close();
  {
    FILE* f = std::fopen(real.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(text, "Xbc");
  }
  std::remove(real.c_str());
  // rmdir succeeds only on an empty folder, so a second file under another spelling would make
  // this fail.
  EXPECT_EQ(::rmdir(dir.c_str()), 0);  // nothing else was created there
}

// Follows the 8192-byte buffer through its cases. Filling it exactly writes nothing; the flush
// waits for the next byte that finds no room. Position and length include the buffered bytes
// throughout, so callers cannot notice the delay.
TEST_F(FileBufTest, WritesGatherInTheBuffer) {
  OdSmartPtr<OdWrFileBuf> s = openWrite();
  for (int i = 0; i < 8192; ++i) s->writeOneByte(static_cast<OdUInt8>(i));
  EXPECT_EQ(sizeOnDisk(), 0);
  EXPECT_EQ(s->currentPosition(), 8192u);
  EXPECT_EQ(s->streamLength(), 8192u);
  s->writeOneByte(0xAB);
  EXPECT_EQ(sizeOnDisk(), 8192);  // the full buffer went first
  EXPECT_EQ(s->currentPosition(), 8193u);
  // A write larger than the buffer goes straight through, after the buffered byte.
  const std::vector<OdUInt8> big = pattern(8193);
  s->writeBytes(big.data(), 8193);
  // The single buffered byte has to go out before the large block, or the two would change places
  // in the file. The sum is 16386.
  EXPECT_EQ(sizeOnDisk(), 8192 + 1 + 8193);
  // A write that does not fit behind the buffered bytes empties the buffer first.
  const std::vector<OdUInt8> part = pattern(5000);
  s->writeBytes(part.data(), 5000);
  EXPECT_EQ(sizeOnDisk(), 16386);
  s->writeBytes(part.data(), 5000);
  // 5000 + 5000 exceeds 8192, so the first block is written out and the second takes its place in
  // the buffer until close().
  EXPECT_EQ(sizeOnDisk(), 16386 + 5000);
  s->close();
  EXPECT_EQ(sizeOnDisk(), 16386 + 10000);
  const std::vector<OdUInt8> all = contents();
  EXPECT_EQ(all[8192], 0xAB);
  EXPECT_TRUE(std::equal(big.begin(), big.end(), all.begin() + 8193));
}

TEST_F(FileBufTest, LengthCountsBufferedBytes) {
  OdSmartPtr<OdWrFileBuf> s = openWrite();
  const std::vector<OdUInt8> ten = pattern(10);
  s->writeBytes(ten.data(), 10);
  EXPECT_EQ(sizeOnDisk(), 0);
  EXPECT_EQ(s->streamLength(), 10u);
  EXPECT_TRUE(s->isAtEnd());
  // A seek writes out the buffer first.
  EXPECT_EQ(s->seekTo(2, 0), 2u);
  // The buffered bytes belong at the old position; moving without writing them would put them down
  // at offset 2.
  EXPECT_EQ(sizeOnDisk(), 10);
  EXPECT_FALSE(s->isAtEnd());
  // Overwrites the third byte in place, and the seven bytes after it stay as they were.
  s->writeOneByte(0xFF);
  s.releaseHeld();  // destruction closes and writes out the rest
  std::vector<OdUInt8> expected = ten;
  expected[2] = 0xFF;
  EXPECT_EQ(contents(), expected);
}

// Reading and writing share one position. The buffered 'J' has to reach the file before the read,
// after which the next byte is the 'e' at index 1 and the position becomes 2.
TEST_F(FileBufTest, ReadsOfAWriteStreamSeeTheBufferedBytes) {
  fill({'h', 'e', 'l', 'l', 'o'});
  OdSmartPtr<OdWrFileBuf> s = openWrite(kOdGenericRead | kOdGenericWrite, kOpenExisting);
  s->writeOneByte('J');  // buffered
  EXPECT_EQ(s->readOneByte(), 'e');
  EXPECT_EQ(s->currentPosition(), 2u);
  s->close();
  EXPECT_EQ(contents(), (std::vector<OdUInt8>{'J', 'e', 'l', 'l', 'o'}));
  // A write-only stream cannot read.
  OdSmartPtr<OdWrFileBuf> w = openWrite(kOdGenericWrite, kOpenExisting);
  EXPECT_TRUE(isFileError(outcomeOf([&] { w->readOneByte(); }), eFileInternalError));
}

TEST_F(FileBufTest, WriteErrorsAndTruncation) {
  fill(pattern(20));
  {
    // A read stream refuses writes with a plain error of code 50, mapped or not.
    OdSmartPtr<OdRdFileBuf> s = openRead();
    const Outcome o = outcomeOf([&] { s->writeOneByte(1); });
    EXPECT_EQ(o.kind, Raised::kPlainError);
    EXPECT_EQ(o.code, eFileWriteError);
    // Truncating is refused with the same code but as a file exception, unlike the plain error
    // from a write.
    EXPECT_TRUE(isFileError(outcomeOf([&] { s->truncateHere(); }), eFileWriteError));
    const OdUInt8 two[2] = {1, 2};
    EXPECT_EQ(outcomeOf([&] { s->writeBytes(two, 2); }).code, eFileWriteError);
  }
  {
    OdSmartPtr<OdWrFileBuf> s = openWrite(kOdGenericWrite, kOpenExisting);
    const std::vector<OdUInt8> three = {9, 9, 9};
    s->seekTo(5, 0);
    s->writeBytes(three.data(), 3);  // still buffered when truncating
    // The three bytes at 5 to 7 must be written before the cut, which then falls at 8. Five old
    // bytes and three new ones remain of the original twenty.
    s->truncateHere();
    EXPECT_EQ(s->streamLength(), 8u);
    s->close();
    std::vector<OdUInt8> expected = pattern(5);
    expected.insert(expected.end(), three.begin(), three.end());
    EXPECT_EQ(contents(), expected);
  }
}

// /dev/full accepts an open but fails writes for lack of space, which makes the moment of failure
// predictable. A buffered write reports nothing until the buffer is written out by a seek, a close
// or a larger write.
TEST(FileBufDevice, FailedWritesAreReportedOnce) {
  ASSERT_EQ(::access("/dev/full", W_OK), 0) << "every Linux system has /dev/full";
  const OdString full(u"/dev/full");
  OdSmartPtr<OdWrFileBuf> s = OdWrFileBuf::createObject();
  s->open(full, kShareAll, kOdGenericWrite, kOpenExisting);
  const std::vector<OdUInt8> ten = pattern(10);
  s->writeBytes(ten.data(), 10);  // buffered: nothing fails yet
  // Writing out the buffer fails; the error is a plain OdError naming the write failure.
  Outcome o = outcomeOf([&] { s->seekTo(0, 0); });
  EXPECT_EQ(o.kind, Raised::kPlainError);
  EXPECT_EQ(o.code, eFileWriteError);
  // After a failed write, closing does not try the buffer again.
  s->writeBytes(ten.data(), 10);
  EXPECT_EQ(outcomeOf([&] { s->close(); }).kind, Raised::kNothing);
  // Without a failure before, closing reports the failed write of the buffer.
  s->open(full, kShareAll, kOdGenericWrite, kOpenExisting);
  s->writeBytes(ten.data(), 10);
  o = outcomeOf([&] { s->close(); });
  EXPECT_EQ(o.code, eFileWriteError);
  // A direct write fails at once; destroying a stream with a buffered failure does not throw.
  s->open(full, kShareAll, kOdGenericWrite, kOpenExisting);
  const std::vector<OdUInt8> big = pattern(9000);
  // 9000 bytes exceed the 8192-byte buffer, so the block goes directly to the device and the call
  // itself raises the error.
  EXPECT_EQ(outcomeOf([&] { s->writeBytes(big.data(), 9000); }).code, eFileWriteError);
  s->open(full, kShareAll, kOdGenericWrite, kOpenExisting);
  s->writeBytes(ten.data(), 10);
  // The destructor closes the stream and has to swallow the write error, because an exception
  // leaving a destructor would end the process.
  s.releaseHeld();
}

TEST_F(FileBufTest, CopyToAnotherStream) {
  const std::vector<OdUInt8> bytes = pattern(100000);
  fill(bytes);
  struct Case {
    OdUInt64 positionBefore, start, end;
    std::size_t from, to;
  };
  // Start and end both 0 mean from the current position to the end of the file, so the first case
  // copies 1000 to 100000. Otherwise the range runs from start up to but not including end,
  // whatever the position: 10 to 70010 gives 70000 bytes. An empty or reversed range, such as 70
  // to 70 or 80 to 70, copies nothing and raises no error.
  const Case cases[] = {{1000, 0, 0, 1000, 100000}, {0, 10, 70010, 10, 70010}, {50, 70, 70, 0, 0}, {50, 80, 70, 0, 0}};
  for (bool mapped : {true, false}) {
    for (const Case& c : cases) {
      // Made anew in each round, so the previous mapping is gone before fill() cuts the file
      // underneath it.
      OdSmartPtr<OdRdFileBuf> s = OdRdFileBuf::createObject();
      if (mapped) {
        fill(bytes);
        s->open(path(), kShareAll, kOdGenericRead, kOpenExisting);
      } else {
        // An empty file is not mapped; the bytes are put in afterwards.
        fill({});
        s->open(path(), kShareAll, kOdGenericRead, kOpenExisting);
        appendRaw(bytes);
      }
      s->seekTo(static_cast<OdInt64>(c.positionBefore), 0);
      OdMemoryStreamPtr target = OdMemoryStream::createWithPageSize(4096);
      s->copyToStream(target, c.start, c.end);
      std::vector<OdUInt8> got(static_cast<std::size_t>(target->streamLength()));
      // The copy leaves the target positioned after the last byte written, so it must go back to
      // the start before reading.
      target->rewind();
      if (!got.empty()) target->readBytes(got.data(), static_cast<OdUInt32>(got.size()));
      EXPECT_EQ(got, std::vector<OdUInt8>(bytes.begin() + static_cast<std::ptrdiff_t>(c.from),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(c.to)))
          << c.start << ".." << c.end;
      EXPECT_TRUE(isFileError(outcomeOf([&] { s->copyToStream(nullptr, 0, 10); }), eNullObjectPointer));
    }
  }
  OdSmartPtr<OdRdFileBuf> s = openRead();
  s->seekTo(500, 0);
  OdMemoryStreamPtr target = OdMemoryStream::createWithPageSize(4096);
  // One byte past the end is refused. The position set to 500 before must survive this failed copy
  // as well as the good one that follows.
  EXPECT_TRUE(isFileError(outcomeOf([&] { s->copyToStream(target, 0, 100001); }), eUnexpectedEndOfFile));
  s->copyToStream(target, 10, 20);
  EXPECT_EQ(s->currentPosition(), 500u);  // a mapped copy leaves the position alone
}

// None of the 30 bytes has been flushed by the caller, so the copy must bring the buffer into the
// file before reading 5 to 25 from it.
TEST_F(FileBufTest, WriteStreamCopiesItsBufferedBytes) {
  OdSmartPtr<OdWrFileBuf> s = openWrite(kOdGenericRead | kOdGenericWrite, kCreateAlways);
  const std::vector<OdUInt8> bytes = pattern(30);
  s->writeBytes(bytes.data(), 30);
  OdMemoryStreamPtr target = OdMemoryStream::createWithPageSize(64);
  s->copyToStream(target, 5, 25);
  EXPECT_EQ(target->streamLength(), 20u);
  target->rewind();
  EXPECT_EQ(target->readOneByte(), bytes[5]);
}

TEST_F(FileBufTest, PositionsBeyondFourGibibytes) {
  // 4294967396. A position cut to 32 bits anywhere on the way would come out as 100, so the checks
  // below would fail.
  const OdUInt64 big = (OdUInt64(1) << 32) + 100;
  // A sparse file: one byte after a hole of more than 4 GiB.
  auto writeFarByte = [&] {
    OdSmartPtr<OdWrFileBuf> w = openWrite(kOdGenericWrite, kOpenExisting);
    // A write stream may seek past its end; the file grows when the byte is written, and the gap
    // reads as zeros.
    EXPECT_EQ(w->seekTo(static_cast<OdInt64>(big), 0), big);
    w->writeOneByte(0x42);
    EXPECT_EQ(w->currentPosition(), big + 1);
    EXPECT_EQ(w->streamLength(), big + 1);
    w->close();
  };
  for (bool mapped : {true, false}) {
    // Empties the file again, which also removes the far byte left by the first round; without
    // that the second round would open a file that can be mapped.
    fill({});
    OdSmartPtr<OdRdFileBuf> s;
    if (mapped) {
      writeFarByte();
      s = openRead();
    } else {
      s = openRead();  // empty, so not mapped
      writeFarByte();
    }
    ASSERT_EQ(sizeOnDisk(), static_cast<long long>(big + 1));
    EXPECT_EQ(s->streamLength(), big + 1) << mapped;
    EXPECT_EQ(s->seekTo(-1, 2), big) << mapped;
    EXPECT_EQ(s->readOneByte(), 0x42) << mapped;
    EXPECT_TRUE(s->isAtEnd()) << mapped;
    // Reading the last byte left the position at big + 1, so going back by big lands on 1. The
    // offset itself needs more than 32 bits.
    EXPECT_EQ(s->seekTo(-static_cast<OdInt64>(big), 1), 1u) << mapped;
    // Byte 1 lies in the hole, which reads as zero by mapping and by descriptor alike.
    EXPECT_EQ(s->readOneByte(), 0) << mapped;
  }
}

}  // namespace

}  // namespace runtime_file_buf_test
