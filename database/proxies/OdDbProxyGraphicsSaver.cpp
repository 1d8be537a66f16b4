// The proxy graphics recorder and the building of an entity's proxy graphics.
#include "database/proxies/OdDbProxyGraphicsSaver.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/filers/OdDwgStream.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectId.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyGraphicsSaverR14.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "platform/Turn.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/strings/OdString.h"

namespace {

// The first version code with UTF-16 strings, with the normal of polylines, with lightweight
// polylines.
constexpr OdInt32 kFirstWideVersion = 26;
// The builders at the end of the file also switch on this constant: below 22 they record through
// OdGrDataSaverR14, from 22 on through the plain saver or the transformer.
constexpr OdInt32 kFirstPolylineNormalVersion = 22;
constexpr OdInt32 kFirstLwPolylineVersion = 24;

// Counts UTF-16 units, not bytes. A negative length means the text ends at its first zero, a
// length of 0 or more is taken as given without looking for a zero, and null text counts as 0
// whatever the length says.
OdInt32 textLength(const OdChar* text, OdInt32 length) {
  if (!text) return 0;
  if (length >= 0) return length;
  OdInt32 n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

// The draw context: world drawing for proxy graphics into the saver.
class OdGrDataSaver::Draw : public OdGiWorldDraw {
 public:
  explicit Draw(OdGrDataSaver* saver) : m_saver(saver) {}
  OdInt32 regenerationKind() const override { return kGiRegenForRecording; }
  // The saver is itself the geometry interface, so each primitive an entity draws lands directly
  // in one of the draw methods below and becomes a record there.
  OdGiWorldGeometry* worldGeometry() const override { return m_saver; }
  OdGiSubEntityTraits* entityTraits() const override { return m_saver->traits(); }
  // Counting does nothing because the saver owns this object: it makes it in its constructor and
  // deletes it in its destructor. A pointer to it must not be kept beyond the saver's life.
  void addReference() override {}
  void releaseReference() override {}

 private:
  OdGrDataSaver* m_saver;
};

// The current traits, as the drawing sets them.
class OdGrDataSaver::Traits : public OdGiSubEntityTraits {
 public:
  explicit Traits(OdGrDataSaver* saver) : m_saver(saver) {}
  void addReference() override {}
  void releaseReference() override {}

  // Sets the raw colour and the colour index together, because flushTraits compares and records
  // the two separately. ByLayer becomes index 256 and ByBlock index 0. A true colour gets the
  // nearest palette index, so a raw word ending in FF8000 is looked up as red 255, green 128, blue
  // 0.
  void assignTrueColor(const OdCmRawColor& color) override {
    current.color = color;
    switch (color.colorMethod()) {
      case OdCmRawColor::kByLayer: current.colorIndex = 256; break;
      case OdCmRawColor::kByBlock: current.colorIndex = 0; break;
      case OdCmRawColor::kTrueColor: {
        const OdUInt32 rgb = color.rawValue();
        current.colorIndex = OdCmRawColor::nearestColorIndex(OdUInt8(rgb >> 16), OdUInt8(rgb >> 8), OdUInt8(rgb));
        break;
      }
      default: current.colorIndex = static_cast<OdUInt16>(color.colorIndex()); break;
    }
  }
  // The index is stored before the raw word is tried, so an index that setColorIndex refuses still
  // reaches the stream as a colour index record, while the raw colour stays what it was.
  void assignColorIndex(OdUInt16 index) override {
    current.colorIndex = index;
    OdUInt32 word = current.color.rawValue();
    try {
      OdCmRawColor::setColorIndex(word, static_cast<OdInt16>(index));
    } catch (const OdError&) {
      return;  // an index outside 0..257 keeps the raw colour
    }
    current.color = OdCmRawColor(word);
  }
  void assignLayer(OdDbIdStub* id) override { current.layer = id; }
  void assignLinetype(OdDbIdStub* id) override { current.linetype = id; }
  void assignLineWeight(int lineweight) override { current.lineweight = lineweight; }
  void assignLinetypeScale(double scale) override { current.linetypeScale = scale; }
  void assignThickness(double thickness) override { current.thickness = thickness; }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    current.plotStyleKind = kind;
    current.plotStyle = id;
  }
  void assignMaterial(OdDbIdStub* id) override { current.material = id; }
  // The mapper is copied, so the caller's object need not outlive the call. Null puts a default
  // mapper in place and clears the presence flag, which keeps flushTraits from writing stale
  // values.
  void assignMapper(const OdGiMapper* mapper) override {
    current.mapperPresent = mapper != nullptr;
    current.mapper = mapper ? *mapper : OdGiMapper();
  }
  void assignFillMode(OdInt32 mode) override { current.fillMode = mode; }
  // Unlike the other traits, which wait in the current set until the next geometry flushes them, a
  // marker is written to the stream at once, even when it equals the one before.
  void assignSelectionMarker(OdInt32 marker) override {
    m_marker = marker;
    m_saver->writeSelectionMarker(marker);
  }

  OdCmRawColor currentTrueColor() const override { return current.color; }
  OdUInt16 currentColorIndex() const override { return current.colorIndex; }
  OdDbIdStub* currentLayer() const override { return current.layer; }
  OdDbIdStub* currentLinetype() const override { return current.linetype; }
  OdInt32 currentFillMode() const override { return current.fillMode; }
  int currentLineWeight() const override { return current.lineweight; }
  double currentLinetypeScale() const override { return current.linetypeScale; }
  double currentThickness() const override { return current.thickness; }
  OdUInt32 currentPlotStyleKind() const override { return current.plotStyleKind; }
  OdDbIdStub* currentPlotStyleId() const override { return current.plotStyle; }
  OdDbIdStub* currentMaterial() const override { return current.material; }
  // Without a mapper the current set still holds a default one, so the flag decides and null is
  // returned rather than the default.
  const OdGiMapper* currentMapper() const override { return current.mapperPresent ? &current.mapper : nullptr; }

  // The state that the drawing sets and the recorder reads. flushTraits compares it with
  // m_lastWritten, the simplifier takes its fill mode from it, and nested drawing saves and
  // restores it as a whole.
  OdGrDataTraits current;

 private:
  OdGrDataSaver* m_saver;
  OdInt32 m_marker = 0;
};

// What the format has no record for goes through the geometry simplifier, which samples curves
// within the recorder's deviation and hands back polylines and polygons to be recorded. Drawn
// outside any view, the recorder's deviation is 0 for every kind, as a vectorizer's is there: the
// curves then take their own default sampling.
class OdGrDataSaver::Simplifier : public OdGiGeometrySimplifier, public OdGiConveyorContext, public OdGiDeviation {
 public:
  // One object plays three parts: the simplifier, the context it asks for traits, and the source
  // of its deviations. Both are bound here so that the simplifier can be used as soon as the saver
  // exists.
  explicit Simplifier(OdGrDataSaver* saver) : m_saver(saver) {
    bindContext(this);
    attachDeviationSource(this);
  }

