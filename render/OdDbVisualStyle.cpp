/*
 * Keeps a visual style's values and operation codes by property number, carries them through DWG,
 * DXF and saves to older versions, and fills a drawing's dictionary with the standard styles. The
 * public methods check read or write access, then work on one impl object that holds the state.
 * Older layouts are fixed tables of fields; newer ones are lists in property order. What an older
 * layout lacks is put into an xrecord before the save and taken back after loading. Field order is
 * the format, so a reader and its writer must change together.
 */
#include "render/OdDbVisualStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbXrecordImpl.h"
#include "database/nongraphical/OdDbXrecordIteratorImpl.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiVisualStyleTraits.h"
#include "render/OdDbSavedByMarker.h"
#include "render/OdGiVisualStyleRecords.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "runtime/services/OdRxSystemServices.h"

namespace {

// Serves both as the registered class name and as the DXF subclass marker, so changing it would
// stop existing DXF data from being recognised.
const OdChar* const kVisualStyleMarker = OD_T("AcDbVisualStyle");
constexpr int kCount = OdGiVisualStyle::kPropertyCount;
// The first property that only the newest layout carries.
constexpr int kFirstExtended = 28;

// The state behind OdDbVisualStyle. It makes no access checks of its own; the public methods call
// requireReadable or requireWritable before they touch it.
class VisualStyleImpl : public OdDbObjectImpl {
 public:
  // A new style starts with operation code 1 on its properties, except 51 and 52, which start at
  // 0. Readers of layouts without operation codes leave these starting codes as they are.
  VisualStyleImpl() {
    for (int id = 0; id < kCount; ++id) m_style.setPropertyOperation(id, (id == 51 || id == 52) ? 0 : 1);
  }
  OdString m_description;
  bool m_internalOnly = false;
  // Carried for the file formats only: the DWG layout of R2007 and DXF group 45 hold it, and
  // nothing here computes with it. Older DWG files reset it to 0.
  double m_additionalReal = 0.0;
  // What the last file said, or 3 for a new style. The writers put their own constants into the
  // file, so this value is not what gets saved.
  OdInt16 m_formatRevision = 3;
  OdStaticRxObject<OdGiVisualStyleImpl> m_style;

  // Takes back what a save to an older version kept in the extended data and the round-trip
  // xrecord.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // Marks the style for versions up to 25, erases it for those that cannot hold it (unless round
  // trips are kept), and keeps what the target's layout lacks in the round-trip xrecord.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  // The items in the xrecord item layout of the string layout given.
  OdBinaryData roundTripItems(int version, bool narrowStrings) const;
  // False when an entry ends the walk before the items do. Items that do not lie whole inside the
  // xrecord's bytes throw before any is taken.
  bool readRoundTripItems(const OdDbXrecord* xrecord);
};

// The cast is unchecked and relies on the style having been built with a VisualStyleImpl. It also
// yields a writable impl from a const style, so const methods must hold it as const themselves.
VisualStyleImpl* visualStyleImplOf(const OdDbVisualStyle* style) {
  return static_cast<VisualStyleImpl*>(OdDbObjectImpl::getImpl(style));
}

// Stores a value and keeps the property's operation code.
class Store {
 public:
  // Keeps a reference to the style, which must outlive the store. One variant is reused for
  // successive values, so a store belongs to a single reader at a time.
  explicit Store(OdGiVisualStyleImpl& style) : m_style(style) {}
  void integer(int id, OdInt32 v) { m_value.setIntegerValue(v), put(id); }
  void real(int id, double v) { m_value.setDoubleValue(v), put(id); }
  void boolean(int id, bool v) { m_value.setBooleanValue(v), put(id); }
  void color(int id, OdUInt32 word) { m_value.setColorValue(OdCmRawColor(word)), put(id); }
  void string(int id, const OdString& v) { m_value.setStringValue(v), put(id); }
  // A value with an operation code; a value of another type than the property's is refused.
  bool any(int id, const OdGiVariant& value, OdInt32 operation) {
    // The result is false on a type mismatch, and the caller decides whether that matters; the
    // property list reader goes on regardless.
    return m_style.setPropertyValue(id, &value, operation);
  }

