/*
 * Stores a text style or shape file around an OdGiTextStyle and moves it between DWG, DXF,
 * extended data and the graphics system. The TrueType face and its flags are fields of the style,
 * but files carry them as extended data under "ACAD", so setters write that data and readers take
 * it back after the base class has read. Two file links name the fonts the drawing depends on;
 * they follow changes of the font names and are let go on erase. Fonts are loaded on demand by
 * copyTextStyleToGi, and beforeCloseHook clears the loaded mark after a change so that the next
 * use loads them again.
 */
#include "database/tables/OdDbTextStyleTableRecord.h"

#include <cmath>
#include <memory>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/object/OdDbObjectCoreLink.h"
#include "database/object/OdDbStubLockTable.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "gi/interfaces/OdGiTextStyleTraits.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"

ODDB_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbTextStyleTableRecordImpl, OdDbSymbolTableRecord,
                    OdDbSymbolTableRecord)

namespace {

using TextStyleImpl = OdDbTextStyleTableRecordImpl;

// Bits of the generation value as stored in files; a style both backwards and upside down is
// stored as 6. They are unrelated to the numbers in the names of the style's switch methods.
constexpr OdUInt8 kGenerationBackwards = 2;
constexpr OdUInt8 kGenerationUpsideDown = 4;
const OdChar* const kAcadApp = OD_T("ACAD");

// Checks for read access but returns a pointer through which the implementation can be changed,
// and copyTextStyleToGi relies on that to load fonts from a const record.
TextStyleImpl* readTextStyleImpl(const OdDbTextStyleTableRecord* record) {
  return static_cast<TextStyleImpl*>(record->requireReadable());
}
// Makes no access check, so setters call requireWritable first.
TextStyleImpl* rawTextStyleImpl(const OdDbTextStyleTableRecord* record) { return TextStyleImpl::getImpl(record); }

bool isTextStyleFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

OdUInt8 generationOf(const OdGiTextStyle& style) {
  OdUInt8 value = 0;
  if (style.isBackwards()) value |= kGenerationBackwards;
  if (style.isUpsideDown()) value |= kGenerationUpsideDown;
  return value;
}

// Takes an int because DXF delivers 16 bits and DWG a byte; bits other than the two are ignored.
void applyGeneration(OdGiTextStyle& style, int value) {
  style.switchFlag80((value & kGenerationBackwards) != 0);
  style.switchFlag02((value & kGenerationUpsideDown) != 0);
}

// A record that is not in a database has no stub, hence the null result.
const OdDbObject* textStyleObjectOfImpl(const OdDbObjectImpl* impl) {
  if (impl->m_id.isNull()) return nullptr;
  return static_cast<const OdDbObject*>(static_cast<OdDbIdStub*>(impl->m_id)->object());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free functions.

// Borrowed: the caller's hold on the object keeps the record alive, so the query's reference is
// given back at once.
OdDbTextStyleTableRecord* asTextStyleRecord(OdRxObject* object) {
  if (!object || !OdDbTextStyleTableRecord::desc()) return nullptr;
  OdRxObject* asked = object->queryInterface(OdDbTextStyleTableRecord::desc());
  if (!asked) return nullptr;
  // An extension object answering for the class is not the record itself.
  const bool self = asked == object;
  asked->releaseReference();
  return self ? static_cast<OdDbTextStyleTableRecord*>(object) : nullptr;
}

// Looks for a dot exactly four units from the end, so "txt" becomes "txt.shx", "txt.shx" stays,
// and "a.b" becomes "a.b.shx". An empty name stays empty rather than turning into a bare
// extension.
OdString shxFileName(const OdString& name) {
  const int length = name.getLength();
  if (length == 0) return name;
  if (length >= 4 && name.codeUnitAt(length - 4) == OD_T('.')) return name;
  return name + OdString(OD_T(".shx"));
}

namespace {

// A TrueType style goes by the file the host finds for its face, else by its font name.
OdString trueTypeDependencyName(OdDbDatabase* database, const OdString& typeface, OdUInt32 trueTypeFlags,
                                const OdString& fontName) {
  const OdString file = hostServicesFor(database).trueTypeFontFile(
      typeface, (trueTypeFlags & TextStyleImpl::kBold) != 0, (trueTypeFlags & TextStyleImpl::kItalic) != 0);
  return file.isEmpty() ? fontName : file;
}

// The TrueType dependency name of the style as it was when the name was deferred.
class DeferredTrueTypeName : public OdDbDeferredFileName {
 public:
  // The strings and flags are copied, so later edits of the style do not alter the pending name.
  // The database is a bare pointer and must still exist when the name is looked up.
  DeferredTrueTypeName(const OdGiTextStyle& style, OdDbDatabase* database)
      : m_database(database), m_typeface(style.typeface()), m_flags(style.trueTypeFlags()),
        m_fontName(style.fontName()) {}
  // The lookup falls back on the font name, so an empty result is possible just when that name is
  // empty.
  bool mayBeEmpty() const override { return m_fontName.isEmpty(); }

 protected:
  OdString findName() override { return trueTypeDependencyName(m_database, m_typeface, m_flags, m_fontName); }

 private:
  OdDbDatabase* m_database;
  OdString m_typeface;
  OdUInt32 m_flags;
  OdString m_fontName;
};

}  // namespace

// The typeface decides: with one set, the host is asked for its file, and the fallback font name
// is used without adding an extension.
OdString fontDependencyName(const OdGiTextStyle& style, OdDbDatabase* database) {
  if (style.typeface().isEmpty()) return shxFileName(style.fontName());
  return trueTypeDependencyName(database, style.typeface(), style.trueTypeFlags(), style.fontName());
}

OdString bigFontDependencyName(const OdGiTextStyle& style) { return shxFileName(style.bigFontName()); }

// Loads the record's fonts if needed, then copies the whole style out. Without a database no fonts
// are loaded and the style is copied as it stands.
void copyTextStyleToGi(const OdDbTextStyleTableRecord* record, OdGiTextStyle& style) {
  TextStyleImpl* impl = readTextStyleImpl(record);
  OdDbDatabase* db = impl->m_pDatabase;
  // Threads of a load may draw texts of one style at once: one of them loads its fonts while the
  // others wait for them.
  OdDbStubLockGuard guard(db && db->impl()->isBeingLoaded() ? OdDbCoreLink::stubLockPool(db) : nullptr,
                          impl->m_id.stub());
  // Tested under the guard, so a thread that had to wait finds the fonts loaded and does not load
  // them a second time.
  if (db && !impl->m_style.fontsLoaded()) {
    const OdString stored = impl->m_style.fontName();
    impl->m_style.loadFonts(db);
    // A load may name the installed file that stands in for the font: the record keeps the name
    // the drawing gave, which a save writes back.
    if (impl->m_style.fontName().compareWith(stored) != 0) impl->m_style.assignFontFileNameOnly(stored);
    impl->m_style.assignCodePage(db->impl()->m_header.DWGCODEPAGE);
  }
  // The style name is set after the copy, since it comes from the record's name and not from the
  // stored style.
  style.assignFrom(impl->m_style);
  style.assignStyleName(impl->nameValue());
}

// When the id does not lead to a text style record, the caller's style keeps what it held.
void loadTextStyleById(const OdDbObjectId& id, OdGiTextStyle& style) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  if (OdDbTextStyleTableRecord* record = asTextStyleRecord(object.heldObject())) copyTextStyleToGi(record, style);
}

namespace {

// Borrowed, not owned: the object given to setShapeFontQueries must outlive its use. While it is
// null, shape lookups answer 0 or an empty name.
const OdDbShapeFontQueries* g_shapeQueries = nullptr;

// The loaded font of a shape-file record, or null.
OdFontPtr shapeFileFont(const OdDbObjectId& styleId, OdGiTextStyle& style) {
  OdDbObjectPtr object = styleId.fetchObject(OdDb::kForRead, false);
  OdDbTextStyleTableRecord* record = asTextStyleRecord(object.heldObject());
  // An ordinary text style is refused here even when its font holds shapes.
  if (!record || !record->isShapeFile()) return OdFontPtr();
  // The copy also loads the fonts, which is what gives style.font() something to return.
  copyTextStyleToGi(record, style);
  return OdFontPtr(style.font());
}

}  // namespace

void setShapeFontQueries(const OdDbShapeFontQueries* queries) { g_shapeQueries = queries; }

// 0 stands for no answer: no queries are set, or the record is not a shape file with a loaded
// font.
OdUInt16 shapeNumberFromName(const OdDbObjectId& styleId, const OdString& shapeName) {
  if (!g_shapeQueries) return 0;
  OdGiTextStyle style;
  OdFontPtr font = shapeFileFont(styleId, style);
  return font.isNull() ? 0 : g_shapeQueries->numberOf(font.get(), shapeName);
}

OdString shapeNameFromNumber(const OdDbObjectId& styleId, OdUInt16 shapeNumber) {
  if (!g_shapeQueries) return OdString();
  OdGiTextStyle style;
  OdFontPtr font = shapeFileFont(styleId, style);
  return font.isNull() ? OdString() : g_shapeQueries->nameOf(font.get(), shapeNumber);
}

// ---------------------------------------------------------------------------------------------
// Implementation.

OdDbTextStyleTableRecordImpl::OdDbTextStyleTableRecordImpl() {
  // A new record has no fixed height; the graphics style's own default is 0.2.
  m_style.assignTextHeight(0.0);
}
OdDbTextStyleTableRecordImpl::~OdDbTextStyleTableRecordImpl() = default;

// Deferral concerns the main font alone; the name of a big font is made from its text and needs no
// search by the host.
void OdDbTextStyleTableRecordImpl::relinkFiles(OdDbDatabase* database, bool deferTrueType) {
  linkFont(database, deferTrueType);
  m_bigFontLink.replaceFileName(bigFontDependencyName(m_style), database, true);
}

void OdDbTextStyleTableRecordImpl::linkFont(OdDbDatabase* database, bool deferTrueType) {
  // Deferring pays off for a typeface, whose file the host has to search for. An SHX name is plain
  // string work and is linked at once, as is any name without a database.
  if (deferTrueType && database && !m_style.typeface().isEmpty())
    m_fontLink.replaceFileNameDeferred(std::make_shared<DeferredTrueTypeName>(m_style, database), database);
  else
    m_fontLink.replaceFileName(fontDependencyName(m_style, database), database, true);
}

void OdDbTextStyleTableRecordImpl::unlinkFiles(OdDbDatabase* database) {
  m_fontLink.setRegistered(true, database);
  m_bigFontLink.setRegistered(true, database);
}

OdDbTextStyleTableRecordImpl* OdDbTextStyleTableRecordImpl::getImpl(const OdDbTextStyleTableRecord* record) {
  return static_cast<OdDbTextStyleTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

// The shape-file and vertical bits live in the style and are merged in here, so a change through
// setIsShapeFile or setIsVertical shows up without touching m_recordFlags.
OdUInt8 OdDbTextStyleTableRecordImpl::flagsValue() const {
  OdUInt8 flags = m_recordFlags;
  if (m_style.isShapeFile()) flags |= 0x01;
  if (m_style.isVertical()) flags |= 0x04;
  return flags;
}

void OdDbTextStyleTableRecordImpl::setFlagsValue(OdUInt8 flags) {
  m_style.switchShapeFile((flags & 0x01) != 0);
  m_style.switchVertical((flags & 0x04) != 0);
  // 0xFA clears bits 0x01 and 0x04, which would otherwise go stale in a second place. Flags 0x35
  // switch both style properties on and store 0x30; flagsValue then returns 0x35 again.
  m_recordFlags = static_cast<OdUInt8>(flags & 0xFA);
}

// A shape file is not matched by name with the records of the target table. It loses its name and
// its owner's index is marked for sorting; a null owner is no error.
void OdDbTextStyleTableRecordImpl::nameCloneForMerge(OdDbIdMapPair& pair, OdDbIdMapping& idMap, OdDbIdMapping& result) {
  if (!isShapeFile()) {
    OdDbSymbolTableRecordImpl::nameCloneForMerge(pair, idMap, result);
    return;
  }
  storeName(OdString());
  OdDbObjectPtr owner = ownerIdFromStub().fetchObject(OdDb::kForWrite);
  if (owner.isNull()) return;
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(owner.heldObject());
  if (table.isNull()) throw OdError_NotThatKindOfClass(owner->classDescriptor(), OdDbSymbolTable::desc());
  OdDbSymbolTableImpl::markUnsorted(table.heldObject());
}

bool OdDbTextStyleTableRecordImpl::composeCloneName(int context, int mode, const OdString& baseName, int number,
                                                    const OdString& prefix) {
  if (!isShapeFile()) return OdDbSymbolTableRecordImpl::composeCloneName(context, mode, baseName, number, prefix);
  // Shape files get no prefix or number. In this one case they take a fixed name, and in all
  // others the name stays as it is.
  if (context == 4 && mode == 3) storeName(OdString(OD_T("SHAPE|REF")));
  return true;
}

void OdDbTextStyleTableRecordImpl::validateName(const OdString& name) const {
  if (!isShapeFile()) OdDbSymbolTableRecordImpl::validateName(name);
}

// A shape file may have an empty name, which the base audit would report and replace with a
// generated one.
void OdDbTextStyleTableRecordImpl::auditName(OdDbAuditInfo* auditInfo) {
  if (!isShapeFile()) OdDbSymbolTableRecordImpl::auditName(auditInfo);
}

OdString OdDbTextStyleTableRecordImpl::nameForFiling() const {
  // Written empty even when the record holds a name such as the one composeCloneName gives it.
  return isShapeFile() ? OdString() : OdDbSymbolTableRecordImpl::nameForFiling();
}

namespace {

// One row ties a DXF group code to its bit in m_notFiniteFiled, to the value that replaces a
// number that is not finite, and to the words that describe this replacement.
struct FiledNumber {
  int groupCode;
  OdUInt8 bit;
  double absent;
  const OdChar* taken;
};
// The order matters: takeNotFiniteAsAbsent returns the words of the first row that applies. The
// bits must stay distinct, because they are combined in one mask.
constexpr FiledNumber kFiledNumbers[] = {
    {40, 1, 0.0, OD_T("a height of 0")},
    {41, 2, 1.0, OD_T("a width factor of 1")},
    {50, 4, 0.0, OD_T("an oblique angle of 0")},
    {42, 8, 0.2, OD_T("a prior size of 0.2")},
};

}  // namespace

// The entry point for numbers read from DWG and DXF. A width factor (41) read as NaN sets bit 2
// and is stored as 1.0, and the bit remembers the replacement for takeNotFiniteAsAbsent. A code
// that is not in the table is ignored.
void OdDbTextStyleTableRecordImpl::storeFiledNumber(int groupCode, double value) {
  for (const FiledNumber& number : kFiledNumbers) {
    if (number.groupCode != groupCode) continue;
    if (!std::isfinite(value)) {
      m_notFiniteFiled |= number.bit;
      value = number.absent;
    }
    switch (groupCode) {
      case 40: m_style.assignTextHeight(value); break;
      case 41: m_style.assignWidthFactor(value); break;
      case 50: m_style.assignSlantAngle(value); break;
      // Only codes of the table get this far, so the default is group 42.
      default: m_priorSize = value; break;
    }
  }
}

OdString OdDbTextStyleTableRecordImpl::takeNotFiniteAsAbsent(bool apply) {
  // Starts from the replacements made while reading and adds values that are not finite now, for
  // instance ones set through the properties.
  OdUInt8 bits = m_notFiniteFiled;
  if (!std::isfinite(m_style.textHeight())) bits |= 1;
  if (!std::isfinite(m_style.widthFactor())) bits |= 2;
  if (!std::isfinite(m_priorSize)) bits |= 8;
  OdString taken;
  for (const FiledNumber& number : kFiledNumbers) {
    if (!(bits & number.bit)) continue;
    if (taken.isEmpty()) taken = number.taken;
    // A number whose bit was set while reading already has its replacement, so the store is needed
    // just for those found now.
    if (apply && (m_notFiniteFiled & number.bit) == 0) storeFiledNumber(number.groupCode, number.absent);
  }
  // Once applied, the record counts as repaired, and a second call returns an empty text.
  if (apply) m_notFiniteFiled = 0;
  return taken;
}

void OdDbTextStyleTableRecordImpl::resolveXrefBlockFromName(OdDbObject* blockTable) {
  OdDbSymbolTableRecordImpl::resolveXrefBlockFromName(blockTable);
  // The base call has to come first, since this test reads the block id it settles.
  if (isShapeFile() && m_xrefBlockId.isNull()) markStubFlag(true);
}

void OdDbTextStyleTableRecordImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditImpl(auditInfo);
  // The base audit runs even without an audit object; the checks below need one to report to.
  if (!auditInfo) return;
  const OdDbObject* record = textStyleObjectOfImpl(this);
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  if (m_priorSize < 0.0) {
    ++errors;
    auditInfo->reportObjectError(record, host.formatCodeMessage(static_cast<OdResult>(638), m_priorSize),
                                 host.formatCodeMessage(static_cast<OdResult>(489)),
                                 host.formatCodeMessage(static_cast<OdResult>(502), 0.0));
    if (fix) m_priorSize = 0.0;
  }
  const double width = m_style.widthFactor();
  // Written as a negation so that NaN, for which both comparisons are false, is reported too. The
  // limits 0.01 and 100 themselves are accepted.
  if (!(width >= 0.01 && width <= 100.0)) {
    ++errors;
    auditInfo->reportObjectError(record, host.formatCodeMessage(static_cast<OdResult>(639), width),
                                 host.formatCodeMessage(static_cast<OdResult>(493), 0.01, 100.0),
                                 host.formatCodeMessage(static_cast<OdResult>(502), 1.0));
    if (fix) m_style.assignWidthFactor(1.0);
  }
  const double height = m_style.textHeight();
  // Zero is valid and means no fixed height. Negative values, NaN and tiny positive ones such as
  // 1e-12 are errors and become 0 when fixing.
  if (!(height == 0.0 || height > 1e-10)) {
    ++errors;
    auditInfo->reportObjectError(record, host.formatCodeMessage(static_cast<OdResult>(640), height),
                                 host.formatCodeMessage(static_cast<OdResult>(489)),
                                 host.formatCodeMessage(static_cast<OdResult>(502), 0.0));
    if (fix) m_style.assignTextHeight(0.0);
  }
  // Errors found are counted whether or not they are fixed; the fixed count gets the same number,
  // because each error above has its repair.
  auditInfo->countFoundErrors(errors);
  if (fix) auditInfo->countFixedErrors(errors);
}

// ---------------------------------------------------------------------------------------------
// Creation and casts.

OdDbTextStyleTableRecordPtr OdDbTextStyleTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  // The smart pointer adopts the reference that the new object starts with instead of adding
  // another.
  return OdDbTextStyleTableRecordPtr(allocatePairedObject(), kOdAdopt);
}