  // The way back into the recorder: a sampled curve arrives here as points and becomes an ordinary
  // polyline record, with pending traits flushed first by drawPolylinePoints. No normal is passed,
  // so the plain polyline form is written.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    m_saver->drawPolylinePoints(count, points, nullptr, -1);
  }
  // The normal is dropped because the polygon record holds just a count and the points.
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) override {
    (void)normal;
    m_saver->drawPolygonPoints(count, points);
  }

  OdGiContext* contextOfDrawing() override { return nullptr; }
  // Hands out the saver's own traits, so a change made while simplifying is seen by the next flush
  // like a change made by the entity.
  OdGiSubEntityTraits& drawableTraits() override { return *m_saver->traits(); }
  // Only the fill decides what the simplifier makes of a closed curve.
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override {
    // Refreshed at each request, since the drawing may change the fill between two primitives. The
    // record is mutable because the interface asks for it through a const method.
    m_effective.fillType = m_saver->m_traits->current.fillMode;
    return m_effective;
  }
  void applyTraitsData(const OdGiEffectiveTraitsData& traits) override { (void)traits; }
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return nullptr; }
  const OdGiDrawable* activeDrawable() const override { return nullptr; }
  const OdGiViewport* activeViewportInterface() const override { return nullptr; }
  OdGsView* activeGsView() const override { return nullptr; }
  void traitsChangedNotice() override {}
  bool isAbortRequested() override { return false; }
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
  const OdGiDeviation& deviationSource() const override { return *this; }
  const OdGiDeviation& deviationInModelUnits() const override { return *this; }
  const OdGiDeviation& deviationInEyeUnits() const override { return *this; }
  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override {
    (void)kind, (void)point;
    return 0.0;
  }

 private:
  OdGrDataSaver* m_saver;
  mutable OdGiEffectiveTraitsData m_effective;
};

OdGrDataSaver::OdGrDataSaver()
    : m_draw(new Draw(this)), m_traits(new Traits(this)), m_simplifier(new Simplifier(this)) {}

// The simplifier and the draw context both reach the traits through the saver, so the traits are
// deleted last.
OdGrDataSaver::~OdGrDataSaver() {
  delete m_simplifier;
  delete m_draw;
  delete m_traits;
}

OdGiWorldDraw* OdGrDataSaver::worldDraw() { return m_draw; }
OdGiSubEntityTraits* OdGrDataSaver::traits() { return m_traits; }

// Must be called before anything is drawn. The traits in force at this moment count as already
// written, so records appear for later changes alone. The record count is not touched here and
// runs on if a saver is given a second stream; the builders below use a new saver for each buffer.
void OdGrDataSaver::attachOutput(OdStreamBuf* stream, OdDbDatabase* database, OdInt32 version) {
  m_database = database;
  m_stream = stream;
  m_filer.setStream(stream);
  m_version = version;
  m_lastWritten = m_traits->current;
}

// Records.

void OdGrDataSaver::beginRecord(OdInt32 size, OdInt32 opcode) {
  m_filer.writeInt32(size);
  m_filer.writeInt32(opcode);
  ++m_recordCount;
}

void OdGrDataSaver::writeMappedPoints(OdInt32 count, const OdGePoint3d* points) {
  for (OdInt32 i = 0; i < count; ++i) m_filer.writePoint3d(mapPoint(points[i]));
}

// Writes the text followed by one to four zero bytes, which both end the string and fill it to a
// multiple of 4. Three wide characters are 6 bytes plus 2 zeros, 8 in all; four narrow bytes get 4
// more zeros, also 8, so a terminator is there even when the text already fits. Returns the bytes
// written with the zeros included.
OdUInt32 OdGrDataSaver::writeRecordString(const OdChar* text, OdInt32 length, bool wide) {
  OdInt32 bytes = 0;
  if (wide) {
    bytes = length * 2;
    if (bytes) m_filer.writeBytes(text, static_cast<OdUInt32>(bytes));
  } else {
    // The byte count is taken after the conversion, because a narrow string need not have one byte
    // for each UTF-16 unit.
    const OdAnsiString narrow(OdString(text ? text : u"", length));
    bytes = narrow.length();
    if (bytes) m_filer.writeBytes(narrow.chars(), static_cast<OdUInt32>(bytes));
  }
  const OdUInt32 zeros = static_cast<OdUInt32>(4 - bytes % 4);
  const OdUInt8 pad[4] = {0, 0, 0, 0};
  m_filer.writeBytes(pad, zeros);
  return static_cast<OdUInt32>(bytes) + zeros;
}