 private:
  // Passes the property's present operation code back in, because setting a value needs a code and
  // the old layouts have none to offer.
  void put(int id) { m_style.setPropertyValue(id, &m_value, m_style.propertyOperation(id)); }
  OdGiVisualStyleImpl& m_style;
  OdStaticRxObject<OdGiVariant> m_value;
};

// Turns a raw colour word into a colour object that the filers can write. A word that is refused
// becomes colour index 7 instead of stopping the save.
OdCmColor colorObject(OdUInt32 word) {
  OdCmColor color;
  // The word came through the property store, whose colours are checked already.
  try {
    color.setRawValue(word);
  } catch (const OdError&) {
    color.setColorIndexValue(7);
  }
  return color;
}

// The brightness the older layouts keep as an integer: its whole part, bounded.
OdInt32 wholePart(double value) {
  // The negated comparison also catches NaN, for which any comparison is false. Values out of
  // range give 0, not the nearest bound, which keeps the cast below defined; -2.9 gives -2.
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<OdInt32>(std::trunc(value));
}

// The DWG layout up to version 27: K(kind, property) in file order. A is the edge-style apply
// value, which is not one of the properties.
// clang-format off
#define OD_OLD_DWG_LAYOUT(K) \
  K(I32, 0) K(I32, 1) K(I32, 2) K(D, 4) K(D, 5) K(C, 6) K(I32, 3) K(I32, 7) K(I32, 8) K(C, 9) K(C, 10) \
  K(I32, 11) K(D, 13) K(I32, 14) K(C, 15) K(D, 16) K(I16, 17) K(I16, 18) K(I32, 19) K(C, 20) K(I16, 21) \
  K(U8, 22) K(I16, 23) K(B, 24) K(A, -1) K(I16, 12) K(I32, 25) K(W, 26) K(I32, 27)

// The DXF layouts up to version 29: K(group, property, kind) in written order. Group 62 and 174 are
// written by the layout itself (property -1).
// clang-format off
#define OD_OLD_DXF_LAYOUT(K) \
  K(71, 0, I16) K(72, 1, I16) K(73, 2, I16) K(90, 3, I32) K(40, 4, D) K(41, 5, D) K(62, -1, X) K(63, 6, C) \
  K(74, 7, I16) K(91, 8, I32) K(64, 9, C) K(65, 10, C) K(75, 11, I16) K(175, 12, I16) K(42, 13, D) \
  K(92, 14, I32) K(66, 15, C) K(43, 16, D) K(76, 17, I16) K(77, 18, I16) K(78, 19, I16) K(67, 20, C) \
  K(79, 21, I16) K(170, 22, I16) K(171, 23, I16) K(290, 24, B) K(174, -1, A) K(93, 25, I32) K(44, 26, D) \
  K(173, 27, I16)
// clang-format on
// clang-format on

enum class Kind { I16, I32, U8, D, C, B, A, W, X };

// One row of the older DXF layouts: group code, property number and the form of the value. Rows
// that stand for no property have id -1, which must not reach the property store.
struct DxfGroup {
  int code;
  int id;
  Kind kind;
};
#define OD_DXF_ROW(CODE, ID, KIND) DxfGroup{CODE, ID, Kind::KIND},
// The same table drives both writing, in row order, and reading, by group code, so the two cannot
// drift apart.
constexpr DxfGroup kDxfLayout[] = {OD_OLD_DXF_LAYOUT(OD_DXF_ROW)};
#undef OD_DXF_ROW

// Returns null for a group outside the layout. Groups 62 and 174 are found too, but with id -1, so
// the caller has to test the id as well.
const DxfGroup* dxfGroupOf(int code) {
  for (const DxfGroup& group : kDxfLayout)
    if (group.code == code) return &group;
  return nullptr;
}

// Chooses the form by the type the value holds, while readDwgValue chooses by the type declared
// for the property. The two must agree, or the fields after this one are read from the wrong
// place.
void writeDwgValue(OdDbDwgFiler* filer, const OdGiVariant& value) {
  switch (value.type()) {
    case OdGiVariant::kBoolean: filer->writeBool(value.booleanValue()); break;
    case OdGiVariant::kInt: filer->writeInt32(value.integerValue()); break;
    case OdGiVariant::kDouble: filer->writeDouble(value.doubleValue()); break;
    case OdGiVariant::kColor: colorObject(value.colorValue().rawValue()).writeDwg(filer); break;
    case OdGiVariant::kString: filer->writeString(value.stringValue()); break;
    // An untyped value still takes up an integer's space, matched by the integer that readDwgValue
    // reads and drops in its default case.
    default: filer->writeInt32(0); break;
  }
}

// No type is stored in the stream, so the property number alone decides how much is read. The
// operation code that follows is left to the caller.
void readDwgValue(OdDbDwgFiler* filer, int id, Store& store) {
  switch (OdGiVisualStyle::propertyValueType(id)) {
    case OdGiVariant::kBoolean: store.boolean(id, filer->readBool()); break;
    case OdGiVariant::kInt: store.integer(id, filer->readInt32()); break;
    case OdGiVariant::kDouble: store.real(id, filer->readDouble()); break;
    case OdGiVariant::kColor: {
      OdCmColor color;
      color.readDwg(filer);
      store.color(id, color.rawValue());
      break;
    }
    case OdGiVariant::kString: store.string(id, filer->readString()); break;
    default: filer->readInt32(); break;
  }
}

// Each value type has a group code of its own here, which is how readPropertyList tells types
// apart without knowing the property. A new code needs a case there too.
void writeDxfValue(OdDbDxfFiler* filer, const OdGiVariant& value) {
  switch (value.type()) {
    case OdGiVariant::kBoolean: filer->writeBool(290, value.booleanValue()); break;
    case OdGiVariant::kInt: filer->writeInt32(90, value.integerValue()); break;
    case OdGiVariant::kDouble: filer->writeDouble(40, value.doubleValue()); break;
    case OdGiVariant::kColor: colorObject(value.colorValue().rawValue()).writeDxfGroups(filer, 0); break;
    case OdGiVariant::kString: filer->writeString(1, value.stringValue()); break;
    default: filer->writeInt32(90, 0); break;
  }
}

// After a property group of the layouts from version 28: its operation code, when group 176
// follows; any other group is left for the reader.
void readPropertyOperation(OdDbDxfFiler* filer, OdGiVisualStyleImpl& style, int id) {
  // The end is tested first because a property may be the last thing in the section, with no group
  // left to fetch.
  if (filer->atDataSectionEnd()) return;
  if (filer->nextGroupCode() == 176) {
    style.setPropertyOperation(id, filer->readInt16());
  } else {
    // The group already fetched belongs to the next property, so it is put back; otherwise the
    // main loop would miss it.
    filer->replayCurrentItem();
  }
}

// The generic list of the layout from version 30: each value group is the next property's value.
void readPropertyList(OdDbDxfFiler* filer, VisualStyleImpl* self) {
  // -1 means that no count is known, and then only the end of the section stops the loop. A
  // negative count in the file is treated the same way.
  OdInt32 expected = -1;
  // next is the property the coming value belongs to; last is the one that took the latest value,
  // or -1 when an operation code would have no property to go to.
  int next = 0, last = -1;
  OdStaticRxObject<OdGiVariant> value;
  Store store(self->m_style);
  while (!filer->atDataSectionEnd() && (expected < 0 || next < expected)) {
    bool isValue = true;
    switch (filer->nextGroupCode()) {
      case 70: {
        const OdInt16 count = filer->readInt16();
        expected = count < 0 ? -1 : count;
        isValue = false;
        break;
      }
      case 291:
        self->m_internalOnly = filer->readBool();
        isValue = false;
        break;
      case 176:
        if (last >= 0) self->m_style.setPropertyOperation(last, filer->readInt16());
        isValue = false;
        break;
      case 1: value.setStringValue(filer->readString()); break;
      case 40: value.setDoubleValue(filer->readDouble()); break;
      case 90: value.setIntegerValue(filer->readInt32()); break;
      case 290: value.setBooleanValue(filer->readBool()); break;
      case 62:
      case 420: {
        // The colour reader fetches its own group, so the one already consumed is given back
        // first.
        filer->replayCurrentItem();
        OdCmColor color;
        color.readDxfGroup(filer, 0);
        value.setColorValue(OdCmRawColor(color.rawValue()));
        break;
      }
      // An unknown group does not count as a value, so it cannot shift later values onto the wrong
      // property.
      default: isValue = false; break;
    }
    if (!isValue) continue;
    if (next < kCount) {
      // Code 1 holds until a group 176 replaces it. A value of the wrong type is refused, yet next
      // still moves on, so the following values keep their places.
      store.any(next, value, 1);
      last = next;
    } else {
      // Values beyond the known properties are counted but dropped. Clearing last keeps their
      // operation codes from landing on the final known property.
      last = -1;
    }
    ++next;
  }
}

// Writes both older DXF layouts from one table. With operations, a group 176 follows each property
// and the edge-style value is left out; without them, group 174 is written and no 176 appears.
void writeOldDxfGroups(OdDbDxfFiler* filer, const VisualStyleImpl* self, bool withOperations) {
  const OdGiVisualStyleImpl& style = self->m_style;
  for (const DxfGroup& group : kDxfLayout) {
    if (group.kind == Kind::X) {
      // A constant that belongs to no property and is dropped again on reading. It takes no
      // operation code, hence the continue.
      filer->writeInt16(62, 5);
      continue;
    }
    if (group.kind == Kind::A) {
      if (!withOperations) filer->writeInt16(174, static_cast<OdInt16>(style.edgeStyle().plainValue()));
      continue;
    }
    // The smart pointer has to stay in scope for as long as the reference taken from it below is
    // used.
    const OdGiVariantPtr held = style.value(group.id);
    const OdGiVariant& value = *held;
    switch (group.kind) {
      case Kind::I16: filer->writeInt16(group.code, static_cast<OdInt16>(value.integerValue())); break;
      case Kind::I32: filer->writeInt32(group.code, value.integerValue()); break;
      case Kind::D: filer->writeDouble(group.code, value.doubleValue()); break;
      case Kind::B: filer->writeBool(group.code, value.booleanValue()); break;
      // Colour groups are addressed by their distance from 62, so group 66 passes 4. The reader
      // passes the same difference.
      case Kind::C: colorObject(value.colorValue().rawValue()).writeDxfGroups(filer, group.code - 62); break;
      default: break;
    }
    if (withOperations) filer->writeInt16(176, static_cast<OdInt16>(style.propertyOperation(group.id)));
  }
}

// ---------------------------------------------------------------------------------------------
// Values older files keep apart.

const OdChar* const kVisualStyleRoundTripXrecord = OD_T("ACAD_XREC_ROUNDTRIP");

// What a round-trip name announces: an operation code for an older property name, an operation
// code for a later one, or a value. kNone marks a name in none of these forms.
enum class EntryKind { kNone, kOperation, kExtendedOperation, kValue };

// The kind of a round-trip name, its property number (held at 9999 for long digit runs) and where
// what follows the digits starts.
EntryKind rtvsEntryKind(std::u16string_view name, int& id, std::size_t& suffixAt) {
  struct Prefix {
    std::u16string_view text;
    EntryKind kind;
  };
  // The last prefix is also the start of the second one. That does no harm, since a digit must
  // follow: for "RTVSPost2010PropOp30" the last prefix would meet "O" and fail.
  static constexpr Prefix prefixes[] = {{u"RTVSPropertyOp", EntryKind::kOperation},
                                        {u"RTVSPost2010PropOp", EntryKind::kExtendedOperation},
                                        {u"RTVSPost2010Prop", EntryKind::kValue}};
  for (const Prefix& prefix : prefixes) {
    const std::size_t start = prefix.text.size();
    // A name no longer than its prefix has no room for a number and is passed over before the
    // comparison.
    if (name.size() <= start || name.substr(0, start) != prefix.text) continue;
    std::size_t at = start;
    id = 0;
    while (at < name.size() && name[at] >= u'0' && name[at] <= u'9') {
      // Stops growth before it can overflow: "12345" runs 1, 12, 123, 1234, and then sticks at
      // 9999. That is past every real property, so callers reject it through their range check.
      id = id < 1000 ? id * 10 + (name[at] - u'0') : 9999;
      ++at;
    }
    if (at == start) continue;
    suffixAt = at;
    return prefix.kind;
  }
  return EntryKind::kNone;
}

// The items of an xrecord read in place, each an offset into its bytes.
class RoundTripItems {
 public:
  // Items that do not lie whole inside the bytes throw as the codec's walk throws them.
  explicit RoundTripItems(const OdDbXrecord* xrecord)
      : m_impl(OdDbXrecordImpl::getImpl(xrecord)), m_bytes(m_impl->m_items.getPtr()),
        m_narrow(m_impl->m_narrowStrings != 0) {
    // One pass checks the items and notes where each starts. Because it finishes in the
    // constructor, a damaged xrecord throws before the caller has changed a property.
    const OdUInt32 length = m_impl->m_items.length();
    for (OdUInt32 at = 0; at < length;) {
      int type = 0;
      const OdUInt32 size = OdDbXrecordIteratorImpl::requireItem(m_bytes, length, at, m_narrow, type);
      m_starts.push_back(at);
      // Two bytes of group code come before the value, and size covers the value alone.
      at += 2 + size;
    }
  }
  std::size_t size() const { return m_starts.size(); }
  // The code is stored low byte first and is put together by hand, whatever the byte order of the
  // machine.
  int code(std::size_t item) const { return m_bytes[m_starts[item]] | m_bytes[m_starts[item] + 1] << 8; }
  template <class T>
  T value(std::size_t item) const {
    T number;
    // Items start at arbitrary offsets, so the number is copied out and not read through a
    // possibly misaligned pointer. T is not checked against the item's size; callers must test the
    // code first.
    std::memcpy(&number, m_bytes + m_starts[item] + 2, sizeof(T));
    return number;
  }
  double real(std::size_t item) const { return OdDbXrecordIteratorImpl::readableReal(m_bytes + m_starts[item] + 2); }
  OdString text(std::size_t item) const {
    // The codec is opened at this item's start and owned only for the one read.
    std::unique_ptr<OdDbXrecordIteratorImpl> codec(
        OdDbXrecordImpl::newCodecFor(&m_impl->m_items, m_narrow, m_starts[item]));
    return codec->readStringValue();
  }
  // The units of a text item as the codec reads them: in place where the bytes are the units (the
  // 16-bit layout; narrow bytes 1 to 127 but the backslash, which may open an escape), else decoded.
  void textUnits(std::size_t item, std::vector<OdChar>& units) const {
    // A text value starts with a two-byte count. Narrow text then has one code page byte, so its
    // characters start at offset 3; 16-bit text starts at offset 2.
    const OdUInt8* p = m_bytes + m_starts[item] + 2;
    const std::size_t count = std::size_t(p[0]) | std::size_t(p[1]) << 8;
    units.resize(count);
    if (!m_narrow) {
      for (std::size_t i = 0; i < count; ++i) units[i] = OdChar(p[2 + 2 * i] | p[3 + 2 * i] << 8);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const OdUInt8 byte = p[3 + i];
      if (byte == 0 || byte > 127 || byte == '\\') {
        // One awkward byte sends the whole item through the codec, and assign replaces the units
        // already filled in, so the two ways of reading never mix.
        const OdString decoded = text(item);
        units.assign(decoded.c_str(), decoded.c_str() + decoded.getLength());
        return;
      }
      units[i] = OdChar(byte);
    }
  }

