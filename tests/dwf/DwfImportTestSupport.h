#pragma once
// Runs the DWF import module on small packages and W2D streams built in the tests, and on the
// shared sample drawings.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

namespace dwftest {

// A ZIP archive of stored (uncompressed) entries, by name.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);
// The deflated bytes of the text (raw deflate, no header).
std::string deflated(const std::string& text);
// The text as zlib data (header and checksum) deflated against a preset dictionary.
std::string zlibbedWithDictionary(const std::string& text, const std::string& dictionary);

// The entry of that name in a stored archive claims to inflate to `size` bytes (its local and
// directory records both).
std::string claimingSize(std::string zip, const std::string& name, std::int64_t size);
// The archive with the entry of that name stored under another of the same length: a part the
// package names that it does not hold.
std::string renamingEntry(std::string zip, const std::string& name, const std::string& newName);

// Little-endian pieces of a binary W2D stream.
std::string i16(int value);
std::string i32(std::int64_t value);
std::string u16(unsigned value);

// A W2D stream: header, the opcodes given, and the end marker.
std::string w2dStream(const std::string& opcodes);
// A bare XPS package (a DWFx without its DWF parts) of one fixed page.
std::string xpsPackage(const std::string& fixedPage);
// A package of one ePlot page holding the W2D stream, on paper of the size in inches.
std::string dwfPackage(const std::vector<std::string>& pages, double widthInches = 11.0, double heightInches = 8.5,
                       const std::string& extraEntryName = std::string(),
                       const std::string& extraEntry = std::string());
// A resource of a page: its role, its bytes and more attributes of its manifest entry (as
// ` extents="0 0 1 1"`). A raster overlay is an image resource (a PNG); the others are W2D streams.
struct PageResource {
  std::string role;
  std::string bytes;
  std::string attributes = std::string();
};
// A package of one ePlot page ("page1", 11 by 8.5 inches) of these resources: the first is
// "page1/graphics.w2d", the next "page1/resource1.w2d" (".png" for an image) and so on.
std::string dwfPageOfResources(const std::vector<PageResource>& resources);

// A section of a package built by dwfPackageOfSections: its type, name (empty: "section" and its
// number), title, "Layout Name" (none when empty) and paper, and its resources by role, part name,
// bytes and more attributes of their manifest entries (W2D streams, or PNG images for the role
// "raster overlay").
struct PackageSection {
  std::string type = "com.autodesk.dwf.ePlot";
  std::string name;
  std::string title;
  std::string layoutName;
  double widthInches = 11.0;
  double heightInches = 8.5;
  struct Resource {
    std::string role, href, bytes;
    std::string attributes = std::string();
  };
  std::vector<Resource> resources;
};
std::string dwfPackageOfSections(const std::vector<PackageSection>& sections,
                                 const std::vector<std::pair<std::string, std::string>>& moreEntries = {});

struct ImportOptions {
  int layoutNumber = -1;
  bool preserveColorIndices = false;
  double paperWidth = 297.0;
  double paperHeight = 210.0;
  bool processGradients = true;
};

class DwfImportFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Imports the bytes through the "Stream" property into a new database; the import result.
  OdUInt32 importBytes(const std::string& bytes, const ImportOptions& options = ImportOptions());
  // Imports the file through the "DwfPath" property.
  OdUInt32 importFile(const std::string& path, const ImportOptions& options = ImportOptions());

  // The class names of the entities each block holds, by upper-case block name.
  std::map<std::string, std::vector<std::string>> entitiesByBlock();
  // The names of the records of a symbol table, and of the layouts.
  std::vector<std::string> recordNames(const OdDbObjectId& tableId);
  std::vector<std::string> layoutNames();

  OdDbDatabasePtr m_db;
  std::string m_bytes;
};

// The warnings the import gives its database's host, as "text code".
class WarningsHost : public OdDbHostAppServices {
 public:
  void warnWithCode(const OdString& prefix, OdResult code) override;
  std::vector<std::string> warnings;
};

// The import into a database whose host keeps its warnings.
class WarnedDwfImportFixture : public DwfImportFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  OdStaticRxObject<WarningsHost> m_host;
};

std::string narrow(const OdString& text);

}  // namespace dwftest
