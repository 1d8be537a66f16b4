/*
 * Checks the host services object that the object runtime turns to for error texts, code pages,
 * module loading, file facts and file streams. A fixture holds the services as a plain member, and
 * two derived fixtures build on it: one registers its own static module table, the other makes a
 * scratch folder. Some tests touch process-wide state (the ANSI code page, the module table, the
 * running runtime, a few counters), so they put it back or zero it first. The last test hands a
 * marked services object to the runtime and shows that errors fetch their texts through it until
 * the runtime stops.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "platform/CodePageConv.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace runtime_system_services_test {

namespace {

std::u16string text(const OdString& s) { return s.c_str(); }

// Turns each byte into one 16-bit unit without decoding, which suits the ASCII paths used here.
// The cast through unsigned char matters where char is signed: byte 0xE9 would otherwise widen to
// 0xFFE9 instead of 0x00E9.
OdString wide(const std::string& narrow) {
  OdString s;
  for (char c : narrow) s += static_cast<OdChar>(static_cast<unsigned char>(c));
  return s;
}

class SystemServicesTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the services are constructed anew every time and
  // pick up the code page in force at that moment.
  OdStaticRxObject<ExSystemServices> services;
};

struct MessageCase {
  int code;
  const char16_t* text;
};

// With a null argument list the table text comes back unformatted, so %ls stays in it. Code 837
// still has a text and 838 has none; a code without a text is named in signed decimal. The lowest
// int is written as -2147483647 - 1 because 2147483648 does not fit an int.
TEST_F(SystemServicesTest, MessageWithoutArgumentsIsTheTableText) {
  const MessageCase cases[] = {
      {0, u"No error"},
      {28, u"Invalid index"},
      {800, u"Object of class %ls can't be cast to %ls."},
      {834, u"  (font path: \"%ls\")"},
      {837, u"Modeling operation error:\n%ls"},
      {838, u"Unknown message (code: 838)"},
      {-1, u"Unknown message (code: -1)"},
      {-2147483647 - 1, u"Unknown message (code: -2147483648)"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(text(services.formatErrorMessage(static_cast<OdResult>(c.code), nullptr)), c.text);
  }
}

TEST_F(SystemServicesTest, MessageWithArgumentsIsFormatted) {
  // The %ls places take 16-bit strings here, although wchar_t is wider on Linux.
  EXPECT_EQ(text(services.formatErrorMessageVarargs(static_cast<OdResult>(800), u"OdDbLine", u"OdDbCircle")),
            u"Object of class OdDbLine can't be cast to OdDbCircle.");
  EXPECT_EQ(text(services.formatErrorMessageVarargs(static_cast<OdResult>(830), 17)),
            u"Error in drawing header on line/offset 17.");
  // The number is printed as hexadecimal padded to eight digits: 0x1AB becomes 000001AB.
  EXPECT_EQ(text(services.formatErrorMessageVarargs(static_cast<OdResult>(728), u"Header", 0x1AB)),
            u"Header address 000001AB");
  // Codes without a text ignore the arguments.
  EXPECT_EQ(text(services.formatErrorMessageVarargs(static_cast<OdResult>(838), u"x")), u"Unknown message (code: 838)");
}

TEST_F(SystemServicesTest, CodePageAndFixedAnswers) {
  EXPECT_EQ(services.platformCodePage(), 30);  // Windows 1252
  EXPECT_EQ(services.fixedValueA(), eNotImplementedYet);
  EXPECT_EQ(services.fixedValueB(), eNotImplementedYet);
  // Pairs of ANSI page and expected engine id, where 0 means that the page has no id. The ids
  // leave gaps (1252 gives 30 but 1253 gives 32), so no fixed offset leads from one to the other.
  const int pairs[][2] = {{874, 37},  {932, 38},  {936, 39},  {949, 40},  {950, 41},  {1200, 43},
                          {1250, 28}, {1251, 29}, {1252, 30}, {1253, 32}, {1254, 33}, {1255, 34},
                          {1256, 35}, {1257, 36}, {1258, 0},  {437, 0},   {0, 0}};
  for (const auto& p : pairs) {
    EXPECT_EQ(ExSystemServices::codePageIdOfAnsiPage(p[0]), p[1]) << p[0];
  }
}

// The id is settled when a services object is constructed. Both objects are asked after the page
// has been put back and still answer for the page they were built under.
TEST_F(SystemServicesTest, CodePageFollowsTheProcessAnsiPage) {
  const int saved = processAnsiCodePage();
  setProcessAnsiCodePage(932);
  OdStaticRxObject<ExSystemServices> japanese;
  setProcessAnsiCodePage(437);  // no engine id
  OdStaticRxObject<ExSystemServices> other;
  setProcessAnsiCodePage(saved);
  EXPECT_EQ(japanese.platformCodePage(), 38);
  EXPECT_EQ(other.platformCodePage(), 0);
}

int g_servicesDestroyed = 0;

// Its destructor is the only sign that the reference-counted wrapper really deleted the object.
class CountedServices : public ExSystemServices {
 public:
  ~CountedServices() override { ++g_servicesDestroyed; }
};

TEST(HeapSystemServicesTest, CountedWrapperFreesAtTheLastRelease) {
  g_servicesDestroyed = 0;
  {
    // The new object arrives with a count of 1, which the smart pointer takes over without adding
    // another. A second count here would keep the object alive past the scope, and the destructor
    // counter would stay 0.
    OdSmartPtr<ExSystemServices> heap = OdRxObjectImpl<CountedServices, ExSystemServices>::createObject();
    EXPECT_EQ(heap->referenceCount(), 1);
    {
      OdSmartPtr<ExSystemServices> second = heap;
      EXPECT_EQ(heap->referenceCount(), 2);
    }
    EXPECT_EQ(heap->referenceCount(), 1);
    EXPECT_EQ(heap->formatErrorMessage(eInvalidIndex, nullptr), OdString(OD_T("Invalid index")));
    EXPECT_EQ(g_servicesDestroyed, 0);
  }
  EXPECT_EQ(g_servicesDestroyed, 1);
}

// Blanks are trimmed from both ends before ".tx" is added; in the other order the trailing ones
// would end up inside the file name.
TEST_F(SystemServicesTest, ModuleFileNameStripsSpacesAndAddsExtension) {
  EXPECT_EQ(text(services.moduleFileNameFor(OdString(OD_T("  AcIdViewObj  ")))), u"AcIdViewObj.tx");
  EXPECT_EQ(text(services.moduleFileNameFor(OdString(OD_T("Mod")))), u"Mod.tx");
}

TEST_F(SystemServicesTest, GuidTextIsRegistryFormatAndNew) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 8; ++i) {
    const std::u16string guid = text(services.newGuidText());
    // 38 units are two braces, 32 hex digits and four hyphens. This is an ASSERT because the loop
    // below indexes up to 36.
    ASSERT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), u'{');
    EXPECT_EQ(guid.back(), u'}');
    for (std::size_t k = 1; k < 37; ++k) {
      // The digit groups are 8-4-4-4-12 long. With the brace at 0, the first group fills 1 to 8,
      // so the hyphens fall on 9, 14, 19 and 24.
      if (k == 9 || k == 14 || k == 19 || k == 24) {
        EXPECT_EQ(guid[k], u'-') << k;
      } else {
        const char16_t c = guid[k];
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << k;
      }
    }
    seen.insert(guid);
  }
  // A repeated text would collapse in the set and leave fewer than eight entries.
  EXPECT_EQ(seen.size(), 8u);
}

// A module for the static table; counts what the lookup creates and disposes of.
int g_modulesCreated = 0;
int g_modulesDeleted = 0;

class ProbeModule : public OdRxModule {
 public:
  ~ProbeModule() override { ++g_modulesDeleted; }
  void initializeModule() override {}
  void uninitializeModule() override {}
};

// The entry function that the table rows point to. It counts before creating, so a count of 0
// proves that a lookup never got as far as calling it.
OdRxModule* makeProbe(const OdString& name) {
  ++g_modulesCreated;
  return OdRxStaticModule<ProbeModule>::createModule(name);
}

// The row of null pointers ends the table; registration receives no length, so the row must stay
// last. The array has static storage because the registry is handed a pointer to it.
const OdRxStaticModuleEntry kTable[] = {
    {OD_T("WinGDIIMG"), &makeProbe},
    {OD_T("WinGDI.txv"), &makeProbe},
    {nullptr, nullptr},
};

class ModuleLookupTest : public SystemServicesTest {
 protected:
  void SetUp() override {
    // The table is process-wide, so the previous one is kept for TearDown, which gtest runs even
    // after a fatal failure in the test body.
    m_saved = staticModuleTable();
    registerStaticModuleTable(kTable);
    g_modulesCreated = g_modulesDeleted = 0;
  }
  void TearDown() override { registerStaticModuleTable(m_saved); }
  const OdRxStaticModuleEntry* m_saved = nullptr;
};

// A request matches a row when it equals the row's name or that name plus ".tx", with case
// respected. "WinGDIIMG.tx" therefore finds the first row, while "WinGDI" finds nothing, since the
// second row is "WinGDI.txv" and no ".tx" is taken off a row's name.
TEST_F(ModuleLookupTest, StaticTableMatchesNameOrNameWithTx) {
  struct Case {
    const char16_t* request;
    bool found;
  };
  const Case cases[] = {
      {u"WinGDIIMG", true},      {u"WinGDIIMG.tx", true}, {u"WinGDI.txv", true},     {u"wingdiimg", false},
      {u"WinGDIIMG.txv", false}, {u"WinGDI", false},      {u"WinGDIIMG.tx2", false}, {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.request, c.request + std::char_traits<char16_t>::length(c.request)));
    OdRxModule* module = services.loadModuleFile(OdString(c.request), true);
    EXPECT_EQ(module != nullptr, c.found);
    if (module) {
      // The entry function is called with the requested name.
      EXPECT_EQ(text(module->moduleName()), c.request);
      services.disposeModule(module);
    }
  }
  // Three of the eight requests are found. Equal counts show that disposeModule deletes what the
  // lookup created and that a miss creates nothing.
  EXPECT_EQ(g_modulesCreated, 3);
  EXPECT_EQ(g_modulesDeleted, 3);
}

// The second argument selects silence: true answers a miss with null, false raises an error that
// carries the requested name.
TEST_F(ModuleLookupTest, MissingModuleThrowsUnlessSilent) {
  EXPECT_EQ(services.loadModuleFile(OdString(OD_T("Nothing")), true), nullptr);
  try {
    services.loadModuleFile(OdString(OD_T("Nothing")), false);
    FAIL() << "no throw";
  } catch (const OdError_FileNotFound& e) {
    EXPECT_EQ(e.code(), eFileNotFound);
    EXPECT_EQ(text(e.fullDescription()), u"File not found: \"Nothing\"");
  }
  EXPECT_EQ(g_modulesCreated, 0);
}

// A scratch folder with one five-byte file named "Probe.TXT".
class FileQueryTest : public SystemServicesTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rastova-services-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_file = m_dir + "/Probe.TXT";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test looks at it.
    std::ofstream(m_file) << "12345";
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the file goes first. A test that makes further files
    // here has to delete them itself.
    unlink(m_file.c_str());
    rmdir(m_dir.c_str());
  }
  std::string m_dir;
  std::string m_file;
};

TEST_F(FileQueryTest, AccessTestsAnswerForFilesOnly) {
  struct Case {
    std::string path;
    OdUInt32 access;
    bool accessible;
  };
  // Access 0 asks for no particular right, yet the path must still name an existing file: the
  // probe file passes, the folder and the missing name do not.
  const Case cases[] = {
      {m_file, kOdGenericRead, true},
      {m_file, kOdGenericRead | kOdGenericWrite, true},
      {m_file, 0, true},
      {m_dir + "/probe.txt", kOdGenericRead, true},  // found without regard to case
      {m_dir + "\\Probe.TXT", kOdGenericRead, true},  // drawing-style separator
      {m_dir, 0, false},  // a folder is not a file
      {m_dir, kOdGenericRead, false},
      {m_dir + "/missing.txt", 0, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(services.isFileAccessible(wide(c.path), c.access), c.accessible);
  }
}

TEST_F(FileQueryTest, SizesAndTimes) {
  EXPECT_EQ(services.sizeOfFile(wide(m_file)), 5);
  EXPECT_EQ(services.sizeOfFile(wide(m_dir + "/PROBE.txt")), 5);
  // -1 stands for "no such file" and is distinct from 0, the size of an empty file. A folder
  // counts as no file too.
  EXPECT_EQ(services.sizeOfFile(wide(m_dir + "/missing.txt")), -1);
  EXPECT_EQ(services.sizeOfFile(wide(m_dir)), -1);

  struct stat st {};
  ASSERT_EQ(stat(m_file.c_str(), &st), 0);
  EXPECT_EQ(services.fileModificationTime(wide(m_file)), static_cast<OdInt64>(st.st_mtime));
  const OdInt64 created = services.fileCreationTime(wide(m_file));
  EXPECT_GT(created, 0);
  // POSIX stat offers no creation time to compare with, so only a range is checked, with a second
  // of slack above the current time.
  EXPECT_LE(created, static_cast<OdInt64>(std::time(nullptr)) + 1);
  EXPECT_EQ(services.fileModificationTime(wide(m_dir + "/missing.txt")), -1);
  EXPECT_EQ(services.fileCreationTime(wide(m_dir + "/missing.txt")), -1);
}

TEST_F(FileQueryTest, StreamWithoutNameIsRefused) {
  try {
    services.createFileStream(OdString(), kOdGenericRead, 0x40, 3);
    FAIL() << "no throw";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoFilename);
  }
}

TEST_F(FileQueryTest, StreamsByAccess) {
  // Read access gives a read stream over the file, found without regard to case.
  OdStreamBufPtr in = services.createFileStream(wide(m_dir + "/probe.txt"), kOdGenericRead, 0x40, 3);
  ASSERT_FALSE(in.isNull());
  EXPECT_EQ(in->streamLength(), 5u);
  EXPECT_EQ(in->sharingMode(), 0x40);
  char bytes[5] = {};
  in->readBytes(bytes, 5);
  EXPECT_EQ(std::string(bytes, 5), "12345");
  in.releaseHeld();

  // The write bit gives a write stream; creation 2 makes the file anew.
  const std::string made = m_dir + "/made.bin";
  {
    OdStreamBufPtr out = services.createFileStream(wide(made), kOdGenericWrite, 0x40, 2);
    ASSERT_FALSE(out.isNull());
    out->writeBytes("abc", 3);
  }
  // Asked after the inner scope has dropped the last reference, since a write stream may hold
  // bytes back until it is closed.
  EXPECT_EQ(services.sizeOfFile(wide(made)), 3);
  unlink(made.c_str());
}

TEST_F(FileQueryTest, StreamOnMissingFileRaisesFileException) {
  const OdString missing = wide(m_dir + "/missing.dwg");
  try {
    services.createFileStream(missing, kOdGenericRead, 0x40, 3);
    FAIL() << "no throw";
  } catch (const OdError_FileException& e) {
    EXPECT_NE(e.code(), eOk);
    // Only the tail of the message is compared, because the scratch folder's name differs from run
    // to run.
    EXPECT_NE(text(e.fullDescription()).find(u"missing.dwg\""), std::u16string::npos);
  }
}

// Marks every message it makes, to show which services produced a text.
class TaggingServices : public ExSystemServices {
 public:
  OdString formatErrorMessage(OdResult code, va_list* args) override {
    return OdString(OD_T("[host] ")) + ExSystemServices::formatErrorMessage(code, args);
  }
};

TEST(RunningServicesTest, ErrorTextsComeFromTheRunningServices) {
  // Declared before the runtime starts and stopped before it goes out of scope, so the runtime
  // does not keep a pointer to a dead object.
  OdStaticRxObject<TaggingServices> services;
  ASSERT_TRUE(startObjectRuntime(&services));
  EXPECT_EQ(text(OdError(eInvalidIndex).fullDescription()), u"[host] Invalid index");
  EXPECT_EQ(text(OdError_FileNotFound(OdString(OD_T("a.shx"))).fullDescription()), u"[host] File not found: \"a.shx\"");
  EXPECT_EQ(text(OdError_NotThatKindOfClass(OdRxObject::desc(), OdRxObject::desc()).fullDescription()),
            u"[host] Object of class OdRxObject can't be cast to OdRxObject.");
  // A message error keeps its own text.
  EXPECT_EQ(text(OdError::fromMessage(OdString(OD_T("plain"))).fullDescription()), u"plain");
  stopObjectRuntime();
  // Without a running run time the table is read directly.
  EXPECT_EQ(text(OdError(eInvalidIndex).fullDescription()), u"Invalid index");
}

}  // namespace

}  // namespace runtime_system_services_test