 private:
  const OdDbXrecordImpl* m_impl;
  // Points into the xrecord's own buffer. The xrecord must stay alive and unmodified while this
  // object is used, and m_impl must stay declared first because this pointer is initialised from
  // it.
  const OdUInt8* m_bytes;
  bool m_narrow;
  std::vector<OdUInt32> m_starts;
};

// Round-trip items in the xrecord item layout, made without a result buffer each.
class ItemBytes {
 public:
  // The string layout is fixed for the whole buffer and must be that of the xrecord the bytes go
  // into. The code page is only looked up for narrow strings.
  explicit ItemBytes(bool narrowStrings)
      : m_narrow(narrowStrings), m_codePage(narrowStrings ? systemServices()->platformCodePage() : 0) {
    m_bytes.reserve(8192);
  }
  // A name item (102): the prefix, the property number in decimal, the suffix.
  void name(std::string_view prefix, int id, std::string_view suffix = {}) {
    // The copies below are not checked against the buffer, so prefix, number and suffix together
    // must stay under 64 characters. "RTVSPost2010Prop28ColorIndex" takes 16 + 2 + 10 = 28.
    char text[64];
    std::copy(prefix.begin(), prefix.end(), text);
    char* end = std::to_chars(text + prefix.size(), text + sizeof text - suffix.size(), id).ptr;
    std::copy(suffix.begin(), suffix.end(), end);
    const std::size_t count = std::size_t(end - text) + suffix.size();
    // Narrow text needs two count bytes, a code page byte and one byte per character; 16-bit text
    // needs the count and two bytes per character. "RTVSPost2010PropOp28" has 20 characters, so 23
    // or 42 bytes.
    OdUInt8* p = item(102, m_narrow ? count + 3 : 2 * count + 2);
    p[0] = OdUInt8(count);
    p[1] = OdUInt8(count >> 8);
    if (m_narrow) {
      p[2] = OdUInt8(m_codePage);
      std::memcpy(p + 3, text, count);
    } else {
      // The names are plain ASCII, so the high byte of each 16-bit unit is zero.
      for (std::size_t i = 0; i < count; ++i) p[2 + 2 * i] = OdUInt8(text[i]), p[3 + 2 * i] = 0;
    }
  }
  template <class T>
  void value(int code, T number) {
    // The size of T becomes the size of the item, and the layout has no other record of it.
    // Callers therefore cast to the exact width their code needs, such as 16 bits for code 70.
    std::memcpy(item(code, sizeof(T)), &number, sizeof(T));
  }
  // Text through the codec of the layout, with its refusals.
  void text(int code, const OdString& text) {
    // Opening the codec at the present length makes it append after the items already there.
    std::unique_ptr<OdDbXrecordIteratorImpl> codec(OdDbXrecordImpl::newCodecFor(&m_bytes, m_narrow, m_bytes.length()));
    codec->writeStringValue(code, text);
  }
  const OdBinaryData& bytes() const { return m_bytes; }