OdDbTextStyleTableRecordPtr OdDbTextStyleTableRecord::tryCast(const OdRxObject* object) {
  // An unregistered class gives a null pointer here, whereas newInstance throws.
  if (!object || !desc()) return OdDbTextStyleTableRecordPtr();
  return OdDbTextStyleTableRecordPtr::cast(object);
}

// The reference points into the record: it lives as long as the record and shows later changes.
// Fonts are not loaded by this call.
const OdGiTextStyle& OdDbTextStyleTableRecord::giStyle() const { return readTextStyleImpl(this)->m_style; }

// ---------------------------------------------------------------------------------------------
// Properties.

bool OdDbTextStyleTableRecord::isShapeFile() const { return readTextStyleImpl(this)->m_style.isShapeFile(); }
// Changes the flag alone. The owner table's items and name index are not rearranged, so it belongs
// before addRecord.
void OdDbTextStyleTableRecord::setIsShapeFile(bool shapeFile) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.switchShapeFile(shapeFile);
}

bool OdDbTextStyleTableRecord::isVertical() const { return readTextStyleImpl(this)->m_style.isVertical(); }
void OdDbTextStyleTableRecord::setIsVertical(bool vertical) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.switchVertical(vertical);
}

bool OdDbTextStyleTableRecord::isBackwards() const { return readTextStyleImpl(this)->m_style.isBackwards(); }
void OdDbTextStyleTableRecord::setIsBackwards(bool backwards) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.switchFlag80(backwards);
}

