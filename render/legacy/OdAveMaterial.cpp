/*
 * Defines the legacy render materials as runtime classes and turns the granite, marble and wood
 * parameters into flat byte blocks and back. Each registered class is built by makeMaterial, which
 * joins the public object to a record of defaults reached through m_pImpl. writeProceduralBlock
 * sizes a block and fills it through an in-memory filer, and readProceduralBlock takes the same
 * layout apart with the help of readProceduralFields. The blocks hold no tags, so writer and
 * reader must name the same fields in the same order.
 */
#include "render/legacy/OdAveMaterial.h"

#include <cmath>

#include "database/filers/OdFlatFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"

namespace {

// The public object with its implementation record inside.
template <class TPublic, class TImpl>
class AveMaterialObject : public TPublic {
 public:
  // The base leaves m_pImpl null; m_impl already exists when this body runs and dies with the
  // object, so the pointer holds for the object's whole life and owns nothing.
  AveMaterialObject() { this->m_pImpl = &m_impl; }

 private:
  TImpl m_impl;
};

template <class TPublic, class TImpl>
OdRxObjectPtr makeMaterial() {
  return OdRxObjectImpl<AveMaterialObject<TPublic, TImpl>, OdAveMaterial>::createObject();
}

// Reads and writes a parameter block's bytes in place.
class OdAveMaterialFiler : public OdStaticRxObject<OdFlatFiler> {
 public:
  // OdError 5 for an empty block.
  void openBlock(OdBinaryData& bytes) {
    setStream(OdFlatMemStream::createOver(bytes.asArrayPtr(), bytes.size()).get());
  }
};

// Three doubles, 24 bytes. An unset colour goes out with its negative components and so is still
// unset when read back.
void writeColor(OdDbDwgFiler* filer, const OdAveColor& color) {
  filer->writePoint3d(OdGePoint3d(color.rgb[0], color.rgb[1], color.rgb[2]));
}
void readColor(OdDbDwgFiler* filer, OdAveColor& color) {
  const OdGePoint3d p = filer->readPoint3d();
  color.rgb[0] = p.x, color.rgb[1] = p.y, color.rgb[2] = p.z;
}
void setColor(OdAveColor& color, double r, double g, double b) { color.rgb[0] = r, color.rgb[1] = g, color.rgb[2] = b; }

// Sizes the block for the layout and writes it.
template <class Write>
void writeBlock(OdAveParameterBlock& block, const OdChar* name, unsigned size, Write write) {
  block.name = OdString(name);
  // The size has to be final before the filer opens, because the stream lies over the array's own
  // memory and a later resize could move it.
  block.bytes.resize(size);
  OdAveMaterialFiler filer;
  filer.openBlock(block.bytes);
  write(&filer);
}

template <class Read>
void readBlock(const OdAveParameterBlock& block, Read read) {
  // The block is const while openBlock wants an array it may write to, so reading runs on a copy.
  // It is declared before the filer and therefore outlives it.
  OdBinaryData bytes = block.bytes;
  OdAveMaterialFiler filer;
  filer.openBlock(bytes);
  read(&filer);
}

}  // namespace