 private:
  // Appends an item's code and returns the place for its value. The pointer holds only until the
  // next item, because growing the buffer may move it.
  OdUInt8* item(int code, std::size_t valueSize) {
    const OdUInt32 at = m_bytes.length();
    m_bytes.resize(at + 2 + OdUInt32(valueSize));
    // Fetched after the resize, since an earlier pointer could refer to the old storage.
    OdUInt8* p = m_bytes.asArrayPtr() + at;
    p[0] = OdUInt8(code);
    p[1] = OdUInt8(code >> 8);
    return p + 2;
  }
  bool m_narrow;
  int m_codePage;
  OdBinaryData m_bytes;
};

}  // namespace

// Walks pairs of a name item and its value item, applying them as it goes. Properties set before
// an unexpected entry stay set when it returns false, and the caller then keeps the xrecord.
bool VisualStyleImpl::readRoundTripItems(const OdDbXrecord* xrecord) {
  OdGiVisualStyleImpl& style = m_style;
  const RoundTripItems items(xrecord);
  std::vector<OdChar> name;
  for (std::size_t item = 0; item < items.size();) {
    if (items.code(item) != 102) return false;
    // The view made below refers to this vector, so both it and the suffix cut from it are good
    // only until the next name is read.
    items.textUnits(item, name);
    const std::u16string_view units(name.data(), name.size());
    int id = 0;
    std::size_t suffixAt = 0;
    const EntryKind kind = rtvsEntryKind(units, id, suffixAt);
    if (kind == EntryKind::kNone) return false;
    const std::size_t value = item + 1;
    const bool hasValue = value < items.size();
    if (kind == EntryKind::kOperation || kind == EntryKind::kExtendedOperation) {
      // An older-style operation for an unknown property is skipped with its value, while a
      // later-style one ends the walk. If the value is absent, the index merely passes the end and
      // the loop stops.
      if (id >= kCount) {
        if (kind == EntryKind::kExtendedOperation) return false;
        item = value + 1;
        continue;
      }
      // The code is tested before the value is taken as 16 bits, as the typed read itself does not
      // look at it.
      if (!hasValue || items.code(value) != 70) return false;
      style.setPropertyOperation(id, items.value<OdInt16>(value));
      item = value + 1;
      continue;
    }
    if (id >= kCount || !hasValue) return false;
    switch (items.code(value)) {
      // Values go in with the kSet code for the moment. The writer puts the operation entry after
      // the value, and reading that entry sets the real code.
      case 1: style.setProperty(id, items.text(value), OdGiVisualStyle::kSet); break;
      case 140: style.setProperty(id, items.real(value), OdGiVisualStyle::kSet); break;
      case 280: style.setProperty(id, items.value<OdInt8>(value) != 0, OdGiVisualStyle::kSet); break;
      case 90: {
        const OdInt32 number = items.value<OdInt32>(value);
        const std::u16string_view suffix = units.substr(suffixAt);
        // Code 90 serves integers and colours alike. The property's declared type is asked first,
        // so an integer needs no suffix, and only the other types are told apart by suffix.
        if (OdGiVisualStyle::propertyValueType(id) == OdGiVariant::kInt) {
          style.setProperty(id, number, OdGiVisualStyle::kSet);
        } else if (suffix == u"ColorIndex") {
          // Indices a colour cannot have set nothing.
          if (number >= 0 && number <= 257) {
            OdCmColor color;
            color.setColorIndexValue(static_cast<OdInt16>(number));
            style.setProperty(id, OdCmRawColor(color.rawValue()), OdGiVisualStyle::kSet);
          }
        } else if (suffix == u"ColorRGB") {
          // Read as unsigned, so negative numbers fail too. The 0xFF000000 written for a colour
          // without RGB is refused here, which leaves the index entry before it in force;
          // 0x00FF8000 gives red 255, green 128, blue 0.
          if (OdUInt32(number) < 0x1000000u) {
            OdCmColor color;
            color.setTrueColorRgb(OdUInt8(number >> 16), OdUInt8(number >> 8), OdUInt8(number));
            style.setProperty(id, OdCmRawColor(color.rawValue()), OdGiVisualStyle::kSet);
          }
        } else {
          return false;
        }
        break;
      }
      default: return false;
    }
    item = value + 1;
  }
  return true;
}