// Finds a record's position by walking its table from the start, counting from 0. A null record, a
// null table id, a table that cannot be opened or is of another class, and a record the walk does
// not meet all give -1. The result depends on the order of the walk, so the iterator flags are
// part of the format's meaning.
OdInt32 OdGrDataSaver::symbolTableIndex(const OdDbObjectId& tableId, OdDbIdStub* record) const {
  if (!record || tableId.isNull()) return -1;
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(tableId.fetchObject(OdDb::kForRead, false));
  if (table.isNull()) return -1;
  OdInt32 index = 0;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, false); !it->isDone();
       it->advance(true, false), ++index)
    if (it->currentId().stub() == record) return index;
  return -1;
}

// Brings the stream up to date with the current traits: each trait that differs from m_lastWritten
// gets a record and is then noted as written. Methods that write geometry call this before
// beginRecord, since a trait record must stand ahead of the primitive it applies to and cannot sit
// inside it. Repeated drawing with unchanged traits adds nothing.
void OdGrDataSaver::flushTraits() {
  const OdGrDataTraits& now = m_traits->current;
  OdGrDataTraits& last = m_lastWritten;
  if (now.colorIndex != last.colorIndex) {
    beginRecord(12, kSubentColor);
    m_filer.writeInt32(now.colorIndex);
    last.colorIndex = now.colorIndex;
    // Works out the raw colour that the index record implies by itself and notes that as written.
    // The comparison below then adds a true colour record just when the index does not tell the
    // whole colour. Changing from ByLayer to index 1 gives one record; changing to an RGB colour
    // gives its nearest index and then the exact value.
    OdUInt32 word = OdUInt32(OdCmRawColor::kByLayer) << 24;
    try {
      OdCmRawColor::setColorIndex(word, static_cast<OdInt16>(now.colorIndex));
    } catch (const OdError&) {
    }
    last.color = OdCmRawColor(word);
  }
  if (now.color.rawValue() != last.color.rawValue()) {
    beginRecord(12, kSubentTrueColor);
    const OdUInt32 raw = now.color.rawValue();
    // The raw word goes out byte by byte, lowest first, so the result does not depend on the
    // machine's byte order.
    const OdUInt8 bytes[4] = {OdUInt8(raw), OdUInt8(raw >> 8), OdUInt8(raw >> 16), OdUInt8(raw >> 24)};
    m_filer.writeBytes(bytes, 4);
    last.color = now.color;
  }
  if (now.layer != last.layer) {
    // A layer that cannot be found, or a drawing without a database, gives -1 and no record. The
    // layer is noted as written all the same, so the table is not searched again for every
    // primitive until the layer changes. Linetypes are handled in the same way below.
    const OdInt32 index = m_database ? symbolTableIndex(m_database->idOfLayerTable(), now.layer) : -1;
    if (index >= 0) {
      beginRecord(12, kSubentLayer);
      m_filer.writeInt32(index);
    }
    last.layer = now.layer;
  }
  if (now.linetype != last.linetype) {
    const OdInt32 index = m_database ? symbolTableIndex(m_database->idOfLinetypeTable(), now.linetype) : -1;
    if (index >= 0) {
      beginRecord(12, kSubentLinetype);
      m_filer.writeInt32(index);
    }
    last.linetype = now.linetype;
  }
  if (now.fillMode != last.fillMode) {
    beginRecord(12, kSubentFillon);
    m_filer.writeInt32(now.fillMode);
    last.fillMode = now.fillMode;
  }
  if (now.lineweight != last.lineweight) {
    beginRecord(12, kSubentLnweight);
    m_filer.writeInt32(now.lineweight);
    last.lineweight = now.lineweight;
  }
  if (now.linetypeScale != last.linetypeScale) {
    beginRecord(16, kSubentLtscale);
    m_filer.writeDouble(now.linetypeScale);
    last.linetypeScale = now.linetypeScale;
  }
  if (now.thickness != last.thickness) {
    beginRecord(16, kSubentThickness);
    m_filer.writeDouble(now.thickness);
    last.thickness = now.thickness;
  }
  // Kind and id share one record, so a change in either writes both.
  if (now.plotStyleKind != last.plotStyleKind || now.plotStyle != last.plotStyle) {
    beginRecord(16, kSubentPlotStyleName);
    m_filer.writeInt32(static_cast<OdInt32>(now.plotStyleKind));
    m_filer.writeInt32(plotStyleIndex(now.plotStyle));
    last.plotStyleKind = now.plotStyleKind;
    last.plotStyle = now.plotStyle;
  }
  if (now.material != last.material) {
    beginRecord(16, kSubentMaterial);
    // Materials are stored by handle rather than by table position; no material is written as a
    // default-constructed handle.
    m_filer.writeHandle(now.material ? now.material->handle() : OdObjectHandle());
    last.material = now.material;
  }
  // The contents are compared only while a mapper is present, so going from none to none writes
  // nothing. The 160 bytes are the 8-byte header, six int32 values (24) and the sixteen doubles of
  // the matrix (128), row by row.
  if (now.mapperPresent != last.mapperPresent || (now.mapperPresent && !(now.mapper == last.mapper))) {
    // Without a mapper, the default one's codes and transform.
    const OdGiMapper& m = now.mapper;
    beginRecord(160, kSubentMapper);
    for (OdInt32 value : {0, 0, m.projection, m.uTiling, m.autoTransform, 0}) m_filer.writeInt32(value);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m_filer.writeDouble(m.transform(r, c));
    last.mapperPresent = now.mapperPresent;
    last.mapper = now.mapper;
  }
}

// Whatever cannot be found yields 0 here, where symbolTableIndex yields -1: the plot style record
// is written whatever the lookup gives, while layer and linetype records are left out on a
// negative index.
OdInt32 OdGrDataSaver::plotStyleIndex(OdDbIdStub* plotStyle) const {
  if (!plotStyle || !m_database) return 0;
  OdSmartPtr<OdDbDictionary> styles =
      OdSmartPtr<OdDbDictionary>::cast(m_database->idOfPlotStyleNameDictionary().fetchObject(OdDb::kForRead, false));
  if (styles.isNull()) return 0;
  // In the order the player walks the dictionary.
  OdInt32 index = 0;
  for (OdDbDictionaryIteratorPtr it = styles->makeIterator(OdDbDictionary::kByItem); !it->isDone();
       it->advance(), ++index)
    if (it->entryObjectId().stub() == plotStyle) return index;
  return 0;
}

