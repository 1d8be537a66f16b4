/*
 * Builds small DWF, zip, XPS and deflate samples in memory, runs the importer over them and reads
 * back what the database then holds. A sample grows from the inside out: page streams become
 * sections, dwfPackageOfSections writes a manifest and descriptors around them, and storedZip
 * packs the lot with exact sizes and offsets, which the two record-changing helpers can then
 * falsify. The fixture owns the run time and the database: the database is made after the modules
 * load and let go before they are dropped. Both import calls meet in runImport, which hands over
 * its input as named properties.
 */
#include "tests/dwf/DwfImportTestSupport.h"

#include <zlib.h>

#include <cctype>
#include <cstring>
#include <sstream>

#include "app/OdEngineModules.h"
#include "app/DwfImporterAccess.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "dwf/OdDwfImport.h"
#include "dwf/import/DwfImportModule.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxVariant.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace dwftest {

namespace {

// The null entry ends the table. SetUp registers it and TearDown takes it out again, so it needs
// static storage.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("RE_Doz7Ururiz"), createDwfImportModule},
                                          {OD_T("DA_RazErezudir"), createDwfUnderlayModule},
                                          {nullptr, nullptr}};

// Low byte first, as zip headers need it; bits above the sixteenth are dropped. 0x1234 is written
// as 34 12.
void put16(std::string& out, unsigned value) {
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}
// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Each byte becomes one unit with no decoding, so this is for ASCII text. The added zero ends the
// string for the constructor, which is given no length; it also means that empty text still yields
// a valid pointer.
OdString wide(const std::string& text) {
  std::vector<OdChar> units(text.begin(), text.end());
  units.push_back(0);
  return OdString(units.data());
}

}  // namespace

// One char for each unit, with '?' for whatever is not ASCII, so the length is kept and results
// can be compared with plain literals.
std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += char(text[i] < 0x80 ? text[i] : '?');
  return out;
}

// The mask keeps the two's complement form of a negative number: -2 gives FE FF.
std::string i16(int value) {
  std::string out;
  put16(out, unsigned(value) & 0xFFFF);
  return out;
}
std::string u16(unsigned value) { return i16(int(value)); }
// The wide parameter takes signed and unsigned 32-bit values alike: -1 and 4294967295 both give FF
// FF FF FF.
std::string i32(std::int64_t value) {
  std::string out;
  put32(out, std::uint32_t(value));
  return out;
}