// Builds the entries that readRoundTripItems takes back. The order matters: reading a value resets
// the operation code to kSet, so a property's operation has to come after its value.
OdBinaryData VisualStyleImpl::roundTripItems(int version, bool narrowStrings) const {
  ItemBytes items(narrowStrings);
  const OdGiVisualStyleImpl& style = m_style;
  // Layouts up to version 27 carry no operation codes, so those of all properties are kept here.
  // Versions 28 and 29 store the codes of the first 28 properties themselves.
  if (version <= 27)
    for (int id = 0; id < kCount; ++id) {
      items.name("RTVSPropertyOp", id);
      items.value(70, OdInt16(style.propertyOperation(id)));
    }
  for (int id = kFirstExtended; id < kCount; ++id) {
    // The property store fills this in along with the value. When it gives no value, only the
    // operation entry is written for that property.
    OdInt32 operation = OdGiVisualStyle::kInherit;
    OdGiVariantPtr value = style.propertyValue(id, &operation);
    if (!value.isNull()) {
      switch (value->type()) {
        case OdGiVariant::kColor: {
          const OdUInt32 word = value->colorValue().rawValue();
          items.name("RTVSPost2010Prop", id, "ColorIndex");
          // A colour takes two entries, index first. On reading, a valid RGB entry then overrides
          // the index, while an invalid one leaves it alone.
          items.value(90, OdInt32(OdCmRawColor::colorIndex(word)));
          const bool trueColor = (word >> 24) == OdCmRawColor::kTrueColor;
          items.name("RTVSPost2010Prop", id, "ColorRGB");
          // The top byte of the word tells whether it holds RGB. If not, a number above 0xFFFFFF
          // is written, so that the reader ignores the entry.
          items.value(90, trueColor ? OdInt32(word & 0xFFFFFF) : OdInt32(0xFF000000u));
          break;
        }
        case OdGiVariant::kBoolean:
          items.name("RTVSPost2010Prop", id);
          items.value(280, OdInt8(value->booleanValue() ? 1 : 0));
          break;
        case OdGiVariant::kInt:
          items.name("RTVSPost2010Prop", id);
          items.value(90, OdInt32(value->integerValue()));
          break;
        case OdGiVariant::kDouble:
          items.name("RTVSPost2010Prop", id);
          items.value(140, double(value->doubleValue()));
          break;
        case OdGiVariant::kString:
          items.name("RTVSPost2010Prop", id);
          items.text(1, value->stringValue());
          break;
        default: break;
      }
    }
    items.name("RTVSPost2010PropOp", id);
    items.value(70, OdInt16(operation));
  }
  return items.bytes();
}

// Runs before the style is written, once the base class has done its own part. The version decides
// the path: up to 21 the style is replaced or erased, from 22 to 29 an xrecord may be added, and
// above that only the marker is dealt with.
void VisualStyleImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  if (!object) return;
  OdResBufPtr chain = xDataForApp(OdString(OD_T("ACAD")), 0);
  // An earlier marker is cut first, so that repeated saves do not pile up markers and saves to
  // newer versions carry none.
  const bool stale = odDbCutSavedByMarker(chain);
  if (version <= 25) {
    // Extended data has to open with its application name under code 1001, so a style without any
    // gets that head before the marker is added.
    if (chain.isNull()) chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    odDbAppendSavedByMarker(chain);
  }
  // The extended data is stored only if a marker was removed or added; otherwise the object is
  // left untouched.
  if (stale || version <= 25) {
    storeXData(chain.get(), 0x4000, true);
    odDbPutBackAfterSave(object);
  }
  const bool roundTrip = odDbSaveRoundTripOn(object);
  if (version <= 21) {
    // Files before the object's own version hold it only as a proxy, and only while the host
    // keeps round-trip data.
    if (roundTrip) {
      odDbReplaceByProxyForSave(object, format, version);
    } else {
      object->upgradeToWrite();
      object->setErasedState(true);
    }
    return;
  }
  // Newer layouts hold every property and need no xrecord. For versions 22 to 29 the extra
  // properties are simply left out when round-trip data is off.
  if (version > 29 || !roundTrip) return;
  OdDbXrecordPtr xrecord = object->namedXrecordInExtensionDictionary(OdString(kVisualStyleRoundTripXrecord));
  // The xrecord itself says which string layout it uses, and the items are built to match; in the
  // other layout their names could not be read back.
  xrecord->replaceItemBytes(roundTripItems(version, xrecord->holdsNarrowStrings()));
  odDbPutBackAfterSave(object);
}