void OdGrDataSaver::writeSelectionMarker(OdInt32 marker) {
  // Traits may be set before attachOutput has given the saver a stream; a marker set then is
  // dropped, because it is not kept for a later flush.
  if (m_stream.isNull()) return;
  beginRecord(12, kSubentMarker);
  m_filer.writeInt32(marker);
}

// Geometry.

void OdGrDataSaver::declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) {
  // Works on copies, because mapBox changes both corners in place. No traits are flushed, as a box
  // has no colour or linetype to carry.
  OdGePoint3d lo = minPoint, hi = maxPoint;
  mapBox(lo, hi);
  beginRecord(56, kExtents);
  m_filer.writePoint3d(lo);
  m_filer.writePoint3d(hi);
}

// The 64 bytes are the header (8), centre (24), radius (8) and normal (24). As in the other
// primitives here, positions, lengths and vectors each go through their own map function, so a
// vector must not be sent through mapPoint.
void OdGrDataSaver::drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  flushTraits();
  beginRecord(64, kCircle);
  m_filer.writePoint3d(mapPoint(center));
  m_filer.writeDouble(mapLength(radius));
  m_filer.writeVector3d(mapVector(normal));
}

void OdGrDataSaver::drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  flushTraits();
  beginRecord(80, kCircle3P);
  m_filer.writePoint3d(mapPoint(a));
  m_filer.writePoint3d(mapPoint(b));
  m_filer.writePoint3d(mapPoint(c));
}

// The sweep angle and the arc kind are written as given; the centre, radius and both vectors are
// mapped. The size is 8 + 24 + 8 + 24 + 24 + 8 + 4 = 100.
void OdGrDataSaver::drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                    const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) {
  flushTraits();
  beginRecord(100, kCircularArc);
  m_filer.writePoint3d(mapPoint(center));
  m_filer.writeDouble(mapLength(radius));
  m_filer.writeVector3d(mapVector(normal));
  m_filer.writeVector3d(mapVector(startVector));
  m_filer.writeDouble(sweepAngle);
  m_filer.writeInt32(arcKind);
}

void OdGrDataSaver::drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                     OdInt32 arcKind) {
  flushTraits();
  beginRecord(84, kCircularArc3P);
  m_filer.writePoint3d(mapPoint(a));
  m_filer.writePoint3d(mapPoint(b));
  m_filer.writePoint3d(mapPoint(c));
  m_filer.writeInt32(arcKind);
}

// A count of 0 is allowed, even with null points, and gives a record without points. The last
// argument is not recorded. For versions before 22 a normal is left out and the plain opcode used.
// Three points take 12 + 72 = 84 bytes, or 108 with a normal, which follows the points.
void OdGrDataSaver::drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal, OdInt32) {
  if (count < 0 || (count > 0 && !points)) throw OdError_InvalidIndex();
  flushTraits();
  const bool withNormal = normal && m_version >= kFirstPolylineNormalVersion;
  beginRecord((withNormal ? 36 : 12) + 24 * count, withNormal ? kPlineNormal : kPolyline);
  m_filer.writeInt32(count);
  writeMappedPoints(count, points);
  if (withNormal) m_filer.writeVector3d(mapVector(*normal));
}

void OdGrDataSaver::drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) {
  // Only the whole primitive is the entity behind it.
  if (m_version >= kFirstLwPolylineVersion && fromIndex == 0 && segmentCount == 0) {
    // The polyline is first written into a bit stream of its own, since its length must be known
    // for the record header and the hook may still decline. Nothing has gone to the real stream by
    // then, so a refusal falls through to the simplifier below.
    OdStaticRxObject<OdDwgStream> bits;
    bits.openForWriting();
    if (odDbEntityHooks().writeRecordedPolyline(polyline, recordedTransform(), &bits)) {
      // Rounds the bits up to whole bytes: 83 bits take 11. The record then declares 11 + 15 = 26
      // bytes, which is the header (8), the byte count (4), the data (11) and three closing zeros.
      // The limit on the next line keeps this sum within an int32.
      const OdUInt64 bytes = (bits.bitSize() + 7) / 8;
      if (bytes > 0x7FFFFF00) throw OdError(eInvalidInput);
      flushTraits();
      beginRecord(static_cast<OdInt32>(bytes + 15), kLwPline);
      m_filer.writeInt32(static_cast<OdInt32>(bytes));
      m_filer.writeBytes(bits.bufferBytes().getPtr(), static_cast<OdUInt32>(bytes));
      m_filer.writeBytes("\0\0\0", 3);
      return;
    }
  }
  // Older versions, partial polylines and those the hook declines are broken up by the simplifier,
  // whose output comes back through emitPolylinePoints and emitPolygonPoints. Traits are flushed
  // there, not here.
  m_simplifier->receiveLwPolyline(polyline, nullptr, fromIndex, segmentCount);
}

// Has no record of its own: the arc is sampled and comes back as polylines or polygons, depending
// on what the simplifier makes of the arc kind and fill.
void OdGrDataSaver::drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides,
                                      OdInt32 arcKind) {
  m_simplifier->receiveEllipticalArc(arc, endPointOverrides, arcKind, nullptr);
}

void OdGrDataSaver::drawNurbsCurve(const OdGeNurbCurve3d& curve) { m_simplifier->receiveNurbsCurve(curve); }

void OdGrDataSaver::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  if (count < 0 || (count > 0 && !points)) throw OdError_InvalidIndex();
  flushTraits();
  beginRecord(12 + 24 * count, kPolygon);
  m_filer.writeInt32(count);
  writeMappedPoints(count, points);
}