// Writes each local record followed by its data while gathering the central directory on the side,
// then appends the directory and the end record. Nothing is compressed, so the entries' bytes can
// be found verbatim in the result. An empty list gives just the 22-byte end record.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  std::string directory;
  for (const auto& entry : entries) {
    const std::uint32_t crc =
        std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entry.second.data()), uInt(entry.second.size())));
    // Taken before the local record is appended, so it points at its signature. It counts from the
    // start of the zip; text that a caller puts in front, as dwfPackageOfSections does, is not
    // included.
    const std::uint32_t offset = std::uint32_t(out.size());
    // The 26 bytes that both kinds of header share. After the 4-byte signature they put the name
    // of a local record at 30; changingRecords relies on that layout.
    std::string common;
    put16(common, 20);  // version needed
    put16(common, 0);  // flags
    put16(common, 0);  // stored
    put32(common, 0);  // time and date
    put32(common, crc);
    // Compressed size, then uncompressed size; they are equal because the data is stored.
    put32(common, std::uint32_t(entry.second.size()));
    put32(common, std::uint32_t(entry.second.size()));
    put16(common, unsigned(entry.first.size()));
    put16(common, 0);
    out += "PK\x03\x04";
    out += common;
    out += entry.first;
    out += entry.second;
    directory += "PK\x01\x02";
    // The central header has one more version field before the shared part, so each shared field
    // lies two bytes further on than in the local header. With the 14 bytes after the shared part,
    // the name starts at 4 + 2 + 26 + 14 = 46.
    put16(directory, 20);
    directory += common;
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.first;
  }
  // Must be read before the directory is appended, since the end record has to give where the
  // directory starts.
  const std::uint32_t directoryOffset = std::uint32_t(out.size());
  out += directory;
  out += "PK\x05\x06";
  put16(out, 0);
  put16(out, 0);
  // The entry count is written twice, for this disk and for the whole archive; they agree as there
  // is one disk.
  put16(out, unsigned(entries.size()));
  put16(out, unsigned(entries.size()));
  put32(out, std::uint32_t(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

namespace {

// Calls `change` with the offset of each local (false) and central (true) record of the entry.
template <class TChange>
std::string changingRecords(std::string zip, const std::string& name, TChange change) {
  // Searches for signatures instead of walking the headers. A "PK" inside data is passed over
  // unless a full signature and the name follow at the right distance. The compare covers
  // name.size() bytes, so an entry whose longer name begins with `name` matches too.
  for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; at += 2) {
    const bool local = zip.compare(at, 4, "PK\x03\x04") == 0, central = zip.compare(at, 4, "PK\x01\x02") == 0;
    if ((local && zip.compare(at + 30, name.size(), name) == 0) ||
        (central && zip.compare(at + 46, name.size(), name) == 0))
      change(zip, at, central);
  }
  return zip;
}

}  // namespace

// Overwrites only the uncompressed size, in both records; the compressed size, the checksum and
// the data stay true. The field is at 22 in a local record (4 signature, 6 versions and method, 4
// time, 4 checksum, 4 compressed size) and at 24 in a central one.
std::string claimingSize(std::string zip, const std::string& name, std::int64_t size) {
  return changingRecords(std::move(zip), name, [&](std::string& bytes, size_t at, bool central) {
    bytes.replace(at + (central ? 24 : 22), 4, i32(size));
  });
}

// The name is replaced in place, and a longer newName is cut to the old length, so the stored name
// lengths and offsets still hold. newName must be at least as long as name: a shorter one would
// move the bytes behind it.
std::string renamingEntry(std::string zip, const std::string& name, const std::string& newName) {
  return changingRecords(std::move(zip), name, [&](std::string& bytes, size_t at, bool central) {
    bytes.replace(at + (central ? 46 : 30), name.size(), newName.substr(0, name.size()));
  });
}

namespace {

// Negative window bits give raw deflate, positive ones zlib data; a dictionary is set when given.
std::string deflatedWith(const std::string& text, int windowBits, const std::string& dictionary) {
  // Zeroing also clears the allocator fields, which deflateInit2 reads and takes as a request for
  // the default allocators.
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
  // Has to come after the init and before the first deflate call. In zlib data the header then
  // records that a dictionary is needed, and its checksum.
  if (!dictionary.empty())
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size()));
  // Room for the worst case, so that the single Z_FINISH call below can write everything without a
  // loop; the string is cut to total_out afterwards.
  std::string out(deflateBound(&z, uLong(text.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::string deflated(const std::string& text) { return deflatedWith(text, -MAX_WBITS, ""); }

std::string zlibbedWithDictionary(const std::string& text, const std::string& dictionary) {
  return deflatedWith(text, MAX_WBITS, dictionary);
}

std::string w2dStream(const std::string& opcodes) { return "(W2D V06.00)" + opcodes + "(EndOfDWF)"; }

// A one-page package in which each part leads to the next: the relationship names the sequence,
// the sequence the document, the document the page. A leading slash in a reference means the
// package root and is not part of the entry name.
std::string xpsPackage(const std::string& fixedPage) {
  return storedZip(
      {{"_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/Sequence.fdseq\" "
        "Id=\"R0\"/></Relationships>"},
       {"Sequence.fdseq",
        "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><DocumentReference "
        "Source=\"/Document.fdoc\"/></FixedDocumentSequence>"},
       {"Document.fdoc",
        "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"Page.fpage\"/>"
        "</FixedDocument>"},
       {"Page.fpage", fixedPage}});
}

namespace {

// Each page a list of resources; the first of a page is its "graphics.w2d".
std::string packageOf(const std::vector<std::vector<PageResource>>& pages, double widthInches, double heightInches,
                      const std::string& extraEntryName, const std::string& extraEntry) {
  std::vector<PackageSection> sections;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string folder = "page" + std::to_string(i + 1), title = "Sheet " + std::to_string(i + 1);
    PackageSection section{"com.autodesk.dwf.ePlot", folder, title, title, widthInches, heightInches, {}};
    for (size_t k = 0; k < pages[i].size(); ++k) {
      const PageResource& resource = pages[i][k];
      const bool image = resource.role == "raster overlay";
      // With k = 0 the name is fixed whatever the role; later ones are numbered by position, so a
      // raster overlay at k = 2 on the first page becomes "page1/resource2.png".
      const std::string href =
          folder + (k ? "/resource" + std::to_string(k) + (image ? ".png" : ".w2d") : std::string("/graphics.w2d"));
      section.resources.push_back({resource.role, href, resource.bytes, resource.attributes});
    }
    sections.push_back(section);
  }
  std::vector<std::pair<std::string, std::string>> more;
  // An empty name means that there is no extra entry, even if bytes were passed for it.
  if (!extraEntryName.empty()) more.push_back({extraEntryName, extraEntry});
  return dwfPackageOfSections(sections, more);
}

}  // namespace

std::string dwfPackage(const std::vector<std::string>& pages, double widthInches, double heightInches,
                       const std::string& extraEntryName, const std::string& extraEntry) {
  std::vector<std::vector<PageResource>> resources;
  for (const std::string& page : pages) resources.push_back({{"2d streaming graphics", page}});
  return packageOf(resources, widthInches, heightInches, extraEntryName, extraEntry);
}

std::string dwfPageOfResources(const std::vector<PageResource>& resources) {
  return packageOf({resources}, 11.0, 8.5, std::string(), std::string());
}

// The module table must be registered before the database module is looked up by name. A failed
// ASSERT leaves here early with m_db still null, which derived fixtures have to allow for.
void DwfImportFixture::SetUp() {
  registerStaticModuleTable(kModules);
  ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false).isNull());
  m_db = dbtest::newDatabase();
  ASSERT_FALSE(m_db.isNull());
  m_db->createInitialContents(0);
}

// The database goes first, while the module whose code it runs is still loaded; modules that
// nothing refers to follow, then the database module. An OdError is noted instead of passed on, so
// the table is unregistered in that case too and the failure is reported at the end.
void DwfImportFixture::TearDown() {
  m_db = nullptr;
  bool clean = true;
  try {
    dynamicLinker()->unloadUnreferenced();
    dynamicLinker()->dropModule(dbtest::moduleName());
    stopObjectRuntime();
  } catch (const OdError&) {
    clean = false;
  }
  registerStaticModuleTable(nullptr);
  EXPECT_TRUE(clean) << "the run time did not stop cleanly";
}

// Strings are put into the XML as they are, without escaping, so names, titles and hrefs must
// already be valid attribute text. The manifest and the entries are filled in the same loop, which
// keeps each href in step with its entry.
std::string dwfPackageOfSections(const std::vector<PackageSection>& sections,
                                 const std::vector<std::pair<std::string, std::string>>& moreEntries) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::ostringstream manifest;
  manifest << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" "
              "version=\"6.0\"><dwf:Sections>";
  for (size_t i = 0; i < sections.size(); ++i) {
    const PackageSection& section = sections[i];
    // An unnamed section gets its 1-based position, "section1" for the first. The name is also the
    // folder of the descriptor, but resource hrefs are used as given and not placed under it.
    const std::string name = section.name.empty() ? "section" + std::to_string(i + 1) : section.name;
    manifest << "<dwf:Section type=\"" << section.type << "\" name=\"" << name << "\" title=\"" << section.title
             << "\" version=\"1.2\" objectId=\"" << name << "\"><dwf:Toc><dwf:Resource role=\"descriptor\" "
             << "mime=\"text/xml\" href=\"" << name << "/descriptor.xml\"/>";
    std::ostringstream descriptor;
    descriptor << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" "
                  "version=\"1.2\" name=\""
               << name << "\" title=\"" << section.title << "\" objectId=\"" << name << "d\">"
               << "<ePlot:Paper units=\"in\" width=\"" << section.widthInches << "\" height=\"" << section.heightInches
               << "\" color=\"255 255 255\"/>";
    if (!section.layoutName.empty())
      descriptor << "<ePlot:Properties><ePlot:Property name=\"Layout Name\" value=\"" << section.layoutName
                 << "\" category=\"AutoCAD Drawing\"/></ePlot:Properties>";
    descriptor << "</ePlot:Page>";
    entries.push_back({name + "/descriptor.xml", descriptor.str()});
    for (const PackageSection::Resource& resource : section.resources) {
      const bool image = resource.role == "raster overlay";
      // The attributes follow the closing quote of the href directly, so a non-empty value must
      // bring its own leading space.
      manifest << (image ? "<dwf:ImageResource" : "<dwf:Resource") << " role=\"" << resource.role << "\" mime=\""
               << (image ? "image/png" : "application/x-w2d") << "\" href=\"" << resource.href << "\""
               << resource.attributes << "/>";
      entries.push_back({resource.href, resource.bytes});
    }
    manifest << "</dwf:Toc></dwf:Section>";
  }
  manifest << "</dwf:Sections></dwf:Manifest>";
  // The manifest is complete only after the loop, yet goes in front so that it is the first entry
  // of the zip.
  entries.insert(entries.begin(), {"manifest.xml", manifest.str()});
  entries.insert(entries.end(), moreEntries.begin(), moreEntries.end());
  return "(DWF V06.00)" + storedZip(entries);
}

