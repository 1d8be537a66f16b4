// The sections a written DWG file carries besides the drawing: the preview directory with the
// images the drawing was read with, and from R2004 on the application information and the revision
// history, each read back by the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/OdDwgAppInfo.h"
#include "fileio/dwg/OdDwgR24FileLoader.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdDwgR18FileSection.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "fileio/dwg/r21/OdDwgR21FileSection.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_dwg_written_sections_test {

namespace {

using Images = OdDbDatabaseFiling::PreviewImages;

OdArray<OdUInt8> bytesOf(std::initializer_list<int> values, int repeat = 1) {
  OdArray<OdUInt8> out;
  for (int r = 0; r < repeat; ++r)
    for (int v : values) out.append(static_cast<OdUInt8>(v + r));
  return out;
}

bool same(const OdArray<OdUInt8>& a, const OdArray<OdUInt8>& b) {
  if (a.size() != b.size()) return false;
  for (OdUInt32 i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The loaders' section readers, run over a section of a written file.
template <class Loader>
class SectionReader : public Loader {
 public:
  void read(OdStreamBuf* section, OdDwgAppInfo* info, bool history) {
    this->attachSection(section, false);
    if (info) this->readApplicationInfoInto(*info);
    if (history) this->readRevisionHistory();
    atEnd = this->m_stream->isAtEnd();
    this->attachStream(nullptr);
  }
  bool atEnd = false;
};

class DwgWrittenSections : public NewDatabaseFixture {};

// The images the drawing was read with come back from each version whose file header places its
// preview; R2007 keeps them in codewords and writes an empty directory.
TEST_F(DwgWrittenSections, PreviewImagesComeBackFromTheWrittenFile) {
  Images& images = OdDbDatabaseFiling::of(m_db.get())->previewImages();
  images.header = bytesOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  images.bmp = bytesOf({0x28, 0, 0, 0, 7, 9, 11}, 300);  // more than one preview page of 0x400
  images.png = bytesOf({0x89, 'P', 'N', 'G', 13, 10, 26, 10});
  struct Case {
    int version;
    bool kept;
  };
  const Case cases[] = {{OdDb::kDwgVersionR2000, true},
                        {OdDb::kDwgVersionR2004, true},
                        {OdDb::kDwgVersionR2007, false},
                        {OdDb::kDwgVersionR2010, true},
                        {OdDb::kDwgVersionR2013, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::string written;
    OdDbDatabasePtr again;
    try {
      written = dbtest::writeDrawingBytes(m_db.get(), 0, c.version);
      again = dbtest::loadDrawingBytes(written);
    } catch (const OdError& e) {
      FAIL() << "error " << e.code();
    }
    const Images& read = OdDbDatabaseFiling::of(again.get())->previewImages();
    if (!c.kept) {
      EXPECT_TRUE(read.header.isEmpty() && read.bmp.isEmpty() && read.png.isEmpty());
      continue;
    }
    EXPECT_TRUE(same(read.header, images.header));
    EXPECT_TRUE(same(read.bmp, images.bmp));
    EXPECT_TRUE(same(read.png, images.png));
    EXPECT_TRUE(read.wmf.isEmpty());
  }
}

// A drawing read from a shared file keeps its preview through a save in its own version.
TEST_F(DwgWrittenSections, SharedDrawingsKeepTheirPreviews) {
  int checked = 0;
  for (const char* file : {"example_2000.dwg", "example_2004.dwg", "example_2010.dwg", "example_2013.dwg"}) {
    SCOPED_TRACE(file);
    std::string bytes = corpus::bytesOf(file);
    if (bytes.empty()) continue;
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
    const Images original = OdDbDatabaseFiling::of(db.get())->previewImages();
    if (original.bmp.isEmpty() && original.png.isEmpty()) continue;
    std::string written = dbtest::writeDrawingBytes(db.get(), 0, db->loadedFileVersion());
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(written);
    const Images& read = OdDbDatabaseFiling::of(again.get())->previewImages();
    EXPECT_TRUE(same(read.header, original.header));
    EXPECT_TRUE(same(read.bmp, original.bmp));
    EXPECT_TRUE(same(read.png, original.png));
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no shared drawing with a preview";
}

// The application information and the revision history of each container version, read back by
// the loader's readers of that version to the end of their sections.
TEST_F(DwgWrittenSections, AppInfoAndRevisionHistoryReadBack) {
  OdDwgAppInfo expected;
  expected.initDefaults();
  for (int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    std::string written = dbtest::writeDrawingBytes(m_db.get(), 0, version);
    OdFlatMemStreamPtr file = OdFlatMemStream::createOver(written.data(), written.size());
    OdStreamBufPtr appInfo, history;
    OdDwgR18FileController r18;
    OdDwgR21FileController r21;
    if (version == OdDb::kDwgVersionR2007) {
      r21.setFileStream(file.get());
      r21.readFileHeader();
      appInfo = r21.findSection(OdString(u"AcDb:AppInfo")).get();
      history = r21.findSection(OdString(u"AcDb:RevHistory")).get();
    } else {
      r18.readContainer(file.get());
      appInfo = r18.findSection(OdString(u"AcDb:AppInfo")).get();
      history = r18.findSection(OdString(u"AcDb:RevHistory")).get();
    }
    ASSERT_FALSE(appInfo.isNull());
    ASSERT_FALSE(history.isNull());
    OdDwgAppInfo info;
    bool atEnd = false;
    if (version == OdDb::kDwgVersionR2004) {
      OdSmartPtr<SectionReader<OdDwgR18FileLoader>> reader =
          OdRxObjectImpl<SectionReader<OdDwgR18FileLoader>>::createObject();
      reader->read(appInfo.get(), &info, false);
      atEnd = reader->atEnd;
      reader->read(history.get(), nullptr, true);
      EXPECT_TRUE(reader->atEnd);
      EXPECT_EQ(history->streamLength(), 12u);
    } else {
      // R2007 shares the record layouts and the texts of R2010.
      OdSmartPtr<SectionReader<OdDwgR24FileLoader>> reader =
          OdRxObjectImpl<SectionReader<OdDwgR24FileLoader>>::createObject();
      reader->read(appInfo.get(), &info, false);
      atEnd = reader->atEnd;
      reader->read(history.get(), nullptr, true);
      EXPECT_TRUE(reader->atEnd);
      EXPECT_EQ(history->streamLength(), 16u);
      EXPECT_EQ(info.formatVersion, expected.formatVersion);
    }
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(info.name == expected.name);
    EXPECT_EQ(info.classVersion, expected.classVersion);
    EXPECT_TRUE(info.versionText == expected.versionText);
    EXPECT_TRUE(info.comment == expected.comment);
    EXPECT_TRUE(info.productText == expected.productText);
    if (version == OdDb::kDwgVersionR2007) r21.setFileStream(nullptr);
    // The drawing still loads with them.
    EXPECT_FALSE(dbtest::loadDrawingBytes(written).isNull());
  }
}

}  // namespace

}  // namespace fileio_dwg_written_sections_test