namespace {

// The primitive data blocks of meshes and shells: flag words and the arrays they announce.
struct PrimitiveData {
  OdInt32 edgeFlags = 0, faceFlags = 0, vertexFlags = 0;
  OdUInt32 bytes = 12;
};

// Size of an int16 array filled up to an even number of entries: 5 entries take 12 bytes, 4 take
// 8.
OdUInt32 int16Bytes(OdInt32 count) { return static_cast<OdUInt32>((count + (count & 1)) * 2); }

// Goes through the optional arrays once, setting a flag and adding the size of each one present.
// It must stay in step with writePrimitiveData, which writes by these flags: an array added to one
// and not the other would make the record's size disagree with its contents.
PrimitiveData measure(OdInt32 edges, OdInt32 faces, OdInt32 vertices, const OdGiEdgeData* e, const OdGiFaceData* f,
                      const OdGiVertexData* v) {
  PrimitiveData d;
  if (e) {
    if (e->colors) {
      d.edgeFlags |= 0x01;
      d.bytes += int16Bytes(edges);
    }
    if (e->layers) {
      d.edgeFlags |= 0x02;
      d.bytes += int16Bytes(edges);
    }
    if (e->linetypes) {
      d.edgeFlags |= 0x04;
      d.bytes += int16Bytes(edges);
    }
    if (e->selectionMarkers) {
      d.edgeFlags |= 0x20;
      d.bytes += 4u * edges;
    }
    if (e->visibilities) {
      d.edgeFlags |= 0x40;
      d.bytes += 4u * edges;
    }
  }
  if (f) {
    if (f->colors) {
      d.faceFlags |= 0x01;
      d.bytes += int16Bytes(faces);
    }
    if (f->layers) {
      d.faceFlags |= 0x02;
      d.bytes += int16Bytes(faces);
    }
    if (f->selectionMarkers) {
      d.faceFlags |= 0x20;
      d.bytes += 4u * faces;
    }
    if (f->normals) {
      d.faceFlags |= 0x80;
      d.bytes += 24u * faces;
    }
    if (f->visibilities) {
      d.faceFlags |= 0x40;
      d.bytes += 4u * faces;
    }
  }
  if (v) {
    if (v->normals) {
      d.vertexFlags |= 0x80;
      d.bytes += 24u * vertices;
    }
    // The orientation is one value for the whole primitive, so it adds 4 bytes whatever the number
    // of vertices.
    if (v->orientation) {
      d.vertexFlags |= 0x400;
      d.bytes += 4u;
    }
  }
  return d;
}

}  // namespace

// Written in the order of the flag table; int16 arrays of odd length get one more 0.
static void writePrimitiveData(OdGrDataSaver* saver, OdFlatFiler& filer, const PrimitiveData& d, OdInt32 edges,
                               OdInt32 faces, OdInt32 vertices, const OdGiEdgeData* e, const OdGiFaceData* f,
                               const OdGiVertexData* v, const std::function<OdInt32(OdDbIdStub*, bool)>& index,
                               const std::function<OdGeVector3d(const OdGeVector3d&)>& map) {
  (void)saver;
  // Writes an int16 array and its filling zero, matching the size that int16Bytes reckoned for it.
  auto int16s = [&](OdInt32 n, const std::function<OdInt16(OdInt32)>& at) {
    for (OdInt32 i = 0; i < n; ++i) filer.writeInt16(at(i));
    if (n & 1) filer.writeInt16(0);
  };
  filer.writeInt32(d.edgeFlags);
  if (d.edgeFlags & 0x01) int16s(edges, [&](OdInt32 i) { return static_cast<OdInt16>(e->colors[i]); });
  // A layer is written as its position in the layer table. The second argument of the callback
  // picks the table: true for layers, false for linetypes. A record that is not found goes out as
  // -1.
  if (d.edgeFlags & 0x02) int16s(edges, [&](OdInt32 i) { return static_cast<OdInt16>(index(e->layers[i], true)); });
  if (d.edgeFlags & 0x04) int16s(edges, [&](OdInt32 i) { return static_cast<OdInt16>(index(e->linetypes[i], false)); });
  if (d.edgeFlags & 0x20)
    for (OdInt32 i = 0; i < edges; ++i) filer.writeInt32(e->selectionMarkers[i]);
  if (d.edgeFlags & 0x40)
    for (OdInt32 i = 0; i < edges; ++i) filer.writeInt32(e->visibilities[i]);
  filer.writeInt32(d.faceFlags);
  if (d.faceFlags & 0x01) int16s(faces, [&](OdInt32 i) { return static_cast<OdInt16>(f->colors[i]); });
  if (d.faceFlags & 0x02) int16s(faces, [&](OdInt32 i) { return static_cast<OdInt16>(index(f->layers[i], true)); });
  if (d.faceFlags & 0x20)
    for (OdInt32 i = 0; i < faces; ++i) filer.writeInt32(f->selectionMarkers[i]);
  // The face normals come before the visibilities although their flag is the higher one. The order
  // of these statements is the order in the stream and must not be rearranged by flag value.
  if (d.faceFlags & 0x80)
    for (OdInt32 i = 0; i < faces; ++i) filer.writeVector3d(map(f->normals[i]));
  if (d.faceFlags & 0x40)
    for (OdInt32 i = 0; i < faces; ++i) filer.writeInt32(f->visibilities[i]);
  filer.writeInt32(d.vertexFlags);
  if (d.vertexFlags & 0x80)
    for (OdInt32 i = 0; i < vertices; ++i) filer.writeVector3d(map(v->normals[i]));
  if (d.vertexFlags & 0x400) filer.writeInt32(v->orientation);
}