// Undoes what downgradeForSave added. Marker and xrecord are removed once taken in, so they do not
// linger in the loaded drawing.
void VisualStyleImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  if (!object) return;
  OdResBufPtr chain = xDataForApp(OdString(OD_T("ACAD")), 0);
  if (odDbCutSavedByMarker(chain)) storeXData(chain.get(), 0x4000, true);
  // Kind 4 is the 2D wireframe. Its two wireframe flags are forced to agree with the kind whatever
  // the file held, with their operation codes kept. The round-trip entries come later and can
  // still change them.
  if (m_style.styleType() == 4) {
    const int wireframe = OdGiVisualStyle::kWireframeOnly, notWireframe = OdGiVisualStyle::kNotWireframe;
    m_style.setProperty(wireframe, true, m_style.propertyOperation(wireframe));
    m_style.setProperty(notWireframe, false, m_style.propertyOperation(notWireframe));
  }
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return;
  // Opened for writing because the entry is removed below if its contents were read in full.
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForWrite).get());
  if (dictionary.isNull()) return;
  OdDbXrecordPtr xrecord =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kVisualStyleRoundTripXrecord), OdDb::kForWrite).get());
  if (xrecord.isNull()) return;
  // An xrecord that was not understood to the end stays in the dictionary, so its contents are not
  // lost.
  if (!readRoundTripItems(xrecord.get())) return;
  dictionary->removeName(OdString(kVisualStyleRoundTripXrecord));
  xrecord->setErasedState(true);
  // This method's own hold on the dictionary is given up before the object is asked to drop it if
  // empty.
  dictionary.releaseHeld();
  object->dropEmptyExtensionDictionary();
}

namespace {}  // namespace

ODDB_DEFINE_MEMBERS(OdDbVisualStyle, VisualStyleImpl, OdDbObject, OdDbObject)

void OdDbVisualStyle::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kVisualStyleMarker, OdDbObject::desc(), newPairedObject, 26, 0, 4095,
                                      OD_T("VISUALSTYLE"), OD_T("ObjectDBX Classes"), 128);
}

void OdDbVisualStyle::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // Cleared so that no stale descriptor remains after the class has been retired.
  g_classDesc = nullptr;
}

// Creates the style through its class descriptor, so the class must be registered first; otherwise
// it throws eNotInitializedYet. A null or differently typed result throws as well, so callers
// never receive a null pointer.
OdDbVisualStylePtr OdDbVisualStyle::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbVisualStylePtr style = OdDbVisualStylePtr::cast(made.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return style;
}

OdString OdDbVisualStyle::descriptionText() const {
  requireReadable();
  return visualStyleImplOf(this)->m_description;
}

void OdDbVisualStyle::setDescription(const OdString& description) {
  requireWritable();
  visualStyleImplOf(this)->m_description = description;
}

// Applies the preset that goes with the kind, unlike loading, which only stores the number.
// Properties to be customised should be set after this call, since the preset may overwrite them.
bool OdDbVisualStyle::setStyleKind(OdInt32 kind) {
  requireWritable();
  return visualStyleImplOf(this)->m_style.applyStyleType(kind);
}

OdInt32 OdDbVisualStyle::styleKind() const {
  requireReadable();
  return visualStyleImplOf(this)->m_style.styleType();
}

bool OdDbVisualStyle::isInternalOnly() const {
  requireReadable();
  return visualStyleImplOf(this)->m_internalOnly;
}

void OdDbVisualStyle::setInternalOnlyFlag(bool internalOnly) {
  requireWritable();
  visualStyleImplOf(this)->m_internalOnly = internalOnly;
}

// Tells which layout revision was last read, not which one the next save will use.
OdInt16 OdDbVisualStyle::formatRevision() const {
  requireReadable();
  return visualStyleImplOf(this)->m_formatRevision;
}

// The reference leads into this object's own store, not to a copy, so later changes show through
// it and it must not outlive the style.
const OdGiVisualStyle& OdDbVisualStyle::graphicsStyle() const {
  requireReadable();
  return visualStyleImplOf(this)->m_style;
}

// Write access is checked only here, when the reference is handed out; changes made through it
// afterwards are not checked again.
OdGiVisualStyle& OdDbVisualStyle::graphicsStyleForWrite() {
  requireWritable();
  return visualStyleImplOf(this)->m_style;
}

// These setters rely on graphicsStyleForWrite for their write access check.
void OdDbVisualStyle::assignFaceStyle(const OdGiFaceStyle& style) { graphicsStyleForWrite().assignFaceStyle(style); }
void OdDbVisualStyle::assignEdgeStyle(const OdGiEdgeStyle& style) { graphicsStyleForWrite().assignEdgeStyle(style); }
void OdDbVisualStyle::assignDisplayStyle(const OdGiDisplayStyle& style) {
  graphicsStyleForWrite().assignDisplayStyle(style);
}

// Hands the style to traits that support visual styles and passes the base class's flags on
// unchanged. Null traits, or traits without that interface, are no error.
OdUInt32 OdDbVisualStyle::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 flags = OdDbObject::setDrawTraitsImpl(traits);
  auto* target =
      traits ? static_cast<OdGiVisualStyleTraits*>(traits->queryInterface(OdGiVisualStyleTraits::desc())) : nullptr;
  if (!target) return flags;
  // queryInterface returns a counted reference; adopting it without adding another means it is
  // released when this scope ends.
  OdSmartPtr<OdGiVisualStyleTraits> held(target, kOdAdopt);
  target->setOdGiVisualStyle(&visualStyleImplOf(this)->m_style);
  return flags;
}

// Field order here must mirror writeDwgFields exactly, since DWG fields carry no names. A failure
// in the base part stops the reading before any style field is touched.
OdResult OdDbVisualStyle::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  VisualStyleImpl* self = visualStyleImplOf(this);
  OdGiVisualStyleImpl& style = self->m_style;
  Store store(style);
  self->m_description = filer->readString();
  // The kind is stored as read: its preset belongs to setting a kind, not to loading one.
  const OdInt32 kind = filer->readInt32();
  style.storeStyleType(kind);
  const OdInt32 version = filer->fileVersion();
  if (version <= OdDb::kDwgVersionR2007) {
// Turns each row of the layout table into a call of the matching lambda below, so K(D, 4) becomes
// readOldD(4). The table alone fixes the order, for the writer as well.
#define OD_READ_OLD(KIND, ID) readOld##KIND(ID);
    auto readOldI32 = [&](int id) { store.integer(id, filer->readInt32()); };
    auto readOldI16 = [&](int id) { store.integer(id, filer->readInt16()); };
    auto readOldU8 = [&](int id) { store.integer(id, filer->readUInt8()); };
    auto readOldD = [&](int id) { store.real(id, filer->readDouble()); };
    auto readOldB = [&](int id) { store.boolean(id, filer->readBool()); };
    auto readOldC = [&](int id) {
      OdCmColor color;
      color.readDwg(filer);
      store.color(id, color.rawValue());
    };
    // Ignores the property number, -1 in the table, because this value is kept in the edge style
    // and not in the property list.
    auto readOldA = [&](int) { style.edgeStyle().setPlainValue(filer->readInt16()); };
    // The old layout keeps this real as a whole number, so a fraction does not survive: 5.7 is
    // written as 5 and read back as 5.0.
    auto readOldW = [&](int id) { store.real(id, filer->readInt32()); };
    OD_OLD_DWG_LAYOUT(OD_READ_OLD)
#undef OD_READ_OLD
    self->m_additionalReal = version == OdDb::kDwgVersionR2007 ? filer->readDouble() : 0.0;
    self->m_internalOnly = filer->readBool();
    return eOk;
  }
  self->m_formatRevision = filer->readInt16();
  self->m_internalOnly = filer->readBool();
  // R2010 files hold only the first 28 properties. Reading more would run into whatever follows
  // the style; the others keep their values until the round-trip xrecord is read.
  const int count = version > OdDb::kDwgVersionR2010 ? kCount : kFirstExtended;
  for (int id = 0; id < count; ++id) {
    readDwgValue(filer, id, store);
    // The value was stored under the old operation code, and the code from the file then replaces
    // it.
    style.setPropertyOperation(id, filer->readInt16());
  }
  return eOk;
}

