// The embedded bitonal pictures: the rational form of the wrapper's resolution, the one-tile TIFF
// file built around the stored pixels, the data object's record through DWG, and the definition
// finding its data object by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "entities/embedded/OdEmbeddedImages.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace entities_embedded_image_test {

namespace {

// Goes through the class descriptor's factory rather than naming a constructor. A factory that
// makes some other class turns into null in the cast; that is reported, but the null is still
// returned to the caller.
template <class T>
OdSmartPtr<T> created() {
  OdSmartPtr<T> object = OdSmartPtr<T>::cast(T::desc()->createInstance());
  EXPECT_FALSE(object.isNull());
  return object;
}

// Reads the whole stream wherever it stood before and leaves it at the end, so a test that cares
// about the position must check it first. An empty stream skips the read, since there is no buffer
// to pass.
std::vector<OdUInt8> contents(OdStreamBuf* stream) {
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(stream->streamLength()));
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// Low byte first: F0 03 00 00 gives 240 + 3 * 256 = 1008. The top byte is made unsigned before the
// shift, because 128 or more shifted by 24 would not fit a signed int.
OdUInt32 at32(const std::vector<OdUInt8>& bytes, std::size_t offset) {
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (OdUInt32(bytes[offset + 3]) << 24);
}
OdUInt16 at16(const std::vector<OdUInt8>& bytes, std::size_t offset) {
  return static_cast<OdUInt16>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The value of a one-value directory entry of the tag, or ~0 when the directory lacks it.
OdUInt32 tagValue(const std::vector<OdUInt8>& bytes, OdUInt16 tag) {
  // The TIFF header holds the directory's offset at byte 4. The directory is a two-byte count
  // followed by 12-byte entries with the value at byte 8 of each. For a directory at 1008 the
  // second entry starts at 1008 + 2 + 12 = 1022 and its value at 1030. A two-byte value reads
  // correctly as long as its padding is zero.
  const std::size_t directory = at32(bytes, 4);
  const OdUInt16 count = at16(bytes, directory);
  for (OdUInt16 i = 0; i < count; ++i) {
    const std::size_t entry = directory + 2 + 12u * i;
    if (at16(bytes, entry) == tag) return at32(bytes, entry + 8);
  }
  return ~OdUInt32(0);
}

class EmbeddedImages : public NewDatabaseFixture {};

}  // namespace

TEST(EmbeddedImageRational, ScalesByEightsUntilTheNumbersAreLarge) {
  struct Case {
    const char* name;
    double value;
    OdUInt32 numerator, denominator;
  };
  // Ten becomes 10 * 8^9 over 8^9. For 1/300 the denominator sets the limit: 8^10 / 300 is cut to
  // 3579139, and 8^11 would no longer fit 32 bits. 300000000 is large enough at once and keeps the
  // denominator 1. Zero has its own form, 0 over 1, and a negative value loses its sign.
  for (const Case& c : {Case{"ten", 10.0, 1342177280u, 134217728u}, Case{"zero", 0.0, 0u, 1u},
                        Case{"negative takes the size", -10.0, 1342177280u, 134217728u},
                        Case{"small", 1.0 / 300.0, 3579139u, 1073741824u},
                        Case{"large needs no scaling", 300000000.0, 300000000u, 1u}}) {
    SCOPED_TRACE(c.name);
    // Both start at 7, a value no case expects, so an output left unwritten shows up.
    OdUInt32 n = 7, d = 7;
    embeddedTiffRational(c.value, n, d);
    EXPECT_EQ(n, c.numerator);
    EXPECT_EQ(d, c.denominator);
  }
}

// Data without pixels yields no stream at all, which is checked before the picture is filled in.
TEST_F(EmbeddedImages, PixelsBecomeAOneTileTiffFile) {
  auto data = created<AECIDbEmbeddedImageData>();
  EXPECT_TRUE(data->makeEmbeddedTiffStream().isNull());
  data->m_width = 640;
  data->m_height = 480;
  data->m_pixels.resize(1000);
  // Steps of 7 wrap around through all 256 byte values, so a block of pixels moved by a few bytes
  // would not compare equal.
  for (OdUInt32 i = 0; i < 1000; ++i) data->m_pixels[i] = static_cast<OdUInt8>(i * 7);
  OdSmartPtr<OdStreamBuf> stream = data->makeEmbeddedTiffStream();
  ASSERT_FALSE(stream.isNull());
  EXPECT_EQ(stream->currentPosition(), 0u);
  const std::vector<OdUInt8> bytes = contents(stream.get());
  // The file is an 8-byte header, 1000 bytes of pixels, a directory of 2 + 16 * 12 + 4 = 198 bytes
  // and two 8-byte rationals: 8 + 1000 + 198 + 16 = 1222. That puts the directory at 1008 and the
  // rationals at 1206 and 1214.
  ASSERT_EQ(bytes.size(), 1222u);
  EXPECT_EQ(bytes[0], 'I');
  EXPECT_EQ(bytes[1], 'I');
  EXPECT_EQ(at16(bytes, 2), 42);
  EXPECT_EQ(at32(bytes, 4), 1008u);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, data->m_pixels.getPtr(), 1000), 0);
  struct Tag {
    OdUInt16 tag;
    OdUInt32 value;
  };
  // Tags 282 and 283 hold file offsets, since a rational of two 32-bit numbers does not fit in an
  // entry. Tags 324 and 325 describe the single tile: it starts at byte 8, right after the header,
  // and is as long as the pixel array.
  for (const Tag& t : {Tag{256, 640}, Tag{257, 480}, Tag{259, 4}, Tag{278, 480}, Tag{282, 1206}, Tag{283, 1214},
                       Tag{322, 640}, Tag{323, 480}, Tag{324, 8}, Tag{325, 1000}}) {
    SCOPED_TRACE(t.tag);
    EXPECT_EQ(tagValue(bytes, t.tag), t.value);
  }
  // The resolutions are the picture's size in drawing units: 640 and 480 pixels of 1/300.
  OdUInt32 n = 0, d = 0;
  // The numerator is stored first and the denominator four bytes later. The conversion itself is
  // covered by its own test, so it can serve here as the reference.
  embeddedTiffRational(640.0 / 300.0, n, d);
  EXPECT_EQ(at32(bytes, 1206), n);
  EXPECT_EQ(at32(bytes, 1210), d);
  embeddedTiffRational(480.0 / 300.0, n, d);
  EXPECT_EQ(at32(bytes, 1214), n);
  EXPECT_EQ(at32(bytes, 1218), d);
}