bool OdDbTextStyleTableRecord::isUpsideDown() const { return readTextStyleImpl(this)->m_style.isUpsideDown(); }
void OdDbTextStyleTableRecord::setIsUpsideDown(bool upsideDown) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.switchFlag02(upsideDown);
}

double OdDbTextStyleTableRecord::textHeight() const { return readTextStyleImpl(this)->m_style.textHeight(); }
// Stored as given, without a range check; a height of -1 is found by auditImpl and not here.
void OdDbTextStyleTableRecord::setTextHeight(double height) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.assignTextHeight(height);
}

double OdDbTextStyleTableRecord::widthFactor() const { return readTextStyleImpl(this)->m_style.widthFactor(); }
// Not checked here either; auditImpl expects a factor from 0.01 to 100.
void OdDbTextStyleTableRecord::setWidthFactor(double factor) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.assignWidthFactor(factor);
}

double OdDbTextStyleTableRecord::obliqueAngle() const { return readTextStyleImpl(this)->m_style.slantAngle(); }
void OdDbTextStyleTableRecord::setObliqueAngle(double angle) {
  requireWritable();
  rawTextStyleImpl(this)->m_style.assignSlantAngle(angle);
}

double OdDbTextStyleTableRecord::priorSize() const { return readTextStyleImpl(this)->m_priorSize; }
// The value may not last, because beforeCloseHook can replace it with the database's TEXTSIZE.
void OdDbTextStyleTableRecord::setPriorSize(double size) {
  requireWritable(true, true);
  rawTextStyleImpl(this)->m_priorSize = size;
}