// Mirrors readDwgFields field for field; a change to one needs the same change in the other.
void OdDbVisualStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const VisualStyleImpl* self = visualStyleImplOf(this);
  const OdGiVisualStyleImpl& style = self->m_style;
  filer->writeString(self->m_description);
  filer->writeInt32(style.styleType());
  const OdInt32 version = filer->fileVersion();
  if (version <= OdDb::kDwgVersionR2007) {
#define OD_WRITE_OLD(KIND, ID) writeOld##KIND(ID);
    auto writeOldI32 = [&](int id) { filer->writeInt32(style.value(id)->integerValue()); };
    auto writeOldI16 = [&](int id) { filer->writeInt16(static_cast<OdInt16>(style.value(id)->integerValue())); };
    auto writeOldU8 = [&](int id) { filer->writeUInt8(static_cast<OdUInt8>(style.value(id)->integerValue())); };
    auto writeOldD = [&](int id) { filer->writeDouble(style.value(id)->doubleValue()); };
    auto writeOldB = [&](int id) { filer->writeBool(style.value(id)->booleanValue()); };
    auto writeOldC = [&](int id) { colorObject(style.value(id)->colorValue().rawValue()).writeDwg(filer); };
    auto writeOldA = [&](int) { filer->writeInt16(static_cast<OdInt16>(style.edgeStyle().plainValue())); };
    auto writeOldW = [&](int id) { filer->writeInt32(wholePart(style.value(id)->doubleValue())); };
    OD_OLD_DWG_LAYOUT(OD_WRITE_OLD)
#undef OD_WRITE_OLD
    if (version == OdDb::kDwgVersionR2007) filer->writeDouble(self->m_additionalReal);
    filer->writeBool(self->m_internalOnly);
    return;
  }
  // The revision is a constant of this layout, so a style read with another revision is not
  // written back with it.
  filer->writeInt16(2);
  filer->writeBool(self->m_internalOnly);
  const int count = version > OdDb::kDwgVersionR2010 ? kCount : kFirstExtended;
  for (int id = 0; id < count; ++id) {
    // The temporary pointer returned by value lives until the call has finished, which keeps the
    // dereferenced variant valid.
    writeDwgValue(filer, *style.value(id));
    filer->writeInt16(static_cast<OdInt16>(style.propertyOperation(id)));
  }
}

// Takes groups by code in whatever order they come, so missing ones leave their present values.
// Data that is not at this class's subclass marker is left alone and is no error.
OdResult OdDbVisualStyle::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kVisualStyleMarker))) return eOk;
  VisualStyleImpl* self = visualStyleImplOf(this);
  OdGiVisualStyleImpl& style = self->m_style;
  Store store(style);
  // Layouts after R2007 put a group 176 behind each property. For earlier files the check is
  // skipped and the operation codes stay as they were.
  const bool withOperations = filer->fileVersion() > OdDb::kDwgVersionR2007;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: self->m_description = filer->readString(); continue;
      // Here group 70 is the style kind. Inside the property list the same code is the count,
      // which is why the list has a reader of its own.
      case 70: style.storeStyleType(filer->readInt16()); continue;
      case 174: style.edgeStyle().setPlainValue(filer->readInt16()); continue;
      case 45: self->m_additionalReal = filer->readDouble(); continue;
      case 291: self->m_internalOnly = filer->readBool(); continue;
      case 177:
        self->m_formatRevision = filer->readInt16();
        // From revision 3 on, codes such as 90 or 290 no longer name a property; position does.
        // The fixed table below would misplace such values, so the list is read separately.
        if (self->m_formatRevision == 3) readPropertyList(filer, self);
        continue;
      case 62: {
        // Written as a fixed value; read and dropped.
        filer->replayCurrentItem();
        OdCmColor dropped;
        dropped.readDxfGroup(filer, 0);
        continue;
      }
      default: break;
    }
    const DxfGroup* group = dxfGroupOf(code);
    // Unknown groups are passed over, which tolerates additions to the format. The id test keeps
    // table rows without a property away from the store.
    if (!group || group->id < 0) continue;
    switch (group->kind) {
      case Kind::I16: store.integer(group->id, filer->readInt16()); break;
      case Kind::I32: store.integer(group->id, filer->readInt32()); break;
      case Kind::D: store.real(group->id, filer->readDouble()); break;
      case Kind::B: store.boolean(group->id, filer->readBool()); break;
      case Kind::C: {
        filer->replayCurrentItem();
        OdCmColor color;
        // The difference tells the colour reader which group family to expect, so property 6 in
        // group 63 passes 1.
        color.readDxfGroup(filer, code - 62);
        store.color(group->id, color.rawValue());
        break;
      }
      default: break;
    }
    if (withOperations) readPropertyOperation(filer, style, group->id);
  }
  return eOk;
}