// Neighbouring fields get different values, so two fields read in the wrong order would not go
// unnoticed. The size of 17 by 19 does the same for width and height.
TEST_F(EmbeddedImages, DataObjectKeepsItsRecordThroughDwg) {
  struct Case {
    const char* name;
    OdUInt32 pixels;
  };
  for (const Case& c : {Case{"with pixels", 33}, Case{"without pixels", 0}}) {
    SCOPED_TRACE(c.name);
    auto source = created<AECIDbEmbeddedImageData>();
    source->m_stamps[0] = 123456789;
    source->m_stamps[1] = -5;
    source->m_textA = OD_T("scan.tif");
    source->m_textB = OD_T("second");
    for (int i = 0; i < 16; ++i) source->m_identifier[i] = static_cast<OdUInt8>(i + 1);
    source->m_valueE = 4;
    source->m_valueF = 5;
    source->m_valueG = 6;
    source->m_valueH = 9;
    source->m_valueI = 3;
    for (int i = 0; i < 6; ++i) source->m_placement[i] = 0.5 * i - 1.0;
    source->m_width = 17;
    source->m_height = 19;
    source->m_valueJ = 1;
    source->m_valueK = 90;
    source->m_valueL = 600;
    // Counts down from 255, so the 33 pixels end at 223. With a count of 0 the array stays empty.
    for (OdUInt32 i = 0; i < c.pixels; ++i) source->m_pixels.append(static_cast<OdUInt8>(255 - i));
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
    source->writeDwgFields(filer.get());
    filer->rewind();
    auto read = created<AECIDbEmbeddedImageData>();
    ASSERT_EQ(read->readDwgFields(filer.get()), eOk);
    EXPECT_EQ(read->m_stamps[0], 123456789);
    EXPECT_EQ(read->m_stamps[1], -5);
    EXPECT_EQ(read->m_textA, source->m_textA);
    EXPECT_EQ(read->m_textB, source->m_textB);
    EXPECT_EQ(std::memcmp(read->m_identifier, source->m_identifier, 16), 0);
    EXPECT_EQ(read->m_valueE, 4);
    EXPECT_EQ(read->m_valueF, 5);
    EXPECT_EQ(read->m_valueG, 6);
    EXPECT_EQ(read->m_valueI, 3);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(read->m_placement[i], 0.5 * i - 1.0);
    ASSERT_EQ(read->m_pixels.length(), c.pixels);
    if (c.pixels == 0) continue;
    EXPECT_EQ(read->m_valueH, 9);
    EXPECT_EQ(read->m_width, 17);
    EXPECT_EQ(read->m_height, 19);
    EXPECT_EQ(read->m_valueJ, 1);
    EXPECT_EQ(read->m_valueK, 90);
    EXPECT_EQ(read->m_valueL, 600);
    EXPECT_EQ(std::memcmp(read->m_pixels.getPtr(), source->m_pixels.getPtr(), c.pixels), 0);
  }
}