OdString OdDbTextStyleTableRecord::fontFileName() const { return readTextStyleImpl(this)->m_style.fontName(); }
void OdDbTextStyleTableRecord::setFontFileName(const OdString& name) {
  requireWritable();
  TextStyleImpl* impl = rawTextStyleImpl(this);
  impl->m_style.assignFontName(name);
  // Follows the assignment because the extended data is written from the style's current state.
  syncTrueTypeXData();
  // A record outside a database has nothing to register its file with; beforeCloseHook makes the
  // link later if it is still not registered.
  if (impl->m_pDatabase)
    impl->m_fontLink.replaceFileName(fontDependencyName(impl->m_style, impl->m_pDatabase), impl->m_pDatabase, true);
}

OdString OdDbTextStyleTableRecord::bigFontFileName() const { return readTextStyleImpl(this)->m_style.bigFontName(); }
void OdDbTextStyleTableRecord::setBigFontFileName(const OdString& name) {
  requireWritable();
  TextStyleImpl* impl = rawTextStyleImpl(this);
  // The extended data holds just the typeface and its flags, so a new big font does not call for a
  // sync.
  impl->m_style.assignBigFontName(name);
  if (impl->m_pDatabase)
    impl->m_bigFontLink.replaceFileName(bigFontDependencyName(impl->m_style), impl->m_pDatabase, true);
}