// Picks one of three layouts by version: the table without operation codes, the table with them,
// or the list in property order.
void OdDbVisualStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const VisualStyleImpl* self = visualStyleImplOf(this);
  const OdGiVisualStyleImpl& style = self->m_style;
  filer->writeString(100, OdString(kVisualStyleMarker));
  filer->writeString(2, self->m_description);
  filer->writeInt16(70, static_cast<OdInt16>(style.styleType()));
  const OdInt32 version = filer->fileVersion();
  if (version <= OdDb::kDwgVersionR2007) {
    writeOldDxfGroups(filer, self, false);
    filer->writeBool(291, self->m_internalOnly);
    filer->writeDouble(45, self->m_additionalReal);
    return;
  }
  if (version < OdDb::kDwgVersion30) {
    filer->writeInt16(177, 2);
    filer->writeBool(291, self->m_internalOnly);
    writeOldDxfGroups(filer, self, true);
    return;
  }
  // The revision must come before the count and the values, because it is what makes the reader
  // treat the next group 70 as a count and not as the style kind.
  filer->writeInt16(177, 3);
  filer->writeBool(291, self->m_internalOnly);
  filer->writeInt16(70, kCount);
  for (int id = 0; id < kCount; ++id) {
    writeDxfValue(filer, *style.value(id));
    filer->writeInt16(176, static_cast<OdInt16>(style.propertyOperation(id)));
  }
}

// The standard styles, by kind.

namespace {

// S(kind, name, internal-use flag) in kind order.
// clang-format off
#define OD_STANDARD_VISUAL_STYLES(S) \
  S(0, "Flat", true) S(1, "FlatWithEdges", true) S(2, "Gouraud", true) S(3, "GouraudWithEdges", true) \
  S(4, "2dWireframe", false) S(5, "Wireframe", false) S(6, "Hidden", false) S(7, "Basic", true) \
  S(8, "Realistic", false) S(9, "Conceptual", false) S(11, "Dim", true) S(12, "Brighten", true) \
  S(13, "Thicken", true) S(14, "Linepattern", true) S(15, "Facepattern", true) S(16, "ColorChange", true) \
  S(20, "JitterOff", true) S(21, "OverhangOff", true) S(22, "EdgeColorOff", true) \
  S(23, "Shades of Gray", false) S(24, "Sketchy", false) S(25, "X-Ray", false) \
  S(26, "Shaded with edges", false) S(27, "Shaded", false)
// clang-format on

struct StandardStyle {
  // Also used as a bit position in ensureStandardVisualStyles, so a kind must stay between 0 and
  // 31.
  OdInt32 kind;
  const OdChar* name;
  bool internalOnly;
};
#define OD_STANDARD_ROW(KIND, NAME, INTERNAL) StandardStyle{KIND, OD_T(NAME), INTERNAL},
constexpr StandardStyle kStandardStyles[] = {OD_STANDARD_VISUAL_STYLES(OD_STANDARD_ROW)};
#undef OD_STANDARD_ROW

// One bit for each kind in the table: 0 to 9 and 11 to 15 give 0xFBFF, 16 adds 0x10000, and 20 to
// 27 add 0x0FF00000. A kind added to the table needs its bit here, or drawings that hold the
// others skip it.
constexpr OdUInt32 kStandardKinds = 0x0FF1FBFF;

OdChar lowerAscii(OdChar c) { return (c >= 'A' && c <= 'Z') ? OdChar(c - 'A' + 'a') : c; }

// Compares without regard to ASCII case.
bool sameName(const OdString& key, const OdChar* name) {
  const int length = key.getLength();
  int i = 0;
  for (; i < length && name[i]; ++i)
    if (lowerAscii(key[i]) != lowerAscii(name[i])) return false;
  // Both must end together: "Flat" against "FlatWithEdges" stops at i = 4, the key's length, but
  // the name goes on with "W", so they differ.
  return i == length && name[i] == 0;
}

}  // namespace

// Returns null for numbers with no standard style, such as 10 or 17.
const OdChar* standardVisualStyleName(OdInt32 kind) {
  for (const StandardStyle& style : kStandardStyles)
    if (style.kind == kind) return style.name;
  return nullptr;
}

OdInt32 standardVisualStyleIndex(const OdString& key) {
  const int length = key.getLength();
  // The longest standard name, "Shaded with edges", has 17 characters, so longer keys are turned
  // away without a search. Keys with characters outside ASCII cannot match either.
  if (length >= 24) return -1;
  for (int i = 0; i < length; ++i)
    if (key[i] >= 128) return -1;
  for (const StandardStyle& style : kStandardStyles)
    if (sameName(key, style.name)) return style.kind;
  return -1;
}

// The name doubles as description and dictionary key. The kind is set on a fresh style, so its
// preset overwrites nothing of the user's.
void addStandardVisualStyle(OdDbDictionary* styles, OdInt32 kind, const OdString& name, bool internalOnly) {
  OdDbVisualStylePtr style = OdDbVisualStyle::newInstance();
  style->setDescription(name);
  style->setStyleKind(kind);
  style->setInternalOnlyFlag(internalOnly);
  styles->putEntry(name, style.get());
}

// Adds the standard styles whose names are missing and leaves existing ones as they are, even if
// they were changed. Calling it again adds nothing more.
void ensureStandardVisualStyles(OdDbDatabase* database) {
  if (!database) return;
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
  if (named.isNull()) return;
  const OdString key(OD_T("ACAD_VISUALSTYLE"));
  OdDbObjectId stylesId = named->entryId(key);
  OdDbDictionaryPtr styles;
  if (!stylesId.isNull()) styles = OdDbDictionaryPtr::cast(stylesId.fetchObject(OdDb::kForWrite));
  // Covers an absent entry as well as one that is not a dictionary; in both cases a new dictionary
  // is put under the key.
  if (styles.isNull()) {
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    stylesId = named->putEntry(key, made.get());
    styles = made;
  }
  OdUInt32 present = 0;
  if (styles->entryCount() != 0) {
    for (OdDbDictionaryIteratorPtr it = styles->makeIterator(); !it->isDone(); it->advance()) {
      // A name without an object behind it counts as missing, so the style is created again under
      // that name.
      if (it->entryObjectId().isNull()) continue;
      const OdInt32 kind = standardVisualStyleIndex(it->entryName());
      // Presence goes by name, not by the kind stored in the style. Names outside the standard set
      // give -1 and must not reach the shift.
      if (kind >= 0) present |= OdUInt32(1) << kind;
    }
  }
  // Only the bits of standard kinds are compared, and a complete set ends the work here.
  if ((present & kStandardKinds) == kStandardKinds) return;
  for (const StandardStyle& style : kStandardStyles) {
    if (present & (OdUInt32(1) << style.kind)) continue;
    addStandardVisualStyle(styles.get(), style.kind, OdString(style.name), style.internalOnly);
  }
}