// The factory argument stands in parentheses because the comma between its template arguments
// would otherwise split it into two macro arguments.
ODRX_DEFINE_MEMBERS(OdAveMaterial, OdRxObject, OD_T("OdAveMaterial"), (makeMaterial<OdAveMaterial, OdAveMaterialImpl>),
                    0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdAveGraniteMaterial, OdAveMaterial, OD_T("OdAveGraniteMaterial"),
                    (makeMaterial<OdAveGraniteMaterial, OdAveGraniteMaterialImpl>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdAveMarbleMaterial, OdAveMaterial, OD_T("OdAveMarbleMaterial"),
                    (makeMaterial<OdAveMarbleMaterial, OdAveMarbleMaterialImpl>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdAveWoodMaterial, OdAveMaterial, OD_T("OdAveWoodMaterial"),
                    (makeMaterial<OdAveWoodMaterial, OdAveWoodMaterialImpl>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdAveGlobalMaterial, OdRxObject, OD_T("OdAveGlobalMaterial"),
                    (makeMaterial<OdAveGlobalMaterial, OdAveMaterialImpl>), 0, 0, 0, OD_T(""), OD_T(""), 0)

OdUInt32 OdAveColor::packed() const {
  OdUInt32 result = 0;
  for (int k = 0; k < 3; ++k) {
    // Adding 0.5 rounds positive values to the nearest step: 0.5 gives 128 and 1.0 gives 255. The
    // mask wraps instead of clamping, so an unset -1.0 becomes -254 and then 2; ask isUnset()
    // before using the packed value.
    const double scaled = rgb[k] * 255.0 + 0.5;
    // Values no integer holds give 0 for their channel.
    const OdUInt32 byte = std::isfinite(scaled) && std::fabs(scaled) < 1e15
                              ? static_cast<OdUInt32>(static_cast<OdInt64>(scaled) & 0xFF)
                              : 0u;
    result |= byte << (8 * k);
  }
  return result;
}

// These defaults leave the block and the filer untouched, so for a plain material the block keeps
// an empty name and no bytes.
void OdAveMaterialImpl::readProceduralBlock(const OdAveParameterBlock&) {}
void OdAveMaterialImpl::readProceduralFields(OdDbDwgFiler*) {}
void OdAveMaterialImpl::writeProceduralBlock(OdAveParameterBlock&) const {}

OdAveMaterialPtr OdAveMaterial::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = desc()->createInstance();
  // A null instance and one of another class both end as a null pointer here; the throw below
  // tells them apart by the descriptor it passes.
  OdAveMaterialPtr material = OdAveMaterialPtr::cast(object);
  if (material.isNull())
    throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(), desc());
  return material;
}

OdAveBitmap* OdAveMaterial::specularMap() {
  // The default flags, 63, lack this bit. The call sets it even if the caller only reads the map,
  // and nothing here clears it again.
  m_pImpl->channelFlags |= 0x100;
  return &m_pImpl->specularMap;
}

OdAveBitmap* OdAveMaterial::bumpMap() {
  m_pImpl->channelFlags |= 0x40;
  return &m_pImpl->bumpMap;
}

// Granite: four colours each with a value, four more values, one value, a triple, then 1 and 0.
OdAveGraniteMaterialImpl::OdAveGraniteMaterialImpl() {
  // OdAveColor starts out as unset (-1), so the pattern colours need real values here.
  setColor(colors[0], 1.0, 1.0, 1.0);
  setColor(colors[1], 0.5, 0.5, 0.5);
  setColor(colors[2], 0.0, 0.0, 0.0);
  setColor(colors[3], 0.7, 0.7, 0.7);
}

void OdAveGraniteMaterialImpl::writeProceduralBlock(OdAveParameterBlock& block) const {
  // 200 bytes: four colours with a value each (4 * 32 = 128), four values (32), one value (8), the
  // triple (24) and two 32-bit integers (8). A new field must change this size too.
  writeBlock(block, OD_T("GRANITE"), 200, [this](OdDbDwgFiler* f) {
    for (int k = 0; k < 4; ++k) writeColor(f, colors[k]), f->writeDouble(valuesA[k]);
    for (double v : valuesB) f->writeDouble(v);
    f->writeDouble(valueC);
    for (double v : trailingTriple) f->writeDouble(v);
    f->writeInt32(1);
    f->writeInt32(0);
  });
}

void OdAveGraniteMaterialImpl::readProceduralFields(OdDbDwgFiler* f) {
  for (int k = 0; k < 4; ++k) readColor(f, colors[k]), valuesA[k] = f->readDouble();
  for (double& v : valuesB) v = f->readDouble();
  valueC = f->readDouble();
  for (double& v : trailingTriple) v = f->readDouble();
  // Takes the first closing integer only, which leaves the filer at byte 196; readProceduralBlock
  // takes the last one.
  f->readInt32();
}

void OdAveGraniteMaterialImpl::readProceduralBlock(const OdAveParameterBlock& block) {
  readBlock(block, [this](OdDbDwgFiler* f) {
    readProceduralFields(f);
    f->readInt32();
  });
}

OdAveMarbleMaterialImpl::OdAveMarbleMaterialImpl() {
  setColor(firstPatternColor, 1.0, 1.0, 1.0);
  setColor(secondPatternColor, 0.0, 0.0, 0.0);
}

void OdAveMarbleMaterialImpl::writeProceduralBlock(OdAveParameterBlock& block) const {
  // 112 bytes: two colours with a value each (64), two integers (8), valueC (8), the triple (24)
  // and two integers (8).
  writeBlock(block, OD_T("MARBLE"), 112, [this](OdDbDwgFiler* f) {
    writeColor(f, firstPatternColor);
    f->writeDouble(firstPatternValue);
    writeColor(f, secondPatternColor);
    f->writeDouble(secondPatternValue);
    f->writeInt32(countValue);
    f->writeInt32(0);
    f->writeDouble(valueC);
    for (double v : trailingTriple) f->writeDouble(v);
    f->writeInt32(1);
    f->writeInt32(0);
  });
}

void OdAveMarbleMaterialImpl::readProceduralFields(OdDbDwgFiler* f) {
  readColor(f, firstPatternColor);
  firstPatternValue = f->readDouble();
  readColor(f, secondPatternColor);
  secondPatternValue = f->readDouble();
  countValue = f->readInt32();
  // The integer written as 0 after countValue; it must be read past or valueC would start four
  // bytes early.
  f->readInt32();
  valueC = f->readDouble();
  for (double& v : trailingTriple) v = f->readDouble();
  f->readInt32();
}

void OdAveMarbleMaterialImpl::readProceduralBlock(const OdAveParameterBlock& block) {
  readBlock(block, [this](OdDbDwgFiler* f) {
    readProceduralFields(f);
    f->readInt32();
  });
}

OdAveWoodMaterialImpl::OdAveWoodMaterialImpl() {
  setColor(firstPatternColor, 0.6, 0.4, 0.3);
  setColor(secondPatternColor, 0.3, 0.2, 0.2);
}

void OdAveWoodMaterialImpl::writeProceduralBlock(OdAveParameterBlock& block) const {
  // 152 bytes: two colours with a value each (64), woodValues (32), three zeros (24), the triple
  // (24) and two integers (8).
  writeBlock(block, OD_T("WOOD"), 152, [this](OdDbDwgFiler* f) {
    writeColor(f, firstPatternColor);
    f->writeDouble(firstPatternValue);
    writeColor(f, secondPatternColor);
    f->writeDouble(secondPatternValue);
    for (double v : woodValues) f->writeDouble(v);
    for (int k = 0; k < 3; ++k) f->writeDouble(0.0);
    for (double v : trailingTriple) f->writeDouble(v);
    f->writeInt32(0);
    f->writeInt32(1);
  });
}

void OdAveWoodMaterialImpl::readProceduralFields(OdDbDwgFiler* f) {
  readColor(f, firstPatternColor);
  firstPatternValue = f->readDouble();
  readColor(f, secondPatternColor);
  secondPatternValue = f->readDouble();
  for (double& v : woodValues) v = f->readDouble();
  // Steps over the three zero doubles so that the triple is read from its own place.
  for (int k = 0; k < 3; ++k) f->readDouble();
  for (double& v : trailingTriple) v = f->readDouble();
  // Both closing integers are read here, unlike granite and marble, so readProceduralBlock has
  // nothing to add.
  f->readInt32();
  f->readInt32();
}

void OdAveWoodMaterialImpl::readProceduralBlock(const OdAveParameterBlock& block) {
  readBlock(block, [this](OdDbDwgFiler* f) { readProceduralFields(f); });
}