// Unpacks the flag word: the low byte is pitch and family, the next byte is the character set, and
// bold and italic have bits of their own. Low bits of 0xCC22 give character set 204 and pitch and
// family 34.
void OdDbTextStyleTableRecord::fontDescription(OdString& typeface, bool& bold, bool& italic, int& charset,
                                               int& pitchAndFamily) const {
  const OdGiTextStyle& style = readTextStyleImpl(this)->m_style;
  const OdUInt32 flags = style.trueTypeFlags();
  typeface = style.typeface();
  bold = (flags & TextStyleImpl::kBold) != 0;
  italic = (flags & TextStyleImpl::kItalic) != 0;
  charset = static_cast<int>((flags >> 8) & 0xFF);
  pitchAndFamily = static_cast<int>(flags & 0xFF);
}

void OdDbTextStyleTableRecord::setFontDescription(const OdString& typeface, bool bold, bool italic, int charset,
                                                  int pitchAndFamily) {
  requireWritable();
  OdGiTextStyle& style = rawTextStyleImpl(this)->m_style;
  // Clears the parts that are about to be set and keeps the remaining bits of the word.
  OdUInt32 flags = style.trueTypeFlags() & ~(TextStyleImpl::kBold | TextStyleImpl::kItalic | 0xFFFFu);
  if (bold) flags |= TextStyleImpl::kBold;
  if (italic) flags |= TextStyleImpl::kItalic;
  // Both numbers are cut to 8 bits so that they cannot spill into their neighbours; a character
  // set of 300 would be stored as 44.
  flags |= (static_cast<OdUInt32>(charset & 0xFF) << 8) | static_cast<OdUInt32>(pitchAndFamily & 0xFF);
  style.assignTrueTypeFlags(flags);
  style.assignTypeface(typeface);
  // The font lookup of the style resolves to the same name its dependency goes by.
  if (OdDbDatabase* db = rawTextStyleImpl(this)->m_pDatabase)
    rawTextStyleImpl(this)->m_fontLink.replaceFileName(fontDependencyName(style, db), db, true);
  // Comes after both the flags and the typeface are assigned, since it files the two together.
  syncTrueTypeXData();
}