void OdGrDataSaver::drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                                 const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  // Checked before anything is written, so a refused mesh leaves no partial record. The product is
  // taken in 64 bits because two int32 factors could overflow. At the limit of 16777216 vertices,
  // with every optional array present, the record comes to about 112 bytes a vertex, or 1.88
  // billion, which still fits the int32 size.
  if (rows < 0 || columns < 0 || (rows > 0 && columns > 0 && !vertices) || (OdInt64(rows) * columns > 0x1000000))
    throw OdError_InvalidIndex();
  flushTraits();
  const OdInt32 n = rows * columns;
  // Edges along the rows plus edges along the columns: a grid of 3 by 4 has 3 * 3 + 4 * 2 = 17
  // edges and 2 * 3 = 6 faces. An empty grid is treated apart, since the formula would give
  // negative counts.
  const OdInt32 edgeCount = rows > 0 && columns > 0 ? rows * (columns - 1) + columns * (rows - 1) : 0;
  const OdInt32 faceCount = rows > 0 && columns > 0 ? (rows - 1) * (columns - 1) : 0;
  const PrimitiveData d = measure(edgeCount, faceCount, n, edges, faces, vertexData);
  // The 16 covers the header and the two dimensions. A 2 by 2 grid with edge colours alone has 4
  // edges, so its data block is 12 + 8 = 20 bytes and the record 16 + 96 + 20 = 132.
  beginRecord(static_cast<OdInt32>(16 + 24 * n + d.bytes), kMesh);
  m_filer.writeInt32(rows);
  m_filer.writeInt32(columns);
  writeMappedPoints(n, vertices);
  writePrimitiveData(
      this, m_filer, d, edgeCount, faceCount, n, edges, faces, vertexData,
      [this](OdDbIdStub* id, bool layer) {
        if (!m_database) return OdInt32(-1);
        return symbolTableIndex(layer ? m_database->idOfLayerTable() : m_database->idOfLinetypeTable(), id);
      },
      [this](const OdGeVector3d& v) { return mapVector(v); });
}

void OdGrDataSaver::drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                   const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                   const OdGiVertexData* vertexData) {
  if (vertexCount < 0 || faceListSize < 0 || (vertexCount > 0 && !vertices) || (faceListSize > 0 && !faceList))
    throw OdError_InvalidIndex();
  // Faces and edges of the face list; an entry that runs past the list's end is an index error.
  OdInt32 faceCount = 0;
  OdInt64 edgeCount = 0;
  // Each entry is a vertex count followed by that many indices. The list 4, 0, 1, 2, 3 gives n =
  // 4, ends exactly at 5 and adds 4 edges; cut to 4, 0, 1 it would need 5 places of 3 and throws.
  // The sign of the count is ignored for the walk, and the 64-bit arithmetic keeps a huge count
  // from wrapping past the check. This runs before the flush, so a bad list writes nothing.
  for (OdInt64 i = 0; i < faceListSize;) {
    const OdInt64 n = std::llabs(static_cast<long long>(faceList[i]));
    if (i + 1 + n > faceListSize) throw OdError_InvalidIndex();
    ++faceCount;
    edgeCount += n;
    i += 1 + n;
  }
  flushTraits();
  const PrimitiveData d = measure(static_cast<OdInt32>(edgeCount), faceCount, vertexCount, edges, faces, vertexData);
  beginRecord(static_cast<OdInt32>(16 + 24 * vertexCount + 4 * faceListSize + d.bytes), kShell);
  m_filer.writeInt32(vertexCount);
  writeMappedPoints(vertexCount, vertices);
  m_filer.writeInt32(faceListSize);
  // The list is written unchanged, signs included; the walk above used the magnitudes just for
  // counting.
  for (OdInt32 i = 0; i < faceListSize; ++i) m_filer.writeInt32(faceList[i]);
  writePrimitiveData(
      this, m_filer, d, static_cast<OdInt32>(edgeCount), faceCount, vertexCount, edges, faces, vertexData,
      [this](OdDbIdStub* id, bool layer) {
        if (!m_database) return OdInt32(-1);
        return symbolTableIndex(layer ? m_database->idOfLayerTable() : m_database->idOfLinetypeTable(), id);
      },
      [this](const OdGeVector3d& v) { return mapVector(v); });
}

void OdGrDataSaver::drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                   const OdGeVector3d& direction, double height, double widthFactor,
                                   double obliqueAngle, const OdChar* text) {
  flushTraits();
  const bool wide = m_version >= kFirstWideVersion;
  const OdInt32 length = textLength(text, -1);
  // The size goes into the header before the text is written, so the text is converted once here
  // to learn its byte count and again in writeRecordString. Both conversions must stay the same.
  // The 104 is the header (8), three points or vectors (72) and three doubles (24).
  const OdInt32 bytes = wide ? length * 2 : OdAnsiString(OdString(text ? text : u"", length)).length();
  beginRecord(static_cast<OdInt32>(104 + recordStringSize(bytes)), wide ? kUnicodeText : kText);
  m_filer.writePoint3d(mapPoint(position));
  m_filer.writeVector3d(mapVector(normal));
  m_filer.writeVector3d(mapVector(direction));
  m_filer.writeDouble(mapLength(height));
  m_filer.writeDouble(mapLength(widthFactor));
  m_filer.writeDouble(obliqueAngle);
  writeRecordString(text, length, wide);
}

