#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/PosixFile.h"

namespace platform_posix_file_test {

namespace {

TEST(FileStatus, FilesFoldersAndMissingPaths) {
  char name[] = "/tmp/rastova_status_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "12345", 5), 5);
  ::close(fd);
  const std::string path = name;

  FileStatus st;
  ASSERT_TRUE(queryFileStatus(path, st));
  EXPECT_TRUE(st.isRegularFile);
  EXPECT_FALSE(st.isDirectory);
  EXPECT_EQ(st.size, 5);
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_LE(std::llabs(st.modificationTime - now), 120);
  EXPECT_LE(std::llabs(st.creationTime - now), 120);

  FileStatus dir;
  ASSERT_TRUE(queryFileStatus("/tmp", dir));
  EXPECT_TRUE(dir.isDirectory);
  EXPECT_FALSE(dir.isRegularFile);

  EXPECT_TRUE(isPathAccessible(path, false, false));
  EXPECT_TRUE(isPathAccessible(path, true, false));
  std::remove(path.c_str());
  FileStatus gone;
  EXPECT_FALSE(queryFileStatus(path, gone));
  EXPECT_FALSE(isPathAccessible(path, false, false));
  EXPECT_FALSE(isPathAccessible(path, true, true));
}

TEST(PosixFile, CreationDispositions) {
  char dirName[] = "/tmp/rastova_creation_XXXXXX";
  ASSERT_NE(::mkdtemp(dirName), nullptr);
  const std::string path = std::string(dirName) + "/f";
  struct Step {
    int creation;
    int expectedErrno;  // 0 for success
    std::int64_t sizeAfter;
  };
  // In order, on one path: each step sees what the earlier ones left.
  const Step steps[] = {
      {3, ENOENT, -1},  // open existing: missing
      {5, ENOENT, -1},  // truncate existing: missing
      {1, 0, 0},  // create new
      {1, EEXIST, 0},  // create new: exists
      {4, 0, 3},  // open always keeps the bytes written below
      {5, 0, 0},  // truncate existing empties it
      {2, 0, 0},  // create always
      {0, EINVAL, 0},  {6, EINVAL, 0},
  };
  for (const Step& s : steps) {
    if (s.creation == 4) {
      PosixFile w;
      ASSERT_EQ(w.open(path, false, true, 3), 0);
      ASSERT_TRUE(w.write("abc", 3));
    }
    PosixFile f;
    EXPECT_EQ(f.open(path, true, true, s.creation), s.expectedErrno) << s.creation;
    EXPECT_EQ(f.isOpen(), s.expectedErrno == 0);
    if (f.isOpen()) {
      EXPECT_EQ(f.size(), s.sizeAfter) << s.creation;
    }
  }
  std::remove(path.c_str());
  ::rmdir(dirName);
}

// Reading takes regular files only and never waits: a FIFO without a writer, a device and a folder
// are refused at once; a FIFO opened for writing without a reader is refused too instead of
// blocking.
TEST(PosixFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  char dirName[] = "/tmp/rastova_kinds_XXXXXX";
  ASSERT_NE(::mkdtemp(dirName), nullptr);
  const std::string fifo = std::string(dirName) + "/wait";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool write;
    int expected;
  };
  const Case cases[] = {
      {fifo, false, EINVAL},
      {"/dev/zero", false, EINVAL},
      {dirName, false, EISDIR},
      {fifo, true, ENXIO},
  };
  for (const Case& c : cases) {
    PosixFile f;
    EXPECT_EQ(f.open(c.path, !c.write, c.write, 3), c.expected) << c.path;
    EXPECT_FALSE(f.isOpen());
  }
  // A regular file reads as before, in blocking mode.
  const std::string plain = std::string(dirName) + "/plain";
  {
    PosixFile w;
    ASSERT_EQ(w.open(plain, false, true, 2), 0);
    ASSERT_TRUE(w.write("abc", 3));
  }
  PosixFile r;
  ASSERT_EQ(r.open(plain, true, false, 3), 0);
  EXPECT_EQ(::fcntl(r.descriptor(), F_GETFL) & O_NONBLOCK, 0);
  char bytes[3] = {};
  EXPECT_EQ(r.read(bytes, 3), 3);
  std::remove(plain.c_str());
  std::remove(fifo.c_str());
  ::rmdir(dirName);
}

}  // namespace

}  // namespace platform_posix_file_test

namespace platform_posix_file_test {

// Why a file could not be opened is kept as the system said it then, for this thread: a message
// made later does not ask again, when a descriptor may have come free.
TEST(PosixFile, TheLastFailedOpenOfAPathKeepsItsReason) {
  char name[] = "/tmp/rastova_reason_XXXXXX";
  const int made = ::mkstemp(name);
  ASSERT_GE(made, 0);
  ::close(made);
  const std::string path = name;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit none = saved;
  none.rlim_cur = static_cast<rlim_t>(lowest);
  PosixFile file;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const int refused = file.open(path, true, false, 3);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(refused, EMFILE);
  EXPECT_EQ(lastOpenFailure(path), EMFILE);
  EXPECT_EQ(lastOpenFailure(path + "x"), 0);
  // Elsewhere, another thread knows nothing of it.
  int other = -1;
  std::thread([&] { other = lastOpenFailure(path); }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(file.open(path, true, false, 3), 0);
  EXPECT_EQ(lastOpenFailure(path), 0);
  file.close();
  ::unlink(name);
}

}  // namespace platform_posix_file_test