// Makes no write check, so the caller must have the record writable. Font names, typeface and the
// shape-file and vertical flags keep their values.
void OdDbTextStyleTableRecord::applyDefaults(bool metric) {
  TextStyleImpl* impl = rawTextStyleImpl(this);
  impl->m_style.assignTextHeight(0.0);
  impl->m_style.assignSlantAngle(0.0);
  impl->m_style.assignWidthFactor(1.0);
  impl->m_style.switchFlag80(false);
  impl->m_style.switchFlag02(false);
  impl->m_priorSize = metric ? 2.5 : 0.2;
}

// Brings the extended data in line with the style: application name (1001), typeface (1000), flags
// (1071). Any code that changes the face or its flags has to call it, or a saved file would carry
// the old face.
void OdDbTextStyleTableRecord::syncTrueTypeXData() {
  const OdGiTextStyle& style = rawTextStyleImpl(this)->m_style;
  const OdString app(kAcadApp);
  if (!style.typeface().isEmpty() || style.trueTypeFlags() != 0) {
    OdResBufPtr chain = OdResBuf::newWithString(1001, app);
    OdResBufPtr face = OdResBuf::newWithString(1000, style.typeface());
    OdResBufPtr flags = OdResBuf::newWithInt32(1071, static_cast<OdInt32>(style.trueTypeFlags()));
    chain->linkNext(face);
    face->linkNext(flags);
    replaceXData(chain);
  } else if (!xDataFor(app).isNull()) {
    // A chain with the application name alone leaves readTrueTypeXData nothing to read, so a
    // cleared typeface does not come back. If there was no such data, none is added.
    replaceXData(OdResBuf::newWithString(1001, app));
  }
}

// The counterpart of syncTrueTypeXData. Without data for the application, the style keeps its
// present face and flags.
void OdDbTextStyleTableRecord::readTrueTypeXData() {
  OdGiTextStyle& style = rawTextStyleImpl(this)->m_style;
  OdResBufPtr chain = rawTextStyleImpl(this)->xDataForApp(OdString(kAcadApp), 0);
  if (chain.isNull()) return;
  // Starts behind the head, which holds the application name. Items are known by type code and not
  // by position, and of several with one code the last wins.
  for (OdResBufPtr item = chain->next(); !item.isNull(); item = item->next()) {
    if (item->typeCode() == 1000)
      style.assignTypeface(item->stringValue());
    else if (item->typeCode() == 1071)
      style.assignTrueTypeFlags(static_cast<OdUInt32>(item->int32Value()));
  }
}

// ---------------------------------------------------------------------------------------------
// Hooks.

