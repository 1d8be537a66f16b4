// A multileader style saved to versions that cannot hold all of it: left out, a proxy, or its newer
// values parked in the round-trip xrecord and taken back after loading.

#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/xdata/OdResBuf.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdUInt32 kStyleChangedFlag = 0x80;
// These texts head the sections of the parked chain as group 102 strings. upgradeAfterLoad
// compares them exactly, so changing either one would leave data in files already saved
// unrecognised.
const OdChar* const k2010Marker = OD_T("ACAD_ROUNDTRIP_2010_MLEADER_STYLE");
const OdChar* const k2012Marker = OD_T("ACAD_ROUNDTRIP_2012_MLEADER_STYLE");

}  // namespace

// Works through the target version from oldest to newest, and each early return settles one case.
// Only versions after R14 with the round trip setting on reach the chain built below. Parking
// leaves the style's own fields untouched.
void OdDbMLeaderStyleImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version <= OdDb::kDwgVersionR12) {
    object->setErasedState(true);
    return;
  }
  const bool roundTrip = odDbSaveRoundTripOn(object);
  if (version <= OdDb::kDwgVersionR14) {
    if (!roundTrip) {
      object->setErasedState(true);
    } else if (format != 0) {
      OdDbProxyObjectPtr proxy = makeProxyObjectFrom(object, version, 0);
      if (proxy.isNull()) return;
      // The proxy takes over the style's identity first and then goes through its own downgrade,
      // so that any further step for this version acts on the object now standing in for the
      // style.
      object->transferIdentityTo(proxy.get(), true, true);
      OdDbObjectImpl::getImpl(proxy.get())->downgradeForSave(proxy.get(), format, version);
    }
    return;
  }
  if (!roundTrip) return;
  OdResBufPtr head, tail;
  // Appends to the chain while head keeps its first item, so a head that is still null later means
  // nothing needed parking.
  const auto add = [&](const OdResBufPtr& item) {
    if (head.isNull())
      head = tail = item;
    else
      tail = tail->linkNext(item.get());
  };
  if (version < 30 && m_flag298) {
    add(OdResBuf::newWithString(102, OdString(k2012Marker)));
    add(makeBoolResBuf(298, true));
  }
  if (version <= OdDb::kDwgVersionR2007) {
    // The heading goes out only when some value differs from 0, 9, 9. With direction 1 and both
    // attachments 9, the section is just the heading and 272 = 1; a value left out keeps whatever
    // the field holds on loading.
    const bool any = m_textAttachmentDirection != 0 || m_bottomTextAttachmentType != 9 || m_topTextAttachmentType != 9;
    if (any) {
      add(OdResBuf::newWithString(102, OdString(k2010Marker)));
      // Groups 272, 273 and 274 here are direction, bottom and top. They differ from the style's
      // own DXF groups and must match the switch in upgradeAfterLoad.
      if (m_textAttachmentDirection != 0) add(OdResBuf::newWithInt16(272, m_textAttachmentDirection));
      if (m_bottomTextAttachmentType != 9) add(OdResBuf::newWithInt16(273, m_bottomTextAttachmentType));
      if (m_topTextAttachmentType != 9) add(OdResBuf::newWithInt16(274, m_topTextAttachmentType));
    }
  }
  if (head.isNull()) return;
  object->upgradeToWrite();
  odDbParkRoundTripItems(object, head.get());
}

void OdDbMLeaderStyleImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  ensureMLeaderVersionXData(object);
  setFlags(kStyleChangedFlag, false);
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  OdResBufPtr item = reader.chain();
  // Each item is visited once, so the walk ends with the chain.
  while (!item.isNull() && item->typeCode() == 102) {
    const OdString text = item->stringValue();
    // Steps past the heading before scanning; otherwise atSectionEnd, which sees item by
    // reference, would stop at once on this section's own 102.
    item = item->next();
    const auto atSectionEnd = [&] { return item.isNull() || item->typeCode() == 102; };
    if (text == OdString(k2010Marker)) {
      for (; !atSectionEnd(); item = item->next()) switch (item->typeCode()) {
          case 272: m_textAttachmentDirection = item->int16Value(); break;
          case 273: m_bottomTextAttachmentType = item->int16Value(); break;
          case 274: m_topTextAttachmentType = item->int16Value(); break;
          default: break;
        }
    } else if (text == OdString(k2012Marker)) {
      for (; !atSectionEnd(); item = item->next())
        if (item->typeCode() == 298) m_flag298 = item->boolValue();
    } else {
      // A section nobody knows: the data stays for whoever wrote it.
      return;
    }
  }
  // Reached only if no unknown section ended the walk. In that case the early return has kept the
  // chain, though values from sections before it are already in the fields.
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}
