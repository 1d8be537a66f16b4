/*
 * Files a colour object and lets its colour survive a save to versions that have no room for it.
 * The public class checks access and works on the one OdCmColor held in its implementation object.
 * For older versions downgradeForSave adds a four-item record to the "ACAD" extended data, and
 * upgradeAfterLoad finds that record, rebuilds the colour from it and cuts it out again. The two
 * must agree on the order of the items: tag, index, raw word, names.
 */
#include "database/color/OdDbColor.h"

#include "database/color/OdDbColorImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbColor, OdDbObject, OD_T("AcDbColor"), OdDbColor::newPairedObject, 23, 14, 0, OD_T("DBCOLOR"),
                    OD_T("ObjectDBX Classes"), 0x80)

using ColorImpl = OdDbColorImpl;

namespace {

const OdChar* const kColorMarker = OD_T("AcDbColor");
const OdChar* const kApp = OD_T("ACAD");
const OdChar* const kTag = OD_T("DBColXD");
constexpr OdUInt32 kXDataLimit = 0x4000;

// The type is tested first, so the string is asked only of an item that holds one.
bool isTag(const OdResBuf* item) { return item->typeCode() == 1000 && item->stringValue() == OdString(kTag); }

// The item after the tag, which a shortened record must not lack.
OdResBuf* requireNext(const OdResBuf* item) {
  OdResBuf* next = item->next().heldObject();
  if (!next) throw OdError(eInvalidResBuf);
  return next;
}

}  // namespace

ColorImpl::OdDbColorImpl() = default;
ColorImpl::~OdDbColorImpl() = default;

ColorImpl* ColorImpl::getImpl(const OdDbColor* object) {
  return static_cast<ColorImpl*>(OdDbObjectImpl::getImpl(object));
}

void ColorImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionR2000 || format != 0) return;
  // Data already stored under "ACAD" is kept and the record goes in behind the application name;
  // only without such data is a new chain begun.
  OdResBufPtr chain = xDataForApp(OdString(kApp), 0);
  if (chain.isNull()) chain = OdResBuf::newWithString(1001, OdString(kApp));
  const OdString names = m_color.colorName().isEmpty() ? OdString() : m_color.bookAndColorName();
  OdResBufPtr items = OdResBuf::newWithString(1000, OdString(kTag));
  items
      ->linkNext(OdResBuf::newWithInt16(
          1070, OdInt16(OdCmRawColor::nearestColorIndex(m_color.redByte(), m_color.greenByte(), m_color.blueByte()))))
      ->linkNext(OdResBuf::newWithInt32(1071, OdInt32(m_color.rawValue())))
      ->linkNext(OdResBuf::newWithString(1000, names));
  chain->insertChainAfter(items);
  storeXData(chain, kXDataLimit, false);
  odDbPutBackAfterSave(object);
}

void ColorImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  OdResBufPtr chain = xDataForApp(OdString(kApp), 0);
  if (chain.isNull()) return;
  OdResBufPtr before = chain;
  OdResBufPtr tag;
  // The chain is linked one way, so "before" trails one item behind. It is needed to join the item
  // ahead of the tag to the one after the names.
  for (OdResBufPtr item = chain->next(); item; before = item, item = item->next()) {
    if (isTag(item.heldObject())) {
      tag = item;
      break;
    }
  }
  if (tag.isNull()) return;
  // All four items are found and read before anything is changed, so a record that is too short
  // throws while the colour and the chain are still whole.
  OdResBuf* index = requireNext(tag.heldObject());
  OdResBuf* raw = requireNext(index);
  OdResBuf* names = requireNext(raw);
  index->int16Value();
  const OdUInt32 rawValue = OdUInt32(raw->int32Value());
  const OdString text = names->stringValue();
  // Bypasses the tag and its three values, leaving other "ACAD" items in place. Without this the
  // record would stay in the object's extended data after the load.
  before->linkNext(names->next().heldObject());
  m_color.setRawValue(rawValue);
  // Without a "$" (a colour without names) the names stay empty.
  m_color.setNames(OdString(), OdString());
  m_color.setNamesFromBookText(text);
  storeXData(chain, kXDataLimit, false);
}

OdDbColor::OdDbColor(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbColor::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbColor, ColorImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbColorPtr OdDbColor::newInstance() {
  // The instance is made by the registered class, so without registration there is nothing to ask
  // and the call throws.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbColorPtr::cast(desc()->createInstance());
}

const OdCmColor& OdDbColor::colorRef() const {
  requireReadable();
  // The reference points into the implementation object: it shows later changes and must not
  // outlive this object.
  return ColorImpl::getImpl(this)->m_color;
}

void OdDbColor::setColor(const OdCmColor& color) {
  requireWritable();
  OdCmColor& own = ColorImpl::getImpl(this)->m_color;
  own.setRawValue(color.rawValue());
  // Since the names pass through setNames, a book name without a colour name is dropped here,
  // unlike in a plain assignment of OdCmColor.
  own.setNames(color.colorName(), color.bookName());
}

OdCmRawColor OdDbColor::entityColor() const {
  requireReadable();
  return OdCmRawColor(ColorImpl::getImpl(this)->m_color.rawValue());
}

OdResult OdDbColor::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  ColorImpl::getImpl(this)->m_color.readDwg(filer);
  return eOk;
}

void OdDbColor::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  ColorImpl::getImpl(this)->m_color.writeDwg(filer);
}

OdResult OdDbColor::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdLiteralString(kColorMarker))) return eOk;
  OdCmColor& color = ColorImpl::getImpl(this)->m_color;
  // Sets the starting value, so a record that ends right after its marker reads as by layer.
  color.setMethodCode(OdCmRawColor::kByLayer);
  if (!filer->atDataSectionEnd()) color.readDxfGroup(filer, 0);
  return eOk;
}

void OdDbColor::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kColorMarker));
  // Older versions get the marker alone; their colour goes out in the extended data made by
  // downgradeForSave.
  if (filerVersionFor(filer) > OdDb::kDwgVersionR2000) ColorImpl::getImpl(this)->m_color.writeDxfGroups(filer, 0);
}