OdUInt32 OdDbTextStyleTableRecord::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  TextStyleImpl* impl = readTextStyleImpl(this);
  if (impl->m_pDatabase) {
    impl->m_style.loadFonts(impl->m_pDatabase);
    impl->m_style.assignCodePage(impl->m_pDatabase->impl()->m_header.DWGCODEPAGE);
  }
  // Traits of another kind are left alone, and the fonts have been loaded by then in either case.
  if (traits && OdGiTextStyleTraits::desc()) {
    OdSmartPtr<OdGiTextStyleTraits> styleTraits = OdSmartPtr<OdGiTextStyleTraits>::cast(traits);
    if (!styleTraits.isNull()) styleTraits->setTextStyle(impl->m_style);
  }
  return 0;
}

// Brings the prior size, the file links and the loaded mark up to date before the base class
// closes the record.
void OdDbTextStyleTableRecord::beforeCloseHook() {
  TextStyleImpl* impl = rawTextStyleImpl(this);
  OdDbDatabase* db = impl->m_pDatabase;
  const bool loading = db && db->impl()->isBeingLoaded();
  const bool erased = isErasedChecked();
  // The prior size follows the drawing's current TEXTSIZE after a real edit. Loading, undo and
  // erasing are excluded, as they would overwrite the value that was read or restored.
  if (db && !loading && notifyPendingFlagSet() && !changedByUndo() && !erased)
    impl->m_priorSize = db->impl()->m_header.TEXTSIZE;
  if (isNewOrChanged()) {
    if (!loading) ++impl->m_changeCounter;
    // An erased record keeps its files released: erasing closes the record right after the
    // erase hook let them go.
    if (!erased) {
      // A link that is still registered is left as it is. During a load the search for TrueType
      // files is deferred.
      if (!impl->m_fontLink.isRegistered()) impl->linkFont(db, loading);
      if (!impl->m_bigFontLink.isRegistered())
        impl->m_bigFontLink.replaceFileName(bigFontDependencyName(impl->m_style), db, true);
    }
    // A changed record may name other fonts, so the next copyTextStyleToGi has to load them again.
    impl->m_style.markFontsLoaded(false);
  }
  OdDbSymbolTableRecord::beforeCloseHook();
}

// Refuses to erase the current text style and the first item of the table. These tests come before
// the links are released, so a refusal here leaves the files registered. Undoing an erase links
// the files again.
OdResult OdDbTextStyleTableRecord::eraseRequestHook(bool erasing) {
  TextStyleImpl* impl = rawTextStyleImpl(this);
  OdDbDatabase* db = impl->m_pDatabase;
  if (erasing && db && !impl->m_id.isNull()) {
    if (impl->m_id == db->impl()->m_header.TEXTSTYLE) return eObjectCanTBeErased;
    OdDbObjectPtr tableObject = db->idOfTextStyleTable().fetchObject(OdDb::kForRead, false);
    OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(tableObject.heldObject());
    if (!table.isNull()) {
      const auto& items = OdDbSymbolTableImpl::getImpl(table.heldObject())->items();
      // Goes by position in the items and not by name, so renaming the first style does not lift
      // the protection.
      if (!items.empty() && items.front().id == impl->m_id) return eObjectCanTBeErased;
    }
  }
  if (erasing)
    impl->unlinkFiles(db);
  else
    impl->relinkFiles(db);
  return OdDbSymbolTableRecord::eraseRequestHook(erasing);
}

void OdDbTextStyleTableRecord::identityHandOverHook(OdDbObject*) {
  rawTextStyleImpl(this)->unlinkFiles(rawTextStyleImpl(this)->m_pDatabase);
}

// ---------------------------------------------------------------------------------------------
// DWG.

void OdDbTextStyleTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  TextStyleImpl* impl = readTextStyleImpl(this);
  OdDbSymbolTableRecord::writeDwgFields(filer);
  const OdGiTextStyle& style = impl->m_style;
  // DWG fields carry no tags, so readDwgFields must take them in exactly this order and with the
  // same types.
  filer->writeBool(style.isShapeFile());
  filer->writeBool(style.isVertical());
  filer->writeDouble(style.textHeight());
  filer->writeDouble(style.widthFactor());
  filer->writeDouble(style.slantAngle());
  filer->writeUInt8(generationOf(style));
  filer->writeDouble(impl->m_priorSize);
  filer->writeString(style.fontName());
  filer->writeString(style.bigFontName());
  // Filers that do not write a file get the face and flags directly. A file carries them in the
  // extended data instead, and reading applies the same test.
  if (!isTextStyleFileFiler(filer)) {
    filer->writeInt32(static_cast<OdInt32>(style.trueTypeFlags()));
    filer->writeString(style.typeface());
  }
}