// Keeps the warning as "prefix code", for tests to compare after an import.
void WarningsHost::warnWithCode(const OdString& prefix, OdResult code) {
  warnings.push_back(narrow(prefix) + " " + std::to_string(code));
}

void WarnedDwfImportFixture::SetUp() {
  DwfImportFixture::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so without this check a
  // null m_db would be used below.
  if (HasFatalFailure()) return;
  m_host.warnings.clear();
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
}

// The host is a member of this fixture, so it is detached while the database still exists. m_db is
// null here if SetUp failed early.
void WarnedDwfImportFixture::TearDown() {
  if (!m_db.isNull()) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
  DwfImportFixture::TearDown();
}

namespace {

// The importer's own call takes no arguments: all input goes through its property dictionary and
// must be stored before it runs. ADD_FAILURE does not leave the function, hence the explicit
// return when there is no importer.
OdUInt32 runImport(OdDbDatabase* db, OdStreamBuf* stream, const std::string& path, const ImportOptions& options) {
  TD_DWF_IMPORT::OdDwfImportPtr importer;
  acquireDwfImporter(importer);
  if (importer.isNull()) {
    ADD_FAILURE() << "no importer";
    return 99;
  }
  OdRxDictionaryPtr properties = importer->importProperties();
  OdRxVariantPtr value;
  properties->storeByKey(OdString(OD_T("Database")), db);
  // importBytes passes a stream and an empty path, importFile a path and no stream; the key of the
  // absent source is not stored at all.
  if (stream) properties->storeByKey(OdString(OD_T("Stream")), stream);
  if (!path.empty()) properties->storeByKey(OdString(OD_T("DwfPath")), value.initString(wide(path)).get());
  properties->storeByKey(OdString(OD_T("PaperWidth")), value.initDouble(options.paperWidth).get());
  properties->storeByKey(OdString(OD_T("PaperHeight")), value.initDouble(options.paperHeight).get());
  properties->storeByKey(OdString(OD_T("PreserveColorIndices")), value.initBool(options.preserveColorIndices).get());
  properties->storeByKey(OdString(OD_T("LayoutNumber")), value.initInt32(options.layoutNumber).get());
  properties->storeByKey(OdString(OD_T("ProcessGradients")), value.initBool(options.processGradients).get());
  return importer->runImport();
}

}  // namespace

