// A library opened on first use that the system could not open for want of descriptors is opened
// again at a later call, and says meanwhile why it is not open; one that is not installed is
// missing for good and says nothing.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "platform/OpenedLibrary.h"

namespace platform_opened_library_test {

namespace {

// The lowest descriptor number free: a limit of it leaves none to open.
int lowestFreeDescriptor() {
  const int fd = dup(0);
  if (fd >= 0) close(fd);
  return fd;
}

TEST(OpenedLibrary, AShortageOfDescriptorsIsTriedAgainAndSaid) {
  constexpr const char* kName = "libexpat.so.1";
  if (void* loaded = dlopen(kName, RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(loaded);
    GTEST_SKIP() << kName << " is loaded already";
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  const int lowest = lowestFreeDescriptor();
  ASSERT_GT(lowest, 0);
  none.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const OpenedLibrary library{kName};
  using Create = void* (*)(const char*);
  const Create refused = library.resolve<Create>("XML_ParserCreate");
  const std::string shortage = library.shortage();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  if (refused) GTEST_SKIP() << "the system opened the library without a descriptor";
  EXPECT_NE(shortage.find("Too many open files"), std::string::npos) << shortage;
  // The descriptors back, the next call opens it.
  EXPECT_NE(library.resolve<Create>("XML_ParserCreate"), nullptr);
  EXPECT_EQ(library.shortage(), "");

  const OpenedLibrary missing{"librastova-no-such-library.so.0"};
  EXPECT_EQ(missing.resolve<Create>("anything"), nullptr);
  EXPECT_EQ(missing.shortage(), "");
}

TEST(OpenedLibrary, TheLoadersAnswersOfAShortageAreToldFromAMissingLibrary) {
  EXPECT_TRUE(openedLibraryShortage("libfreeimage.so.3: cannot open shared object file: Too many open files"));
  EXPECT_TRUE(openedLibraryShortage("libicudata.so.72: failed to map segment from shared object"));
  EXPECT_TRUE(openedLibraryShortage("libx.so: cannot open shared object file: Cannot allocate memory"));
  EXPECT_FALSE(openedLibraryShortage("libx.so: cannot open shared object file: No such file or directory"));
  EXPECT_FALSE(openedLibraryShortage(nullptr));
}

}  // namespace

}  // namespace platform_opened_library_test