void OdGrDataSaver::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                   const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                   const OdGiTextStyle* style) {
  flushTraits();
  const bool wide = m_version >= kFirstWideVersion;
  const OdInt32 count = textLength(text, length);
  OdGiTextStyle fallback;
  const OdGiTextStyle& s = style ? *style : fallback;
  // The size is known only at the end: a zero is written and patched.
  const OdUInt64 start = m_filer.position();
  beginRecord(0, wide ? kUnicodeText2 : kText2);
  m_filer.writePoint3d(mapPoint(position));
  m_filer.writeVector3d(mapVector(normal));
  m_filer.writeVector3d(mapVector(direction));
  const OdUInt32 stringBytes = writeRecordString(text, count, wide);
  (void)stringBytes;
  // The length without the closing zeros, which the string itself does not tell: three wide
  // characters give 6 here, although 8 bytes were written.
  const OdInt32 byteLength = wide ? count * 2 : OdAnsiString(OdString(text ? text : u"", count)).length();
  m_filer.writeInt32(byteLength);
  m_filer.writeInt32(raw ? 1 : 0);
  m_filer.writeDouble(s.textHeight());
  m_filer.writeDouble(s.widthFactor());
  m_filer.writeDouble(s.slantAngle());
  m_filer.writeDouble(s.trackingPercent());
  // Each flag takes a whole int32 of 0 or 1, in the order of this list.
  for (OdUInt32 bit : {0x80u, 0x02u, 0x04u, 0x08u, 0x10u}) m_filer.writeInt32((s.flags() & bit) ? 1 : 0);
  auto writeName = [&](const OdString& name) { writeRecordString(name.c_str(), name.getLength(), wide); };
  // Wide records carry the font description as four numbers followed by both the typeface and the
  // font file name. Narrow ones have room for one name, so the branch below must choose between
  // the two. The big font name ends both forms.
  if (wide) {
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitchAndFamily = 0;
    s.trueTypeDescriptor(typeface, bold, italic, charset, pitchAndFamily);
    for (OdInt32 value : {OdInt32(bold ? 1 : 0), OdInt32(italic ? 1 : 0), OdInt32(charset), OdInt32(pitchAndFamily)})
      m_filer.writeInt32(value);
    writeName(s.typeface());
    writeName(s.fontName());
  } else {
    // A style not marked as a shape font that names a TrueType typeface records the typeface.
    const bool trueType = (s.flags() & OdGiTextStyle::kShapeFont) == 0 && !s.typeface().isEmpty();
    writeName(trueType ? s.typeface() : s.fontName());
  }
  writeName(s.bigFontName());
  const OdUInt64 end = m_filer.position();
  // Goes back to fill in the size, which counts from the record's own first byte, and then returns
  // to the end. Without the second seek the next record would overwrite this one.
  m_filer.seekTo(static_cast<OdInt64>(start), OdDbDwgFiler::kSeekFromStart);
  m_filer.writeInt32(static_cast<OdInt32>(end - start));
  m_filer.seekTo(static_cast<OdInt64>(end), OdDbDwgFiler::kSeekFromStart);
}

void OdGrDataSaver::drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  flushTraits();
  beginRecord(56, kXline);
  m_filer.writePoint3d(mapPoint(first));
  m_filer.writePoint3d(mapPoint(second));
}

void OdGrDataSaver::drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) {
  flushTraits();
  beginRecord(56, kRay);
  m_filer.writePoint3d(mapPoint(origin));
  m_filer.writePoint3d(mapPoint(through));
}

// Draws a nested object into the same stream, so its primitives follow in line with no record
// marking the nesting. The object starts with its own traits and the caller's are put back
// afterwards, also when drawing throws.
void OdGrDataSaver::drawNestedDrawable(const OdGiDrawable* drawable) {
  if (!drawable) return;
  // Nesting is bounded: a block that contains itself must not recurse without end.
  if (m_nesting >= 64) return;
  const OdGrDataTraits saved = m_traits->current;
  ++m_nesting;
  try {
    drawable->setDrawTraits(m_traits);
    drawable->produceWorldGeometry(m_draw);
  } catch (...) {
    --m_nesting;
    m_traits->current = saved;
    throw;
  }
  --m_nesting;
  // Only the current traits go back. m_lastWritten still describes what the stream holds, so if
  // the nested object drew in colour 1 and the outer colour is 256, the next primitive first
  // writes a record returning to 256.
  m_traits->current = saved;
}

void OdGrDataSaver::stackMatrix(const OdGeMatrix3d& xform) {
  beginRecord(136, kPushModelXform);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_filer.writeDouble(xform(r, c));
}

void OdGrDataSaver::stackMatrixFromNormal(const OdGeVector3d& normal) {
  beginRecord(32, kPushModelXformByNormal);
  m_filer.writeVector3d(normal);
}

void OdGrDataSaver::unstackMatrix() { beginRecord(8, kPopModelXform); }

void OdGrDataSaver::stackClipOutline(const OdGiClipBoundary& b) {
  const OdInt32 n = static_cast<OdInt32>(b.points.size());
  // The 344 fixed bytes are the header (8), normal and origin (48), point count (4), two matrices
  // (256), two clip switches (8), two distances (16) and the boundary switch (4). Each outline
  // point adds 16, so a rectangle of four points takes 408.
  beginRecord(344 + 16 * n, kPushClip);
  m_filer.writeVector3d(b.normal);
  m_filer.writePoint3d(b.origin);
  m_filer.writeInt32(n);
  for (const OdGeFlatPoint& p : b.points) m_filer.writePoint2d(p);
  for (const OdGeMatrix3d* m : {&b.toClipSpace, &b.inverseBlockTransform})
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m_filer.writeDouble((*m)(r, c));
  m_filer.writeInt32(b.frontClipOn ? 1 : 0);
  m_filer.writeInt32(b.backClipOn ? 1 : 0);
  m_filer.writeDouble(b.frontClipDistance);
  m_filer.writeDouble(b.backClipDistance);
  m_filer.writeInt32(b.drawBoundary ? 1 : 0);
}

// The second boundary is not recorded; the result is the same record as for the plain outline.
void OdGrDataSaver::stackClipOutlineWithInverse(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary*) {
  stackClipOutline(boundary);
}

void OdGrDataSaver::unstackClipOutline() { beginRecord(8, kPopClip); }

// Recording an entity.

void OdGrDataSaver::drawEntity(const OdDbEntity* entity) {
  const OdGrDataTraits saved = m_traits->current;
  const OdUInt32 flags = entity->setDrawTraits(m_traits);
  // The traits the entity sets for itself count as known and get no records. The stream holds just
  // the changes made while drawing, so it relies on its reader starting from the entity's own
  // traits.
  m_lastWritten = m_traits->current;
  entity->drawForExplode(m_draw, m_version);
  // The current traits are put back only when the returned flags ask for it by this bit; otherwise
  // the entity's traits stay in force.
  if (flags & 4) m_traits->current = saved;
}