TEST_F(EmbeddedImages, NewerRecordsAreLeftToProxies) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  auto source = created<AECIDbEmbeddedImageData>();
  // The qualified call files only the common object part. The 2 written next stands where the
  // class's own data begins, and nothing follows it, so the reader has to give up on that number
  // alone.
  source->OdDbObject::writeDwgFields(filer.get());
  filer->writeInt32(2);
  filer->rewind();
  auto read = created<AECIDbEmbeddedImageData>();
  EXPECT_EQ(read->readDwgFields(filer.get()), eMakeMeProxy);
}

// The definition stores just a name. The data object is found through a dictionary that itself
// sits in the drawing's named objects dictionary, so the definition is added to the database
// before the first lookup.
TEST_F(EmbeddedImages, DefinitionFindsItsDataByName) {
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
  ASSERT_FALSE(named.isNull());
  OdDbDictionaryPtr images = OdDbDictionary::createObject();
  named->putEntry(OdString(OD_T("AECI_EMBED_IMAGE_DATA_DICT")), images.get());
  auto data = created<AECIDbEmbeddedImageData>();
  data->m_pixels.resize(10, 0xAA);
  images->putEntry(OdString(OD_T("Picture1")), data.get());
  auto definition = created<AECIDbEmbeddedRasterImageDef>();
  m_db->addObjectToDatabase(definition.get());
  struct Case {
    const char* name;
    const OdChar* dataName;
    bool found;
  };
  for (const Case& c : {Case{"its name", OD_T("Picture1"), true}, Case{"another name", OD_T("Picture2"), false},
                        Case{"no name", OD_T(""), false}}) {
    SCOPED_TRACE(c.name);
    definition->assignDataName(OdString(c.dataName));
    EXPECT_EQ(definition->dataName(), OdString(c.dataName));
    // Compares pointers, so a found object must be the very one placed in the dictionary and not
    // an equal copy.
    EXPECT_EQ(definition->embeddedDataObject().get() == data.get(), c.found);
    OdSmartPtr<OdStreamBuf> stream = definition->embeddedImageStream();
    ASSERT_EQ(!stream.isNull(), c.found);
    if (c.found) {
      // The same layout as for the larger picture: 222 bytes around the pixels plus 10 pixels.
      EXPECT_EQ(stream->streamLength(), 232u);
    }
  }
}

// One record of an ASCII DXF file: its name and its groups in order.
struct DxfRecord {
  std::string name;
  // An ordered list and not a map, because a group code may occur several times in one record.
  std::vector<std::pair<int, std::string>> groups;
  std::string first(int code) const {
    for (const auto& g : groups)
      if (g.first == code) return g.second;
    // A missing group gives an empty string, which atoi turns into 0. For the class number that
    // becomes 0 - 500 = -500, and the range check stops the test there.
    return std::string();
  }
};

// Strips the padding in front of group codes and the carriage return that getline leaves at the
// end, so "  0\r" becomes "0". A blank line becomes empty.
std::string trimmed(const std::string& line) {
  std::size_t a = 0, b = line.size();
  while (a < b && (line[a] == ' ' || line[a] == '\r')) ++a;
  while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\r')) --b;
  return line.substr(a, b - a);
}

// Reads the text as pairs of lines, code then value. Code 0 opens a new record and the other codes
// are added to the latest one. Pairs before the first code 0 are dropped, and a last line without
// a partner ends the loop.
std::vector<DxfRecord> dxfRecords(const std::string& text) {
  std::vector<DxfRecord> records;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int number = std::atoi(trimmed(code).c_str());
    if (number == 0) {
      records.push_back({trimmed(value), {}});
    } else if (!records.empty()) {
      records.back().groups.emplace_back(number, trimmed(value));
    }
  }
  return records;
}

// Upper-case hexadecimal without leading zeros, the form in which group 5 is compared below:
// handle 31 becomes "1F". Sixteen digits and the terminator fit easily in 24 characters.
std::string handleText(const OdDbObjectId& id) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(OdUInt64(id.handleValue())));
  return text;
}