OdResult OdDbTextStyleTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  TextStyleImpl* impl = rawTextStyleImpl(this);
  OdGiTextStyle& style = impl->m_style;
  style.switchShapeFile(filer->readBool());
  style.switchVertical(filer->readBool());
  // The doubles go through storeFiledNumber, so a value that is not finite is replaced and
  // remembered instead of reaching the style.
  impl->storeFiledNumber(40, readStoredDouble(filer));
  impl->storeFiledNumber(41, readStoredDouble(filer));
  impl->storeFiledNumber(50, readStoredDouble(filer));
  applyGeneration(style, filer->readUInt8());
  impl->storeFiledNumber(42, readStoredDouble(filer));
  // Assigned on the style and not through setFontFileName, which would sync the extended data
  // while the face is still unread. With an empty face, that sync would wipe the very data
  // readTrueTypeXData needs below.
  style.assignFontName(filer->readString());
  style.assignBigFontName(filer->readString());
  if (!isTextStyleFileFiler(filer)) {
    style.assignTrueTypeFlags(static_cast<OdUInt32>(filer->readInt32()));
    style.assignTypeface(filer->readString());
  } else {
    readTrueTypeXData();
    // Linking waits until the face is known, because the face decides which file name the
    // dependency goes by.
    impl->relinkFiles(filer->targetDatabase(), true);
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// DXF.

namespace {

// Shared by both DXF layouts, which differ just in what the base class writes first. Name and
// flags are not among these groups, and neither is the TrueType face, which goes out as extended
// data.
void writeStyleGroups(OdDbDxfFiler* filer, const TextStyleImpl* impl) {
  const OdGiTextStyle& style = impl->m_style;
  filer->writeDouble(40, style.textHeight());
  filer->writeDouble(41, style.widthFactor());
  // Oblique angles go through the filer's angle calls on writing and on reading, so the two have
  // to be changed together.
  filer->writeAngle(50, style.slantAngle());
  filer->writeInt16(71, static_cast<OdInt16>(generationOf(style)));
  filer->writeDouble(42, impl->m_priorSize);
  filer->writeString(3, style.fontName());
  filer->writeString(4, style.bigFontName());
}

}  // namespace

void OdDbTextStyleTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  TextStyleImpl* impl = readTextStyleImpl(this);
  OdDbSymbolTableRecord::writeDxfFields(filer);
  writeStyleGroups(filer, impl);
}

void OdDbTextStyleTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  TextStyleImpl* impl = readTextStyleImpl(this);
  OdDbSymbolTableRecord::writeDxfFieldsR12(filer);
  writeStyleGroups(filer, impl);
}

OdResult OdDbTextStyleTableRecord::readDxf(OdDbDxfFiler* filer) {
  const OdResult status = OdDbSymbolTableRecord::readDxf(filer);
  // Extended data follows the record's own groups in DXF, so the face can be taken from it only
  // after the base read has finished.
  if (status == eOk && isTextStyleFileFiler(filer)) readTrueTypeXData();
  return status;
}

namespace {

// One group of a text style record; false when the group is not one of them.
bool readStyleGroup(OdDbTextStyleTableRecord* record, TextStyleImpl* impl, OdDbDxfFiler* filer, int code) {
  OdGiTextStyle& style = impl->m_style;
  switch (code) {
    // Stored without a check or a rename through the table.
    case 2: impl->storeName(filer->readString()); return true;
    // Uses the public setter, which also updates the file link and the extended data.
    case 3: record->setFontFileName(filer->readString()); return true;
    case 4: record->setBigFontFileName(filer->readString()); return true;
    case 40: impl->storeFiledNumber(40, filer->readDouble()); return true;
    case 41: impl->storeFiledNumber(41, filer->readDouble()); return true;
    case 42: impl->storeFiledNumber(42, filer->readDouble()); return true;
    case 50: impl->storeFiledNumber(50, filer->readAngle()); return true;
    // The low byte is kept, and setFlagsValue moves the shape-file and vertical bits into the
    // style.
    case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); return true;
    case 71: applyGeneration(style, filer->readInt16()); return true;
    // Both readers ignore this answer, so an unknown group is passed over and reading goes on.
    default: return false;
  }
}

}  // namespace

OdResult OdDbTextStyleTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker there are no groups of this class to read; the record keeps its present
  // values and the read still succeeds.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbTextStyleTableRecord")))) return eOk;
  TextStyleImpl* impl = rawTextStyleImpl(this);
  while (!filer->atDataSectionEnd()) readStyleGroup(this, impl, filer, filer->nextGroupCode());
  return eOk;
}

// Unlike readDxfFields, this calls no base reader and expects no subclass marker, so name (2) and
// flags (70) come through readStyleGroup as well.
OdResult OdDbTextStyleTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  TextStyleImpl* impl = rawTextStyleImpl(this);
  // Stops in front of extended data, which is left for the caller to read.
  while (!filer->atNextObjectStart() && !filer->atXdataStart())
    readStyleGroup(this, impl, filer, filer->nextGroupCode());
  return eOk;
}