// Chooses between the full drawing and a labelled bounding box. The drawing needs a database whose
// PROXYGRAPHICS is not 0; an entity without a database gets the box. If the extents cannot be had,
// their status is returned and nothing is written.
OdResult OdGrDataSaver::recordEntity(const OdDbEntity* entity) {
  if (!entity) return eInvalidInput;
  if (m_database && m_database->getPROXYGRAPHICS() != 0) {
    drawEntity(entity);
    return eOk;
  }
  OdGeExtents3d box;
  const OdResult status = entity->drawableExtents(box);
  if (status != eOk) return status;
  // The label takes the drawing's first text style.
  OdGiTextStyle style;
  if (m_database) loadTextStyleById(m_database->firstTextStyleId(), style);
  odDbDrawProxyBoundingBox(*this, entity, box, &style);
  return eOk;
}

// Draws through the general geometry interface, so it works for any receiver, not just the
// recorder. The label is the class name, and for a proxy the stored name of the class it stands
// for, placed at the box's lowest corner.
void odDbDrawProxyBoundingBox(OdGiGeometry& geometry, const OdDbEntity* entity, const OdGeExtents3d& box,
                              const OdGiTextStyle* style) {
  OdString name;
  OdSmartPtr<OdDbProxyEntity> proxy = OdSmartPtr<OdDbProxyEntity>::cast(entity);
  if (!proxy.isNull()) {
    proxy->storedClassName(name);
  } else if (const OdRxClass* cls = entity ? entity->classDescriptor() : nullptr) {
    name = cls->className();
  }
  const OdGiTextStyle fallback;
  const OdGePoint3d& lo = box.minPoint();
  const OdGePoint3d& hi = box.maxPoint();
  geometry.drawTextStyled(lo, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), name.c_str(), -1, false,
                          style ? style : &fallback);
  auto rectangle = [&](double z) {
    // The first corner is repeated as the fifth point, because a polyline does not close by
    // itself.
    const OdGePoint3d pts[5] = {{lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}, {lo.x, lo.y, z}};
    geometry.drawPolylinePoints(5, pts, nullptr, -1);
  };
  rectangle(lo.z);
  // A flat box needs one rectangle. A box with height gets a second one at the top and four
  // upright edges, so with its label it makes seven primitives instead of two.
  if (hi.z != lo.z) {
    rectangle(hi.z);
    // The corners serve for x and y alone; their z of 0 is replaced by the box's lowest and
    // highest z in each edge.
    for (const OdGePoint3d& corner : {OdGePoint3d(lo.x, lo.y, 0), OdGePoint3d(hi.x, lo.y, 0),
                                      OdGePoint3d(hi.x, hi.y, 0), OdGePoint3d(lo.x, hi.y, 0)}) {
      const OdGePoint3d edge[2] = {{corner.x, corner.y, lo.z}, {corner.x, corner.y, hi.z}};
      geometry.drawPolylinePoints(2, edge, nullptr, -1);
    }
  }
}

namespace {

// The stream the recorder fills: the total size and the record count over the first eight bytes.
void recordStream(OdGrDataSaver& saver, const OdDbEntity* entity, OdArray<OdUInt8>& bytes, OdInt32 version,
                  const std::function<void()>& draw) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  OdDbDatabase* database = entity ? entity->residentDatabase() : nullptr;
  saver.attachOutput(stream.heldObject(), database, version);
  // Holds the place of the header, whose two values are known only after drawing.
  stream->writeBytes("\0\0\0\0\0\0\0\0", 8);
  draw();
  const OdUInt64 size = stream->currentPosition();
  // Checked before the cast below, since the total is stored as an int32.
  if (size > 0x7FFFFFFF) throw OdError(eInvalidInput);
  stream->rewind();
  // The total includes these 8 bytes. A drawing of one circle with no trait changes gives 8 + 64 =
  // 72 and a count of 1.
  const OdInt32 header[2] = {static_cast<OdInt32>(size), saver.recordCount()};
  stream->writeBytes(header, sizeof(header));
  bytes.resize(static_cast<OdUInt32>(size));
  stream->rewind();
  stream->readBytes(bytes.asArrayPtr(), static_cast<OdUInt32>(size));
}

}  // namespace

// The status of recordEntity is not passed on. For a null entity, or one without extents when the
// box is wanted, the result is the 8-byte header alone, so a caller can tell by the size that
// there are no graphics.
void odDbBuildProxyGraphics(const OdDbEntity* entity, OdArray<OdUInt8>& bytes, OdInt32 version) {
  OdGrDataSaverR14 r14;
  OdStaticRxObject<OdGrDataSaver> plain;
  OdGrDataSaver& saver = version < kFirstPolylineNormalVersion ? static_cast<OdGrDataSaver&>(r14) : plain;
  recordStream(saver, entity, bytes, version, [&] { saver.recordEntity(entity); });
}

// Calls drawEntity directly, so the real graphics are recorded whatever PROXYGRAPHICS says and no
// bounding box takes their place. That call uses the entity unchecked, which is why null throws
// here, while odDbBuildProxyGraphics accepts it.
void odDbBuildTransformedGraphics(const OdDbEntity* entity, const OdGeMatrix3d& xform, OdArray<OdUInt8>& bytes,
                                  OdInt32 version) {
  if (!entity) throw OdError(eInvalidInput);
  // Both recorders are given the transform, and the version picks the one that is used. They live
  // on the stack, so the saver must not be referred to after the call.
  OdGrDataSaverR14 r14(xform);
  OdGrDataTransformer transformer(xform);
  OdGrDataSaver& saver = version < kFirstPolylineNormalVersion ? static_cast<OdGrDataSaver&>(r14) : transformer;
  recordStream(saver, entity, bytes, version, [&] { saver.drawEntity(entity); });
}