TEST_F(EmbeddedImages, DxfRecordsAreProxiesOfThemselvesAndTheDrawingKeepsThem) {
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
  ASSERT_FALSE(named.isNull());
  OdDbDictionaryPtr images = OdDbDictionary::createObject();
  named->putEntry(OdString(OD_T("AECI_EMBED_IMAGE_DATA_DICT")), images.get());
  auto data = created<AECIDbEmbeddedImageData>();
  data->m_pixels.resize(40, 0x5A);
  data->m_width = 64;
  data->m_height = 32;
  images->putEntry(OdString(OD_T("Picture1")), data.get());
  auto definition = created<AECIDbEmbeddedRasterImageDef>();
  named->putEntry(OdString(OD_T("EMBEDDED_DEFINITION")), definition.get());
  definition->assignDataName(OdString(OD_T("Picture1")));
  auto image = created<AECIDbEmbeddedRasterImage>();
  image->assignOrientation(OdGePoint3d(1, 2, 0), OdGeVector3d(64, 0, 0), OdGeVector3d(0, 32, 0));
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  space->addEntity(image.get());
  image->assignDefinitionId(definition->ownId());
  // The ids are taken while the objects are still held. They are all that is left to reach them by
  // once the pointers below are released.
  const OdDbObjectId ids[] = {data->ownId(), definition->ownId(), image->ownId()};
  // Releasing the pointers closes the objects that were open for writing before they are fetched
  // again and the drawing is written.
  named = nullptr;
  images = nullptr;
  space = nullptr;
  data = nullptr;
  definition = nullptr;
  image = nullptr;
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = id.fetchObject();
    ASSERT_FALSE(object.isNull());
  }

  struct Expected {
    const char* record;
    const char* className;
  } const expected[] = {{"ACAD_PROXY_OBJECT", "AeciDbEmbeddedImageData"},
                        {"ACAD_PROXY_OBJECT", "AeciDbEmbeddedRasterImageDef"},
                        {"ACAD_PROXY_ENTITY", "AeciDbEmbeddedRasterImage"}};
  struct File {
    const char* name;
    int version;
    bool proxies;
  } const files[] = {{"2013", OdDb::kDwgVersionR2013, true}, {"2000", OdDb::kDwgVersionR2000, true}};
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 1, f.version);
    const std::vector<DxfRecord> records = dxfRecords(bytes);
    // Class numbers count the CLASS records from 500.
    std::vector<std::string> classes;
    // The names are gathered in file order, because a proxy record refers to its class by
    // position.
    for (const DxfRecord& r : records)
      if (r.name == "CLASS") classes.push_back(r.first(2));
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(expected[i].className);
      const std::string handle = handleText(ids[i]);
      const DxfRecord* found = nullptr;
      // Records are matched by handle and not by name, since the name is what is being tested.
      for (const DxfRecord& r : records)
        if (r.first(5) == handle && r.name != "CLASS") found = &r;
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name, expected[i].record);
      // The two numbers are packed into one: 8 * 65536 + 31 = 524319.
      EXPECT_EQ(found->first(95), "524319");  // version 31, maintenance 8
      // Number 500 is the first CLASS record, so 502 would be index 2. The two range checks below
      // guard the index into the list.
      const int number = std::atoi(found->first(91).c_str()) - 500;
      ASSERT_GE(number, 0);
      ASSERT_LT(number, static_cast<int>(classes.size()));
      EXPECT_EQ(classes[static_cast<std::size_t>(number)], expected[i].className);
    }
    // None of the three may appear under its own record name anywhere in the file.
    for (const DxfRecord& r : records) EXPECT_EQ(r.name.find("AECIDBEMBEDDED"), std::string::npos) << r.name;
    // Read back, each record is the object again.
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(loaded.isNull());
    for (int i = 0; i < 3; ++i) {
      // Handles survive the round trip, so the same handle must lead to an object of the original
      // class in the loaded drawing and not to a proxy.
      OdDbObjectPtr object = loaded->idFromHandle(ids[i].handleValue()).fetchObject();
      ASSERT_FALSE(object.isNull());
      EXPECT_EQ(std::string(dbtest::narrow(object->classDescriptor()->className())), expected[i].className);
    }
    // Writing handed nothing over: the drawing still holds the objects themselves.
    EXPECT_FALSE(OdSmartPtr<AECIDbEmbeddedImageData>::cast(ids[0].fetchObject()).isNull());
    EXPECT_FALSE(OdSmartPtr<AECIDbEmbeddedRasterImageDef>::cast(ids[1].fetchObject()).isNull());
    EXPECT_FALSE(OdSmartPtr<AECIDbEmbeddedRasterImage>::cast(ids[2].fetchObject()).isNull());
  }
  // Outside a drawing the record is the object's own.
  auto loose = created<AECIDbEmbeddedImageData>();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  loose->writeDxf(filer.get());
  ASSERT_FALSE(filer->log().entries().empty());
  EXPECT_EQ(filer->log().entries()[0].text, OdString(OD_T("AECIDBEMBEDDEDIMAGEDATA")));
  // Group 95 is the one read from the proxy records above, so its absence shows that no proxy form
  // was written.
  for (const auto& entry : filer->log().entries()) EXPECT_NE(entry.groupCode, 95);
}

}  // namespace entities_embedded_image_test