OdUInt32 DwfImportFixture::importBytes(const std::string& bytes, const ImportOptions& options) {
  // The stream is laid over this memory, so the bytes are kept in a member that outlives the call
  // and must not be changed while the stream is in use.
  m_bytes = bytes;
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(&m_bytes[0], m_bytes.size());
  return runImport(m_db.get(), stream.get(), std::string(), options);
}

OdUInt32 DwfImportFixture::importFile(const std::string& path, const ImportOptions& options) {
  return runImport(m_db.get(), nullptr, path, options);
}

std::map<std::string, std::vector<std::string>> DwfImportFixture::entitiesByBlock() {
  std::map<std::string, std::vector<std::string>> out;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
    // The list is made before the null check, so a block reported with a null entity still appears
    // in the map, with an empty list.
    std::vector<std::string>& list = out[block];
    if (!entity.isNull()) list.push_back(narrow(entity->classDescriptor()->className()));
  });
  return out;
}

// Names come in the order of the table's iterator, not sorted. An object that is not a symbol
// table gives an empty list, not a failure, so a test should check for names it expects.
std::vector<std::string> DwfImportFixture::recordNames(const OdDbObjectId& tableId) {
  std::vector<std::string> out;
  OdDbObjectPtr object;
  tableId.openObject(object);
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(object.get());
  if (table.isNull()) return out;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
    out.push_back(narrow(it->openCurrent()->recordName()));
  return out;
}

// The names are the keys of the layout dictionary, walked in kByItem order; here too a failed cast
// yields an empty list.
std::vector<std::string> DwfImportFixture::layoutNames() {
  std::vector<std::string> out;
  OdDbObjectPtr object;
  m_db->idOfLayoutDictionary().openObject(object);
  OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(object.get());
  if (layouts.isNull()) return out;
  for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    out.push_back(narrow(it->entryName()));
  return out;
}

}  // namespace dwftest
