/*
 * Keeps a material's colours, factors and six texture maps, files them in DWG and DXF, hands them
 * to the drawing traits and makes a drawing's default materials. Each map has a live copy for the
 * accessors and the drawing, and a filed copy for the records. Writing rebuilds the filed maps
 * from the live ones and strips textures the target record cannot hold; the downgrade step keeps
 * such textures and other values in xrecords of the extension dictionary. Reading fills the filed
 * maps and copies them to the live ones, and the upgrade step then merges the xrecords back in a
 * fixed order.
 */
#include "render/OdDbMaterial.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "gi/interfaces/OdGiGenericTexture.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "render/OdDbMaterialTextureFiling.h"
#include "runtime/errors/OdError.h"

namespace {

// Used both as the registered class name and as the DXF subclass marker, so a change here affects
// registration, reading and writing at once.
const OdChar* const kMaterialMarker = OD_T("AcDbMaterial");
// A channel number is the index into kChannelCodes, m_filed and m_live alike, so the rows of the
// table have to stay in the order of the channel constants.
constexpr int kChannels = OdDbMaterial::kChannelCount;

// The DXF groups of each channel's map, and its source when new.
struct ChannelCodes {
  // Also names the channel's xrecords in the extension dictionary: BUMP holds its texture
  // container and BUMPTILE its two tilings.
  const OdChar* name;
  // The transform code repeats for sixteen reals and the tiling code can come twice from a memory
  // filer. The source code has two further uses: it separates the channels in the round-trip
  // xrecord and marks a container that holds wood or marble items.
  int blend, source, file, projection, tiling, autoTransform, transform;
  // writeMapDxf can leave out a source equal to this value, so it also defines what an absent
  // source group means to the reader.
  OdInt32 newSource;
};
// clang-format off
constexpr ChannelCodes kChannelCodes[kChannels] = {
    {OD_T("DIFFUSE"),     42,  72, 3,  73,  74,  75, 43, 1},
    {OD_T("SPECULAR"),    46,  77, 4,  78,  79, 170, 47, 1},
    {OD_T("REFLECTION"),  48, 171, 6, 172, 173, 174, 49, 1},
    {OD_T("OPACITY"),    141, 175, 7, 176, 177, 178, 142, 1},
    {OD_T("BUMP"),       143, 179, 8, 270, 271, 272, 144, 1},
    {OD_T("REFRACTION"), 146, 273, 9, 274, 275, 276, 147, 0},
};
// clang-format on

class MaterialImpl : public OdDbObjectImpl {
 public:
  // Both copies need the table's source from the start, because a DXF record may omit the group
  // and the reader then keeps what is set here. Refraction starts at 0, the other five channels at
  // 1.
  MaterialImpl() {
    for (int i = 0; i < kChannels; ++i) {
      m_filed[i].source = kChannelCodes[i].newSource;
      m_live[i].source = kChannelCodes[i].newSource;
    }
  }
  // Only the fallback for a material that no dictionary owns; with such an owner, name() answers
  // with the dictionary key instead.
  OdString m_name;
  OdString m_description;
  OdGiMaterialColor m_ambient, m_diffuse, m_specular;
  // The DXF writer omits a gloss of 0.5 and an opacity or refraction index of 1.0, so these
  // initial values must agree with its comparisons, or an omitted group would load as something
  // else.
  double m_gloss = 0.5;
  double m_opacity = 1.0;
  double m_refractionIndex = 1.0;
  double m_translucence = 0.0;
  double m_selfIllumination = 0.0;
  double m_reflectivity = 0.0;
  OdInt32 m_mode = 0;
  OdInt32 m_channelFlags = 127;
  OdInt32 m_illuminationModel = 0;
  // From here to the final gather value, file records carry nothing: files keep these in the
  // ADVMATERIAL xrecord, while memory filers write them directly.
  double m_colorBleed = 100.0, m_indirectBump = 100.0, m_reflectance = 100.0, m_transmittance = 100.0;
  bool m_twoSided = true;
  OdInt32 m_luminanceMode = 0;
  double m_luminance = 0.0;
  bool m_anonymous = false;
  OdInt32 m_globalIllumination = 3;
  OdInt32 m_finalGather = 3;
  // Decides whether a save writes the ADVMATERIAL xrecord. Setters of the advanced values turn it
  // on, and so does finding that xrecord after a load.
  bool m_advanced = false;
  // Handed to the drawing traits; no record carries them.
  OdGiMaterialMapData m_normalMap;
  OdInt32 m_normalMapMethod = 0;
  double m_normalMapStrength = 1.0;
  // The maps as the records carry them, and as the accessors and the drawing use them.
  OdGiMaterialMapData m_filed[kChannels];
  // Writing never strips this copy, so code that draws or answers a caller has to read it and not
  // m_filed, which may have lost textures to the last save.
  OdGiMaterialMapData m_live[kChannels];

  // Restores in the filed maps whatever an earlier write to an older version took out of them.
  void liveToFiled() {
    for (int i = 0; i < kChannels; ++i) m_filed[i] = m_live[i];
  }
  // Ends a successful record read. The upgrade step later repeats the copy channel by channel,
  // once the xrecords have changed the filed maps.
  void filedToLive() {
    for (int i = 0; i < kChannels; ++i) m_live[i] = m_filed[i];
  }
  // The maps a record files: the live ones, and for a file of the version without the textures
  // its record cannot carry (they travel in containers of the extension dictionary).
  void prepareFiledMaps(const OdDbFiler* filer);

  // Files keep in xrecords of the extension dictionary what their records cannot carry; a load
  // takes it back into the object and removes the xrecords.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // Keeps in those xrecords what a file record of the version cannot carry: per-channel tiling,
  // the advanced values, the procedural textures the record cannot carry, and for versions 17 to
  // 25 with round trips kept the newer values.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void loadRoundTrip(OdDbObject* object);
  void loadAdvancedMaterialData(OdDbObject* object);
  void loadChannelTiling(OdDbObject* object, int channel);
  void loadChannelContainer(OdDbObject* object, int channel);
};

MaterialImpl* materialImplOf(const OdDbMaterial* material) {
  return static_cast<MaterialImpl*>(OdDbObjectImpl::getImpl(material));
}

// Any filer that is not a file filer counts as memory. Its records carry both tilings, generic
// definitions and the advanced values in line, where files need xrecords.
bool isMaterialMemoryFiler(const OdDbFiler* filer) { return filer->kindOfFiler() != OdDbFiler::kFileFiler; }

// Returns the number it was given so that it can stand inside an index expression; anything
// outside 0 to 5 throws.
int checkedChannel(int channel) {
  if (channel < 0 || channel >= kChannels) throw OdError_InvalidIndex();
  return channel;
}

// A colour word from a file: only the methods a colour can have.
OdCmRawColor checkedColorWord(OdUInt32 word) {
  // The top byte is the method: 0xC2808080 gives 0xC2 and passes, while 0x00FF0000 gives 0 and
  // throws. 0xC6 is refused although it lies inside the range.
  const OdUInt8 method = OdUInt8(word >> 24);
  if (method < 0xC0 || method > 0xC8 || method == 0xC6) throw OdError(eInvalidInput);
  return OdCmRawColor(word);
}

// Colours: method, factor and, for method 1 only, the word.

void readColorDwg(OdDbDwgFiler* filer, OdGiMaterialColor& color) {
  // For any method other than 1 the record holds no word and the colour keeps the one it had.
  // Reading a word regardless would shift every later field of the record.
  color.method = filer->readUInt8();
  color.factor = filer->readDouble();
  if (color.method == 1) color.color = checkedColorWord(OdUInt32(filer->readInt32()));
}

// The condition on method 1 has to match readColorDwg. A colour of method 0 files just its method
// and factor, whatever word it holds.
void writeColorDwg(OdDbDwgFiler* filer, const OdGiMaterialColor& color) {
  filer->writeUInt8(color.method);
  filer->writeDouble(color.factor);
  if (color.method == 1) filer->writeInt32(OdInt32(color.color.rawValue()));
}

// Textures come from their registered classes; an unregistered one cannot be read.
OdGiMaterialTexturePtr newRegisteredTexture(OdRxClass* cls) {
  if (!cls) throw OdError(eNotInitializedYet);
  return OdGiMaterialTexturePtr::cast(cls->createInstance().get());
}

OdGiMaterialTexturePtr newWoodTexture() { return newRegisteredTexture(OdGiWoodTexture::desc()); }
OdGiMaterialTexturePtr newMarbleTexture() { return newRegisteredTexture(OdGiMarbleTexture::desc()); }

// Kind 0 is wood and kind 1 marble. Any other number gives a null pointer that callers have to
// test, whereas an unregistered texture class throws.
OdGiMaterialTexturePtr newTextureOfKind(OdInt32 kind) {
  if (kind == 0) return newWoodTexture();
  if (kind == 1) return newMarbleTexture();
  return OdGiMaterialTexturePtr();
}

OdGiGenericTexturePtr newGenericTexture() {
  if (!OdGiGenericTexture::desc()) throw OdError(eNotInitializedYet);
  return OdGiGenericTexturePtr::cast(OdGiGenericTexture::desc()->createInstance().get());
}

// Null input and a texture of another class both give a null result, so callers need a single
// test.
OdGiGenericTexturePtr genericOf(const OdGiMaterialTexture* texture) {
  return texture ? OdGiGenericTexturePtr::cast(texture) : OdGiGenericTexturePtr();
}

// The colours and reals of a wood or marble texture, in the order of their interfaces.
struct TextureValues {
  // One carrier lets wood and marble share the filing code. Wood uses all three reals; marble uses
  // the first two and leaves the third at 0.
  OdGiMaterialColor first, second;
  double values[3] = {0.0, 0.0, 0.0};
};

// Finds the class by casting and reports it as kind 0 or 1. For another class it returns false and
// leaves kind and out as they were. Callers rule out a null texture first.
bool textureValues(const OdGiMaterialTexture* texture, OdInt32& kind, TextureValues& out) {
  if (auto wood = OdSmartPtr<OdGiWoodTexture>::cast(texture); !wood.isNull()) {
    kind = 0;
    out.first = wood->firstColor();
    out.second = wood->secondColor();
    out.values[0] = wood->firstValue();
    out.values[1] = wood->secondValue();
    out.values[2] = wood->thirdValue();
    return true;
  }
  if (auto marble = OdSmartPtr<OdGiMarbleTexture>::cast(texture); !marble.isNull()) {
    kind = 1;
    out.first = marble->firstColor();
    out.second = marble->secondColor();
    out.values[0] = marble->firstValue();
    out.values[1] = marble->secondValue();
    return true;
  }
  return false;
}

// Sets every part of the texture at once, so a caller that changes one part must first fill the
// values with textureValues, or the other parts are overwritten with blanks. A texture of neither
// class stays as it is.
void applyTextureValues(OdGiMaterialTexture* texture, const TextureValues& in) {
  if (auto wood = OdSmartPtr<OdGiWoodTexture>::cast(texture); !wood.isNull()) {
    wood->assignFirstColor(in.first);
    wood->assignSecondColor(in.second);
    wood->assignFirstValue(in.values[0]);
    wood->assignSecondValue(in.values[1]);
    wood->assignThirdValue(in.values[2]);
  } else if (auto marble = OdSmartPtr<OdGiMarbleTexture>::cast(texture); !marble.isNull()) {
    marble->assignFirstColor(in.first);
    marble->assignSecondColor(in.second);
    marble->assignFirstValue(in.values[0]);
    marble->assignSecondValue(in.values[1]);
  }
}

// Sixteen reals, row by row. The DXF groups use the same order, so entry 6 of the run is row 1,
// column 2 in both forms.
void readMapperTransformDwg(OdDbDwgFiler* filer, OdGeMatrix3d& transform) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) transform.entry[row][column] = filer->readDouble();
}

void writeMapperTransformDwg(OdDbDwgFiler* filer, const OdGeMatrix3d& transform) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) filer->writeDouble(transform.entry[row][column]);
}

// File records keep one tiling for both directions.
void readMapperDwg(OdDbDwgFiler* filer, OdGiMapperSettings& mapper) {
  mapper.projection = filer->readUInt8();
  mapper.uTiling = filer->readUInt8();
  // A file record has no byte for the v tiling, so v repeats u at first. When the two differed at
  // the save, loadChannelTiling later puts the real pair back from the TILE xrecord.
  mapper.vTiling = isMaterialMemoryFiler(filer) ? filer->readUInt8() : mapper.uTiling;
  mapper.autoTransform = filer->readUInt8();
  readMapperTransformDwg(filer, mapper.transform);
}

void writeMapperDwg(OdDbDwgFiler* filer, const OdGiMapperSettings& mapper) {
  filer->writeUInt8(OdUInt8(mapper.projection));
  filer->writeUInt8(OdUInt8(mapper.uTiling));
  // Must be written under the same condition as it is read: an extra byte in a file would be taken
  // for autoTransform and shift all that follows.
  if (isMaterialMemoryFiler(filer)) filer->writeUInt8(OdUInt8(mapper.vTiling));
  filer->writeUInt8(OdUInt8(mapper.autoTransform));
  writeMapperTransformDwg(filer, mapper.transform);
}

// The source decides what comes next: a name for a file map, a kind with its values for a
// procedural one, nothing otherwise. The part the source does not call for keeps its earlier
// value.
void readMapDwg(OdDbDwgFiler* filer, OdGiMaterialMapData& map) {
  map.blendFactor = filer->readDouble();
  readMapperDwg(filer, map.mapper);
  map.source = filer->readUInt8();
  if (map.source == OdGiMaterialMapData::kFile) {
    map.fileName = filer->readString();
  } else if (map.source == OdGiMaterialMapData::kProcedural) {
    const OdInt16 kind = filer->readInt16();
    if (kind == OdGiProceduralTexture::kGeneric) {
      // Only memory records carry the definition; files keep it in a container.
      map.texture = nullptr;
      // In a file the map ends with the kind. It stays procedural without a texture until
      // loadChannelContainer supplies one.
      if (!isMaterialMemoryFiler(filer)) return;
      OdGiGenericTexturePtr generic = newGenericTexture();
      OdGiVariantPtr definition = OdGiVariant::createObject();
      readTextureVariantDwg(filer, *definition);
      generic->assignDefinition(definition.get());
      map.texture = generic;
      return;
    }
    map.texture = newTextureOfKind(kind);
    // The writer files kind -1, with nothing after it, for a texture it cannot describe, so no
    // values may be read here.
    if (map.texture.isNull()) return;
    TextureValues values;
    readColorDwg(filer, values.first);
    readColorDwg(filer, values.second);
    // Wood files three reals and marble two; asking for a third after marble would swallow the
    // start of the next field.
    const int count = kind == 0 ? 3 : 2;
    for (int i = 0; i < count; ++i) values.values[i] = filer->readDouble();
    applyTextureValues(map.texture.get(), values);
  }
}

// Mirrors readMapDwg branch by branch. DWG fields have no codes, so any change in order or
// condition has to be made in both.
void writeMapDwg(OdDbDwgFiler* filer, const OdGiMaterialMapData& map) {
  filer->writeDouble(map.blendFactor);
  writeMapperDwg(filer, map.mapper);
  filer->writeUInt8(OdUInt8(map.source));
  if (map.source == OdGiMaterialMapData::kFile) {
    filer->writeString(map.fileName);
  } else if (map.source == OdGiMaterialMapData::kProcedural) {
    OdInt32 kind = -1;
    TextureValues values;
    // The generic class is tested first because textureValues does not recognise it, and the map
    // would otherwise be filed as kind -1.
    if (OdGiGenericTexturePtr generic = genericOf(map.texture.get()); !generic.isNull()) {
      filer->writeInt16(OdGiProceduralTexture::kGeneric);
      if (isMaterialMemoryFiler(filer)) writeTextureVariantDwg(filer, *generic->definition());
      return;
    }
    // A procedural map may have no texture, or one of an unknown class. The -1 keeps the record
    // readable, as the reader stops there.
    if (map.texture.isNull() || !textureValues(map.texture.get(), kind, values)) {
      filer->writeInt16(-1);
      return;
    }
    filer->writeInt16(OdInt16(kind));
    writeColorDwg(filer, values.first);
    writeColorDwg(filer, values.second);
    const int count = kind == 0 ? 3 : 2;
    for (int i = 0; i < count; ++i) filer->writeDouble(values.values[i]);
  }
}

// DXF writing: groups equal to their defaults are left out.

void writeMapDxf(OdDbDxfFiler* filer, const OdGiMaterialMapData& map, int channel) {
  const ChannelCodes& codes = kChannelCodes[channel];
  const OdInt32 version = filer->fileVersion();
  if (map.blendFactor != 1.0) filer->writeDouble(codes.blend, map.blendFactor);
  // From that version on the diffuse source is written even at its default. Elsewhere the default
  // is left out: a bump source of 1 writes no 179, while a refraction source of 1 does write 273,
  // since its default is 0.
  const bool sourceAlways = channel == OdDbMaterial::kDiffuse && version >= OdDb::kDwgVersionAC701a;
  if (sourceAlways || map.source != codes.newSource) filer->writeInt16(codes.source, OdInt16(map.source));
  if (!map.fileName.isEmpty()) filer->writeString(codes.file, map.fileName);
  if (map.mapper.projection != 1) filer->writeInt16(codes.projection, OdInt16(map.mapper.projection));
  if (isMaterialMemoryFiler(filer)) {
    // Memory filers write both tilings or neither, u before v under the same code. With u 1 and v
    // 2 both go out; with both at 1 nothing does.
    if (map.mapper.uTiling != map.mapper.vTiling || map.mapper.uTiling != 1) {
      filer->writeInt16(codes.tiling, OdInt16(map.mapper.uTiling));
      filer->writeInt16(codes.tiling, OdInt16(map.mapper.vTiling));
    }
  } else if (map.mapper.uTiling != 1) {
    filer->writeInt16(codes.tiling, OdInt16(map.mapper.uTiling));
  }
  if (map.mapper.autoTransform != 1) filer->writeInt16(codes.autoTransform, OdInt16(map.mapper.autoTransform));
  // An identity transform is left out. Any other is written with all sixteen entries, since the
  // reader treats a shorter run as identity.
  if (!map.mapper.transform.isEqualTo(OdGeMatrix3d())) {
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column)
        filer->writeDouble(codes.transform, map.mapper.transform.entry[row][column]);
  }
  // Procedural textures: the diffuse one from version 26 in files, every channel's in memory.
  const bool procedural =
      (channel == OdDbMaterial::kDiffuse && version > OdDb::kDwgVersionR2004) || isMaterialMemoryFiler(filer);
  OdInt32 kind = -1;
  TextureValues values;
  if (!procedural || map.texture.isNull()) return;
  OdGiGenericTexturePtr generic = genericOf(map.texture.get());
  if (generic.isNull() && !textureValues(map.texture.get(), kind, values)) return;
  // In memory the 292 opens a block whose first 277 is the channel and whose second is the kind.
  // In a file only the diffuse map gets this far, so a bare 277 there can only be the diffuse
  // kind.
  if (isMaterialMemoryFiler(filer)) {
    filer->writeBool(292, true);
    filer->writeInt16(277, OdInt16(channel));
  }
  if (!generic.isNull()) {
    filer->writeInt16(277, OdGiProceduralTexture::kGeneric);
    writeTextureVariantDxf(filer, *generic->definition());
    return;
  }
  filer->writeInt16(277, OdInt16(kind));
  if (kind == 0) {
    filer->writeInt16(278, values.first.method);
    filer->writeDouble(460, values.first.factor);
    // The word goes out whatever the method is, unlike in writeColorDxf, because the reader takes
    // method, factor and word by position.
    filer->writeInt32(95, OdInt32(values.first.color.rawValue()));
    filer->writeInt16(279, values.second.method);
    filer->writeDouble(461, values.second.factor);
    filer->writeInt32(96, OdInt32(values.second.color.rawValue()));
    filer->writeDouble(462, values.values[0]);
    filer->writeDouble(463, values.values[1]);
    filer->writeDouble(464, values.values[2]);
  } else {
    filer->writeUInt8(280, values.first.method);
    filer->writeDouble(465, values.first.factor);
    filer->writeInt32(97, OdInt32(values.first.color.rawValue()));
    filer->writeUInt8(281, values.second.method);
    filer->writeDouble(466, values.second.factor);
    filer->writeInt32(98, OdInt32(values.second.color.rawValue()));
    // Code 466 has just been used for the second colour's factor and now means the first real. The
    // reader tells them apart by order, since its 281 case consumes the factor and the word, so
    // these lines must not be rearranged.
    filer->writeDouble(466, values.values[0]);
    filer->writeDouble(467, values.values[1]);
  }
}

// Each part is left out at its default, so a colour of method 0 and factor 1.0 writes no group at
// all. The word depends on method 1, as in DWG.
void writeColorDxf(OdDbDxfFiler* filer, const OdGiMaterialColor& color, int methodCode, int factorCode, int wordCode) {
  if (color.method != 0) filer->writeInt16(methodCode, color.method);
  if (color.factor != 1.0) filer->writeDouble(factorCode, color.factor);
  if (color.method == 1) filer->writeInt32(wordCode, OdInt32(color.color.rawValue()));
}

// DXF reading, group by group.

enum class Field { kBlend, kSource, kFile, kProjection, kTiling, kAutoTransform, kTransform };

// Searches the whole table, so 179 gives channel 4 with kSource and 49 gives channel 2 with
// kTransform. On false neither output is set, and the caller may not use them.
bool channelField(int code, int& channel, Field& field) {
  for (int i = 0; i < kChannels; ++i) {
    const ChannelCodes& c = kChannelCodes[i];
    const std::pair<int, Field> fields[] = {{c.blend, Field::kBlend},        {c.source, Field::kSource},
                                            {c.file, Field::kFile},          {c.projection, Field::kProjection},
                                            {c.tiling, Field::kTiling},      {c.autoTransform, Field::kAutoTransform},
                                            {c.transform, Field::kTransform}};
    for (const auto& [fieldCode, kind] : fields) {
      if (fieldCode == code) {
        channel = i;
        field = kind;
        return true;
      }
    }
  }
  return false;
}

// The code is passed along with the field because tiling and transform look ahead for further
// groups under that same code.
void readMapField(OdDbDxfFiler* filer, int code, OdGiMaterialMapData& map, Field field) {
  switch (field) {
    case Field::kBlend: map.blendFactor = filer->readDouble(); break;
    case Field::kSource: map.source = filer->readInt16(); break;
    case Field::kFile: map.fileName = filer->readString(); break;
    case Field::kProjection: map.mapper.projection = filer->readInt16(); break;
    case Field::kAutoTransform: map.mapper.autoTransform = filer->readInt16(); break;
    case Field::kTiling: {
      map.mapper.uTiling = filer->readInt16();
      map.mapper.vTiling = map.mapper.uTiling;
      // A second tiling can only come from a memory filer. If the next group turns out to be
      // something else, it is replayed so that the main loop still sees it.
      if (!isMaterialMemoryFiler(filer) || filer->atDataSectionEnd()) break;
      if (filer->nextGroupCode() == code) {
        map.mapper.vTiling = filer->readInt16();
      } else {
        filer->replayCurrentItem();
      }
      break;
    }
    case Field::kTransform: {
      // Collected apart so that a partial matrix never reaches the map: a run of nine reals leaves
      // the identity. The caller has already stepped onto the first group, so its value is read
      // without asking for a code.
      double entries[16];
      entries[0] = filer->readDouble();
      int read = 1;
      // The other fifteen must follow under the same code; a shorter run means identity.
      while (read < 16 && !filer->atDataSectionEnd()) {
        if (filer->nextGroupCode() != code) {
          filer->replayCurrentItem();
          break;
        }
        entries[read++] = filer->readDouble();
      }
      map.mapper.transform = OdGeMatrix3d();
      if (read == 16)
        for (int i = 0; i < 16; ++i) map.mapper.transform.entry[i / 4][i % 4] = entries[i];
      break;
    }
  }
}

// The next item's value whatever its code; false at the end of the data.
template <class Read>
bool nextMaterialValue(OdDbDxfFiler* filer, Read read) {
  // The code stepped over is not looked at, so this suits only runs with a fixed order. At the end
  // of the data the read is not called and its target keeps its value.
  if (filer->atDataSectionEnd()) return false;
  filer->nextGroupCode();
  read();
  return true;
}

// A 292 block of a memory filer: channel, kind and the values by position.
void readProceduralBlock(OdDbDxfFiler* filer, MaterialImpl* self) {
  OdInt32 channel = -1, kind = -1;
  // The channel comes first and the kind must follow under 277. Any other code there goes back to
  // the main loop and ends the block.
  if (!nextMaterialValue(filer, [&] { channel = filer->readInt16(); })) return;
  if (filer->atDataSectionEnd()) return;
  if (filer->nextGroupCode() != 277) {
    filer->replayCurrentItem();
    return;
  }
  kind = filer->readInt16();
  if (kind == -1) return;
  if (kind == OdGiProceduralTexture::kGeneric) {
    OdGiGenericTexturePtr generic = newGenericTexture();
    OdGiVariantPtr definition = OdGiVariant::createObject();
    // The definition is read before the channel is checked, so the filer stands past the block
    // even when the channel names no map.
    readTextureVariantDxf(filer, *definition);
    generic->assignDefinition(definition.get());
    if (channel >= 0 && channel < kChannels) self->m_filed[channel].texture = generic;
    return;
  }
  OdGiMaterialTexturePtr texture = newTextureOfKind(kind);
  // A kind with no texture leaves that channel's map without one.
  if (texture.isNull()) {
    if (channel >= 0 && channel < kChannels) self->m_filed[channel].texture = nullptr;
    return;
  }
  TextureValues values;
  auto color = [&](OdGiMaterialColor& c) {
    return nextMaterialValue(filer, [&] { c.method = OdUInt8(filer->readInt16()); }) &&
           nextMaterialValue(filer, [&] { c.factor = filer->readDouble(); }) &&
           nextMaterialValue(filer, [&] { c.color = checkedColorWord(OdUInt32(filer->readInt32())); });
  };
  // Each colour stops at its first missing item. Data that ends inside the block therefore returns
  // before the map is touched, and no half-filled texture is stored.
  if (!color(values.first) || !color(values.second)) return;
  const int count = kind == 0 ? 3 : 2;
  for (int i = 0; i < count; ++i)
    if (!nextMaterialValue(filer, [&] { values.values[i] = filer->readDouble(); })) return;
  applyTextureValues(texture.get(), values);
  // A channel outside the six names no map: the block is read and dropped.
  if (channel >= 0 && channel < kChannels) self->m_filed[channel].texture = texture;
}

// Colour and real groups of a record can only change a texture that an earlier 277 has made. With
// no diffuse texture, or one of the other kind, this throws and the read stops.
OdGiMaterialTexture* diffuseTextureOfKind(MaterialImpl* self, OdInt32 kind) {
  OdGiMaterialTexture* texture = self->m_filed[OdDbMaterial::kDiffuse].texture.get();
  OdInt32 held = -1;
  TextureValues ignored;
  if (!texture || !textureValues(texture, held, ignored) || held != kind) throw OdError(eNullObjectPointer);
  return texture;
}

// Reads all values, replaces one colour and applies the whole set, because applyTextureValues
// overwrites every part.
void setDiffuseTextureColor(MaterialImpl* self, OdInt32 kind, bool second, const OdGiMaterialColor& color) {
  OdGiMaterialTexture* texture = diffuseTextureOfKind(self, kind);
  OdInt32 held = -1;
  TextureValues values;
  textureValues(texture, held, values);
  (second ? values.second : values.first) = color;
  applyTextureValues(texture, values);
}

// The index is the distance from the kind's first code: 462 to 464 give 0 to 2 for wood, 466 and
// 467 give 0 and 1 for marble.
void setDiffuseTextureValue(MaterialImpl* self, OdInt32 kind, int index, double value) {
  OdGiMaterialTexture* texture = diffuseTextureOfKind(self, kind);
  OdInt32 held = -1;
  TextureValues values;
  textureValues(texture, held, values);
  values.values[index] = value;
  applyTextureValues(texture, values);
}

OdResult readDxfRecord(OdDbDxfFiler* filer, MaterialImpl* self) {
  // Without the subclass marker nothing is read and the result is still eOk, so the material keeps
  // the values it had.
  if (!filer->isAtSubclassMarker(OdString(kMaterialMarker))) return eOk;
  const bool memory = isMaterialMemoryFiler(filer);
  const bool proceduralColors = filer->fileVersion() >= OdDb::kDwgVersionAC701a;
  while (!filer->atDataSectionEnd()) {
    // A case that ends in continue has dealt with its group. Only the break of the default case
    // reaches the channel table below the switch.
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: self->m_name = filer->readString(); continue;
      case 2: self->m_description = filer->readString(); continue;
      // The factor, method and word of these three colours are independent groups and may come in
      // any order; the ones the writer omitted keep their present values.
      case 40: self->m_ambient.factor = filer->readDouble(); continue;
      case 41: self->m_diffuse.factor = filer->readDouble(); continue;
      case 45: self->m_specular.factor = filer->readDouble(); continue;
      case 70: self->m_ambient.method = OdUInt8(filer->readInt16()); continue;
      case 71: self->m_diffuse.method = OdUInt8(filer->readInt16()); continue;
      case 76: self->m_specular.method = OdUInt8(filer->readInt16()); continue;
      case 90: self->m_ambient.color = checkedColorWord(OdUInt32(filer->readInt32())); continue;
      case 91: self->m_diffuse.color = checkedColorWord(OdUInt32(filer->readInt32())); continue;
      case 92: self->m_specular.color = checkedColorWord(OdUInt32(filer->readInt32())); continue;
      case 44: self->m_gloss = filer->readDouble(); continue;
      case 140: self->m_opacity = filer->readDouble(); continue;
      case 145: self->m_refractionIndex = filer->readDouble(); continue;
      case 148: self->m_translucence = filer->readDouble(); continue;
      case 149: self->m_selfIllumination = filer->readDouble(); continue;
      case 468: self->m_reflectivity = filer->readDouble(); continue;
      case 93: self->m_illuminationModel = filer->readInt32(); continue;
      case 94: self->m_channelFlags = filer->readInt32(); continue;
      case 282: self->m_mode = filer->readUInt8(); continue;
      // The blocks belong to memory filers. In a file the group is passed over.
      case 292:
        if (memory) readProceduralBlock(filer, self);
        continue;
      case 277: {
        // Outside a 292 block a 277 gives the diffuse map a new texture, which the groups after it
        // then fill in. Any number but 0 or 1 leaves the map without a texture.
        const OdInt32 kind = filer->readInt16();
        self->m_filed[OdDbMaterial::kDiffuse].texture = newTextureOfKind(kind);
        continue;
      }
      case 278:
      case 279:
      case 280:
      case 281: {
        if (!proceduralColors) continue;
        OdGiMaterialColor color;
        color.method = OdUInt8(code >= 280 ? filer->readUInt8() : filer->readInt16());
        // Factor and word are taken by position right after the method. For 281 this uses up the
        // 466 that holds the factor, so that the next 466 reaches its own case as the first real.
        nextMaterialValue(filer, [&] { color.factor = filer->readDouble(); });
        nextMaterialValue(filer, [&] { color.color = checkedColorWord(OdUInt32(filer->readInt32())); });
        setDiffuseTextureColor(self, code >= 280 ? 1 : 0, code == 279 || code == 281, color);
        continue;
      }
      case 462:
      case 463:
      case 464: {
        const double value = filer->readDouble();
        setDiffuseTextureValue(self, 0, code - 462, value);
        continue;
      }
      case 466:
      case 467: {
        const double value = filer->readDouble();
        setDiffuseTextureValue(self, 1, code - 466, value);
        continue;
      }
      case 291: {
        if (!memory) continue;
        // The loop has already stepped onto the 291 group, but nextMaterialValue steps before it
        // reads. Replaying the group lets the flag and the ten values behind it go through one
        // helper, in the order writeDxfFields puts them.
        filer->replayCurrentItem();
        nextMaterialValue(filer, [&] { self->m_advanced = filer->readBool(); });
        nextMaterialValue(filer, [&] { self->m_colorBleed = filer->readDouble(); });
        nextMaterialValue(filer, [&] { self->m_indirectBump = filer->readDouble(); });
        nextMaterialValue(filer, [&] { self->m_reflectance = filer->readDouble(); });
        nextMaterialValue(filer, [&] { self->m_transmittance = filer->readDouble(); });
        nextMaterialValue(filer, [&] { self->m_twoSided = filer->readBool(); });
        nextMaterialValue(filer, [&] { self->m_luminanceMode = filer->readInt16(); });
        nextMaterialValue(filer, [&] { self->m_luminance = filer->readDouble(); });
        nextMaterialValue(filer, [&] { self->m_anonymous = filer->readBool(); });
        nextMaterialValue(filer, [&] { self->m_globalIllumination = filer->readInt16(); });
        nextMaterialValue(filer, [&] { self->m_finalGather = filer->readInt16(); });
        continue;
      }
      default: break;
    }
    int channel = 0;
    Field field;
    // A code that belongs to no channel is passed over, which lets a record with unfamiliar groups
    // load. The field is valid only when channelField returned true.
    if (channelField(code, channel, field)) readMapField(filer, code, self->m_filed[channel], field);
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Values files keep apart, taken back after a load.

const OdChar* const kRoundTripXrecord = OD_T("ACAD_XREC_ROUNDTRIP");
const OdChar* const kAdvancedXrecord = OD_T("ADVMATERIAL");

// The entry of the extension dictionary under the name when it is an xrecord.
OdDbXrecordPtr extensionXrecord(OdDbObject* object, const OdString& name) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return OdDbXrecordPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
  if (dictionary.isNull()) return OdDbXrecordPtr();
  // Opened for write because the callers remove and erase the xrecord after taking its values.
  return OdDbXrecordPtr::cast(dictionary->openEntry(name, OdDb::kForWrite).get());
}

// The entry goes from the extension dictionary, the xrecord is erased, and an extension
// dictionary left empty goes as well.
void removeExtensionXrecord(OdDbObject* object, const OdString& name, OdDbXrecord* xrecord) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  OdDbDictionaryPtr dictionary = dictionaryId.isNull()
                                     ? OdDbDictionaryPtr()
                                     : OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForWrite).get());
  // The name is taken out before the erase, so the dictionary does not go on listing an erased
  // object. Without a dictionary the xrecord is still erased.
  if (!dictionary.isNull()) dictionary->removeName(name);
  if (xrecord) xrecord->setErasedState(true);
  object->dropEmptyExtensionDictionary();
}

OdResBufPtr itemsOf(OdDbXrecord* xrecord, OdDbDatabase* database) {
  OdResBufPtr chain;
  xrecord->itemChain(chain, database);
  return chain;
}

// Tells the two container forms apart: wood or marble items are preceded by a source code, a
// generic definition is not. The code of any channel is accepted.
bool isSourceCode(int code) {
  for (const ChannelCodes& c : kChannelCodes)
    if (c.source == code) return true;
  return false;
}

// A wood or marble texture built item by item: 277 makes it, then every colour or real item of
// its kind changes one part. False for an item of none of these codes. Items before the 277 or of
// the other kind find nothing to change and are passed over.
struct ProceduralBuild {
  OdGiMaterialTexturePtr texture;
  // Stays -1 while there is no texture, so it never matches wood or marble.
  OdInt32 kind = -1;
  // The full set as built so far, applied again after every item.
  TextureValues values;

  // The return value says whether the item belongs to a texture, not whether it changed anything.
  // The round-trip walk depends on this to find where one channel ends.
  bool take(const OdResBuf& item) {
    const int code = item.typeCode();
    if (code == 277) {
      kind = item.int16Value();
      texture = newTextureOfKind(kind);
      if (texture.isNull()) kind = -1;
      values = TextureValues();
      if (!texture.isNull()) {
        OdInt32 held = -1;
        // Starting from the new texture's own values lets parts without an item keep them, since
        // each later item applies the whole set.
        textureValues(texture.get(), held, values);
      }
      return true;
    }
    // Wood: 278 140 95 the first colour, 279 141 96 the second, 142 to 144 the reals; marble:
    // 280 145 97, 281 146 98, 147 and 148.
    const bool wood = code == 278 || code == 279 || code == 95 || code == 96 || (code >= 140 && code <= 144);
    const bool marble = code == 280 || code == 281 || code == 97 || code == 98 || (code >= 145 && code <= 148);
    if (!wood && !marble) return false;
    // An item that comes too early or belongs to the other kind still counts as taken; returning
    // false would end the walk before the rest of the channel was read.
    if (texture.isNull() || kind != (wood ? 0 : 1)) return true;
    switch (code) {
      // Wood stores its methods as 16-bit items and marble as 8-bit ones, matching what
      // appendProceduralItems writes.
      case 278:
      case 280: values.first.method = OdUInt8(wood ? item.int16Value() : item.int8Value()); break;
      case 279:
      case 281: values.second.method = OdUInt8(wood ? item.int16Value() : item.int8Value()); break;
      case 140:
      case 145: values.first.factor = item.doubleValue(); break;
      case 141:
      case 146: values.second.factor = item.doubleValue(); break;
      case 95:
      case 97:
      case 96:
      case 98: {
        // Applies the same test as checkedColorWord but skips the item where that one throws, so a
        // single bad word does not stop the load.
        const OdUInt32 word = OdUInt32(item.int32Value());
        const OdUInt8 method = OdUInt8(word >> 24);
        // A word no colour can have changes nothing.
        if (method < 0xC0 || method > 0xC8 || method == 0xC6) break;
        ((code == 95 || code == 97) ? values.first : values.second).color = OdCmRawColor(word);
        break;
      }
      // Only the reals are left here. Wood counts from 142, so 144 sets values[2]; marble counts
      // from 147, so 148 sets values[1].
      default: values.values[code - (wood ? 142 : 147)] = item.doubleValue(); break;
    }
    applyTextureValues(texture.get(), values);
    return true;
  }
};

}  // namespace

namespace {

// The wood or marble items of a texture after its 277 item, with the codes of the round-trip
// and container forms.
void appendProceduralItems(OdResBufPtr& last, const OdGiMaterialTexture* texture) {
  // The caller's tail pointer is passed by reference and moves to the new last item, so linking
  // can simply go on afterwards. A generic texture adds nothing, and its channel is then known by
  // its source item alone.
  OdInt32 kind = -1;
  TextureValues values;
  if (!textureValues(texture, kind, values)) return;
  auto add = [&](const OdResBufPtr& item) { last = last->linkNext(item.get()); };
  // Has to come first, because ProceduralBuild makes the texture on this item and ignores colours
  // and reals before it.
  add(OdResBuf::newWithInt16(277, OdInt16(kind)));
  if (kind == 0) {
    add(OdResBuf::newWithInt16(278, values.first.method));
    add(OdResBuf::newWithDouble(140, values.first.factor));
    add(OdResBuf::newWithInt32(95, OdInt32(values.first.color.rawValue())));
    add(OdResBuf::newWithInt16(279, values.second.method));
    add(OdResBuf::newWithDouble(141, values.second.factor));
    add(OdResBuf::newWithInt32(96, OdInt32(values.second.color.rawValue())));
    for (int i = 0; i < 3; ++i) add(OdResBuf::newWithDouble(142 + i, values.values[i]));
  } else {
    add(OdResBuf::newWithInt8(280, OdInt8(values.first.method)));
    add(OdResBuf::newWithDouble(145, values.first.factor));
    add(OdResBuf::newWithInt32(97, OdInt32(values.first.color.rawValue())));
    add(OdResBuf::newWithInt8(281, OdInt8(values.second.method)));
    add(OdResBuf::newWithDouble(146, values.second.factor));
    add(OdResBuf::newWithInt32(98, OdInt32(values.second.color.rawValue())));
    for (int i = 0; i < 2; ++i) add(OdResBuf::newWithDouble(147 + i, values.values[i]));
  }
}

// The xrecord under the name is removed when present; a new one with the items is made when
// there are items.
void replaceExtensionXrecord(OdDbObject* object, const OdString& name, const OdResBufPtr& items,
                             OdDbDatabase* database) {
  // The old xrecord goes in every case. Passing no items is thus the way to delete it, and a value
  // that is back at its default cannot return from a stale xrecord on the next load.
  if (OdDbXrecordPtr old = extensionXrecord(object, name); !old.isNull())
    removeExtensionXrecord(object, name, old.get());
  if (items.isNull()) return;
  object->namedXrecordInExtensionDictionary(name)->replaceItems(items.get(), database);
}

}  // namespace

void MaterialImpl::prepareFiledMaps(const OdDbFiler* filer) {
  // Starts afresh each time, since an earlier save to an older version may have stripped the filed
  // maps. Memory records can carry everything and need no more than this.
  liveToFiled();
  if (isMaterialMemoryFiler(filer)) return;
  const int version = filer->fileVersion();
  for (int channel = 0; channel < kChannels; ++channel) {
    OdGiMaterialMapData& map = m_filed[channel];
    if (map.source != OdGiMaterialMapData::kProcedural || map.texture.isNull()) continue;
    // From version 17 on, the record keeps a wood or marble diffuse texture; containers keep the rest.
    if (version < 17 || !genericOf(map.texture.get()).isNull() || channel != OdDbMaterial::kDiffuse) {
      // The source changes along with the texture so that the record files a name and not a
      // procedural kind. At version 27 a marble bump map is stripped and a wood diffuse map stays;
      // at 16 the wood one goes as well. The live maps are not touched.
      map.texture = nullptr;
      map.source = OdGiMaterialMapData::kFile;
    }
  }
  // Records of version 25 and below file only a name for the diffuse map; the round-trip data
  // keep its texture.
  if (version <= 25 && m_filed[OdDbMaterial::kDiffuse].source == OdGiMaterialMapData::kProcedural)
    m_filed[OdDbMaterial::kDiffuse].source = OdGiMaterialMapData::kFile;
}

void MaterialImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (!object) return;
  // Below version 17 none of the xrecords is written or renewed, and only the base step runs.
  if (version >= 17) {
    // The textures a file record cannot carry go into a container of the channel's name.
    for (int channel = 0; channel < kChannels; ++channel) {
      const OdString name(kChannelCodes[channel].name);
      // Done for every channel, even one without a texture now, so that a container from an
      // earlier save cannot bring back a texture that has since been replaced.
      if (OdDbXrecordPtr old = extensionXrecord(object, name); !old.isNull())
        removeExtensionXrecord(object, name, old.get());
      const OdGiMaterialMapData& map = m_live[channel];
      if (map.source != OdGiMaterialMapData::kProcedural || map.texture.isNull()) continue;
      OdGiGenericTexturePtr generic = genericOf(map.texture.get());
      // A wood or marble diffuse map needs no container: records above version 25 carry it, and
      // for 17 to 25 the round-trip xrecord does when round trips are kept.
      if (generic.isNull() && channel == OdDbMaterial::kDiffuse) continue;
      OdDbXrecordPtr container = object->namedXrecordInExtensionDictionary(name);
      if (!generic.isNull()) {
        // The marker goes in first and the definition is then written through a DXF filer over the
        // same xrecord. Loading looks for this marker before it reads the definition.
        container->replaceItems(OdResBuf::newWithString(300, OdString(OD_T("Container"))).get(), m_pDatabase);
        OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(container.get(), m_pDatabase);
        writeTextureVariantDxf(filer.get(), *generic->definition());
        continue;
      }
      OdResBufPtr items = OdResBuf::newWithString(300, OdString(OD_T("Container")));
      // A source code directly behind the marker is how loadChannelContainer knows that wood or
      // marble items follow and not a generic definition.
      OdResBufPtr last = items->linkNext(OdResBuf::newWithInt16(kChannelCodes[channel].source, 2).get());
      appendProceduralItems(last, map.texture.get());
      container->replaceItems(items.get(), m_pDatabase);
    }
    for (int channel = 0; channel < kChannels; ++channel) {
      OdString name(kChannelCodes[channel].name);
      name += OD_T("TILE");
      const OdGiMapperSettings& mapper = m_live[channel].mapper;
      OdResBufPtr items;
      // A file record keeps u alone and its reader copies it to v, so only unequal pairs need
      // saving. A pair of 1 and 2 is kept; with 3 and 3 no xrecord is made and an old one is
      // removed.
      if (mapper.uTiling != mapper.vTiling) {
        items = OdResBuf::newWithInt16(270, OdInt16(mapper.uTiling));
        items->linkNext(OdResBuf::newWithInt16(271, OdInt16(mapper.vTiling)).get());
      }
      replaceExtensionXrecord(object, name, items, m_pDatabase);
    }
    // Stays null for a material without advanced values, and the call below then merely removes an
    // old xrecord.
    OdResBufPtr advanced;
    if (m_advanced) {
      advanced = OdResBuf::newWithDouble(460, m_colorBleed);
      OdResBufPtr last = advanced;
      auto add = [&](const OdResBufPtr& item) { last = last->linkNext(item.get()); };
      add(OdResBuf::newWithDouble(461, m_indirectBump));
      add(OdResBuf::newWithDouble(462, m_reflectance));
      add(OdResBuf::newWithDouble(463, m_transmittance));
      OdResBufPtr twoSided = OdResBuf::createWithTypeCode(290);
      twoSided->setBoolValue(m_twoSided);
      add(twoSided);
      add(OdResBuf::newWithInt16(270, OdInt16(m_luminanceMode)));
      add(OdResBuf::newWithDouble(464, m_luminance));
      OdResBufPtr anonymous = OdResBuf::createWithTypeCode(293);
      anonymous->setBoolValue(m_anonymous);
      add(anonymous);
      add(OdResBuf::newWithInt16(272, OdInt16(m_globalIllumination)));
      add(OdResBuf::newWithInt16(273, OdInt16(m_finalGather)));
    }
    replaceExtensionXrecord(object, OdString(kAdvancedXrecord), advanced, m_pDatabase);
    odDbPutBackAfterSave(object);
  }
  // Records of these versions end before the six values written next, so the xrecord is their only
  // carrier. With round trips off they are not kept.
  if (version >= 17 && version <= 25 && odDbSaveRoundTripOn(object)) {
    OdResBufPtr items = OdResBuf::newWithString(102, OdString(OD_T("MATERIAL")));
    OdResBufPtr last = items;
    auto add = [&](const OdResBufPtr& item) { last = last->linkNext(item.get()); };
    add(OdResBuf::newWithDouble(148, m_translucence));
    add(OdResBuf::newWithDouble(149, m_selfIllumination));
    // Code 149 appears twice, first for self-illumination and then for reflectivity. loadRoundTrip
    // separates them by order alone, although the DXF record gives reflectivity its own code, 468.
    add(OdResBuf::newWithDouble(149, m_reflectivity));
    add(OdResBuf::newWithInt32(93, m_illuminationModel));
    add(OdResBuf::newWithInt32(94, m_channelFlags));
    add(OdResBuf::newWithInt8(282, OdInt8(m_mode)));
    for (int channel = 0; channel < kChannels; ++channel) {
      const OdGiMaterialMapData& map = m_live[channel];
      // The live source is kept because prepareFiledMaps may have put the file source in its place
      // in the record.
      add(OdResBuf::newWithInt16(kChannelCodes[channel].source, OdInt16(map.source)));
      if (map.source == OdGiMaterialMapData::kProcedural && !map.texture.isNull())
        appendProceduralItems(last, map.texture.get());
    }
    object->namedXrecordInExtensionDictionary(OdString(kRoundTripXrecord))->replaceItems(items.get(), m_pDatabase);
  }
  OdDbObjectImpl::downgradeForSave(object, format, version);
}

void MaterialImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  if (!object) return;
  // The order counts. The round-trip and tiling steps change the filed maps, and
  // loadChannelContainer copies those to the live ones before adding its texture. If it ran
  // earlier, the live maps would miss what the other two brought back.
  if (version <= 25) loadRoundTrip(object);
  loadAdvancedMaterialData(object);
  for (int i = 0; i < kChannels; ++i) loadChannelTiling(object, i);
  for (int i = 0; i < kChannels; ++i) loadChannelContainer(object, i);
}

void MaterialImpl::loadRoundTrip(OdDbObject* object) {
  OdDbXrecordPtr xrecord = extensionXrecord(object, OdString(kRoundTripXrecord));
  if (xrecord.isNull()) return;
  // Values count only behind a 102 item reading MATERIAL. Without one nothing is taken and the
  // xrecord stays where it is.
  OdResBufPtr item = itemsOf(xrecord.get(), m_pDatabase);
  while (!item.isNull() && !(item->typeCode() == 102 && item->stringValue() == OdString(OD_T("MATERIAL"))))
    item = item->next();
  if (item.isNull()) return;
  item = item->next();
  // Each value only under its code, in the written order; the first other item ends the walk.
  auto take = [&](int code) { return !item.isNull() && item->typeCode() == code; };
  // A return at this or a later check keeps the values already taken and leaves the xrecord in
  // place, as the removal is the last step.
  if (!take(148)) return;
  m_translucence = item->doubleValue();
  item = item->next();
  if (!take(149)) return;
  m_selfIllumination = item->doubleValue();
  item = item->next();
  if (!take(149)) return;
  m_reflectivity = item->doubleValue();
  item = item->next();
  if (!take(93)) return;
  m_illuminationModel = item->int32Value();
  item = item->next();
  if (!take(94)) return;
  m_channelFlags = item->int32Value();
  item = item->next();
  if (!take(282)) return;
  m_mode = item->int8Value();
  item = item->next();
  for (int channel = 0; channel < kChannels; ++channel) {
    if (!take(kChannelCodes[channel].source)) return;
    OdGiMaterialMapData& map = m_filed[channel];
    // Puts back the real source where the record of an older version had to file the map as a file
    // map.
    map.source = item->int16Value();
    item = item->next();
    if (map.source != OdGiMaterialMapData::kProcedural) continue;
    // The walk ends at the next channel's source item, because 72, 77, 171, 175, 179 and 273 are
    // none of the codes that take accepts. Each channel gets its own build, so nothing carries
    // over.
    ProceduralBuild build;
    while (!item.isNull() && build.take(*item)) item = item->next();
    // No texture among the items leaves the map's own in place. A generic texture comes back later
    // from its container.
    if (!build.texture.isNull()) map.texture = build.texture;
  }
  removeExtensionXrecord(object, OdString(kRoundTripXrecord), xrecord.get());
}

void MaterialImpl::loadAdvancedMaterialData(OdDbObject* object) {
  OdDbXrecordPtr xrecord = extensionXrecord(object, OdString(kAdvancedXrecord));
  if (xrecord.isNull()) {
    object->dropEmptyExtensionDictionary();
    return;
  }
  // Items are matched by code in any order, and a value without an item keeps what it had.
  for (OdResBufPtr item = itemsOf(xrecord.get(), m_pDatabase); !item.isNull(); item = item->next()) {
    switch (item->typeCode()) {
      case 460: m_colorBleed = item->doubleValue(); break;
      case 461: m_indirectBump = item->doubleValue(); break;
      case 462: m_reflectance = item->doubleValue(); break;
      case 463: m_transmittance = item->doubleValue(); break;
      case 464: m_luminance = item->doubleValue(); break;
      case 290: m_twoSided = item->boolValue(); break;
      case 293: m_anonymous = item->boolValue(); break;
      case 270: m_luminanceMode = item->int16Value(); break;
      case 272: m_globalIllumination = item->int16Value(); break;
      case 273: m_finalGather = item->int16Value(); break;
      default: break;
    }
  }
  // The presence of the xrecord is enough, even with no known item in it, so the next save writes
  // the advanced values again.
  m_advanced = true;
  removeExtensionXrecord(object, OdString(kAdvancedXrecord), xrecord.get());
}

void MaterialImpl::loadChannelTiling(OdDbObject* object, int channel) {
  OdString name(kChannelCodes[channel].name);
  name += OD_T("TILE");
  OdDbXrecordPtr xrecord = extensionXrecord(object, name);
  if (xrecord.isNull()) return;
  // The pair goes into the filed map; the live one receives it when loadChannelContainer copies
  // the channel. An item that is absent leaves that direction as the record gave it.
  OdGiMapperSettings& mapper = m_filed[channel].mapper;
  for (OdResBufPtr item = itemsOf(xrecord.get(), m_pDatabase); !item.isNull(); item = item->next()) {
    if (item->typeCode() == 270) mapper.uTiling = item->int16Value();
    if (item->typeCode() == 271) mapper.vTiling = item->int16Value();
  }
  removeExtensionXrecord(object, name, xrecord.get());
}

void MaterialImpl::loadChannelContainer(OdDbObject* object, int channel) {
  // Comes before every return, because a channel without a container needs its live map refreshed
  // too.
  m_live[channel] = m_filed[channel];
  const OdString name(kChannelCodes[channel].name);
  OdDbXrecordPtr xrecord = extensionXrecord(object, name);
  if (xrecord.isNull()) {
    object->dropEmptyExtensionDictionary();
    return;
  }
  OdResBufPtr item = itemsOf(xrecord.get(), m_pDatabase);
  while (!item.isNull() && !(item->typeCode() == 300 && item->stringValue() == OdString(OD_T("Container"))))
    item = item->next();
  // An xrecord of this name without the marker is not a container and is left alone.
  if (item.isNull()) {
    object->dropEmptyExtensionDictionary();
    return;
  }
  item = item->next();
  OdGiMaterialTexturePtr texture;
  if (!item.isNull() && isSourceCode(item->typeCode())) {
    ProceduralBuild build;
    // Unlike the round-trip walk, this one ignores the answer of take and runs to the end, so an
    // unfamiliar item does not cut the texture short.
    for (item = item->next(); !item.isNull(); item = item->next()) build.take(*item);
    texture = build.texture;
  } else {
    // A generic texture: its definition follows the marker.
    OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(xrecord.get(), m_pDatabase);
    // The filer begins again at the top of the xrecord, so the marker already found through the
    // item chain has to be passed a second time.
    while (!filer->atDataSectionEnd())
      if (filer->nextGroupCode() == 300 && filer->readString() == OdString(OD_T("Container"))) break;
    OdGiVariantPtr definition = OdGiVariant::createObject();
    readTextureVariantDxf(filer.get(), *definition);
    OdGiGenericTexturePtr generic = newGenericTexture();
    generic->assignDefinition(definition.get());
    texture = generic;
  }
  // Only the live map gets the texture. The next write copies it to the filed maps through
  // prepareFiledMaps.
  m_live[channel].texture = texture;
  m_live[channel].source = OdGiMaterialMapData::kProcedural;
  removeExtensionXrecord(object, name, xrecord.get());
}

namespace {}  // namespace

// Answers an unknown channel with null, where checkedChannel would throw, so callers can probe a
// number.
const OdChar* materialChannelName(int channel) {
  return channel >= 0 && channel < kChannels ? kChannelCodes[channel].name : nullptr;
}

// Returns 0 for a channel outside the table; no row uses that as a source code.
int materialChannelSourceCode(int channel) {
  return channel >= 0 && channel < kChannels ? kChannelCodes[channel].source : 0;
}

ODDB_DEFINE_MEMBERS(OdDbMaterial, MaterialImpl, OdDbObject, OdDbObject)

void OdDbMaterial::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kMaterialMarker, OdDbObject::desc(), newPairedObject, 23, 14, 0x481,
                                      OD_T("MATERIAL"), OD_T("ObjectDBX Classes"), 128);
}

void OdDbMaterial::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbMaterialPtr OdDbMaterial::newInstance() {
  // Never returns null: an unregistered class throws here, and an instance that is not a material
  // throws below.
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbMaterialPtr material = OdDbMaterialPtr::cast(made.get());
  if (material.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return material;
}

OdResult OdDbMaterial::setName(const OdString& name) {
  requireWritable();
  MaterialImpl* self = materialImplOf(this);
  // Set before the dictionary is asked, so it holds the new name even when the rename is refused
  // with eInvalidKey. A material that no dictionary owns, or that has no entry in it, gets this
  // and eOk.
  self->m_name = name;
  OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(recordedOwnerId().fetchObject(OdDb::kForWrite).get());
  if (owner.isNull()) return eOk;
  const OdString key = owner->nameOf(ownId());
  if (key.isEmpty() || key == name) return eOk;
  return owner->renameEntry(key, name) ? eOk : eInvalidKey;
}

OdString OdDbMaterial::name() const {
  requireReadable();
  OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(recordedOwnerId().fetchObject(OdDb::kForRead).get());
  // The key in the owner wins over m_name, so a rename made through the dictionary shows at once.
  // The writers call name() as well and therefore file the key.
  if (!owner.isNull()) return owner->nameOf(ownId());
  return materialImplOf(this)->m_name;
}

// clang-format off
#define OD_MATERIAL_VALUE_ARG(TYPE, ARG, GETTER, SETTER, MEMBER, ADVANCED) \
  TYPE OdDbMaterial::GETTER() const {                             \
    requireReadable();                                            \
    return materialImplOf(this)->MEMBER;                                  \
  }                                                               \
  void OdDbMaterial::SETTER(ARG value) {                         \
    requireWritable();                                            \
    materialImplOf(this)->MEMBER = value;                                 \
    if (ADVANCED) materialImplOf(this)->m_advanced = true;                \
  }
// clang-format on

#define OD_MATERIAL_VALUE(TYPE, GETTER, SETTER, MEMBER, ADVANCED) \
  OD_MATERIAL_VALUE_ARG(TYPE, TYPE, GETTER, SETTER, MEMBER, ADVANCED)
// Values that only the filers set.
// clang-format off
#define OD_MATERIAL_GETTER(TYPE, GETTER, MEMBER) \
  TYPE OdDbMaterial::GETTER() const {            \
    requireReadable();                           \
    return materialImplOf(this)->MEMBER;                 \
  }
// clang-format on
// clang-format off
OD_MATERIAL_VALUE_ARG(OdString, const OdString&, description, setDescription, m_description, false)
OD_MATERIAL_VALUE_ARG(OdGiMaterialColor, const OdGiMaterialColor&, ambient, setAmbient, m_ambient, false)
OD_MATERIAL_VALUE_ARG(OdGiMaterialColor, const OdGiMaterialColor&, diffuse, setDiffuse, m_diffuse, false)
OD_MATERIAL_VALUE_ARG(OdGiMaterialColor, const OdGiMaterialColor&, specular, setSpecular, m_specular, false)
OD_MATERIAL_VALUE(double, glossFactor, setGlossFactor, m_gloss, false)
OD_MATERIAL_VALUE(double, opacityPercentage, setOpacityPercentage, m_opacity, false)
OD_MATERIAL_VALUE(double, refractionIndex, setRefractionIndex, m_refractionIndex, false)
OD_MATERIAL_VALUE(double, translucence, setTranslucence, m_translucence, false)
OD_MATERIAL_GETTER(double, selfIllumination, m_selfIllumination)
OD_MATERIAL_VALUE(double, reflectivity, setReflectivity, m_reflectivity, false)
OD_MATERIAL_VALUE(OdInt32, mode, setModeValue, m_mode, false)
OD_MATERIAL_VALUE(OdInt32, channelFlags, setChannelFlags, m_channelFlags, false)
OD_MATERIAL_VALUE(OdInt32, illuminationModel, setIlluminationModel, m_illuminationModel, false)
OD_MATERIAL_VALUE(double, colorBleedScale, setColorBleedScale, m_colorBleed, true)
OD_MATERIAL_GETTER(double, indirectBumpScale, m_indirectBump)
OD_MATERIAL_GETTER(double, reflectanceScale, m_reflectance)
OD_MATERIAL_GETTER(double, transmittanceScale, m_transmittance)
OD_MATERIAL_VALUE(bool, isTwoSided, setTwoSided, m_twoSided, true)
OD_MATERIAL_GETTER(OdInt32, luminanceMode, m_luminanceMode)
OD_MATERIAL_VALUE(double, luminance, setLuminance, m_luminance, true)
OD_MATERIAL_VALUE(bool, isAnonymous, setAnonymous, m_anonymous, true)
OD_MATERIAL_GETTER(OdInt32, globalIllumination, m_globalIllumination)
OD_MATERIAL_VALUE(OdInt32, finalGather, setFinalGather, m_finalGather, true)
// clang-format on
#undef OD_MATERIAL_GETTER
#undef OD_MATERIAL_VALUE
#undef OD_MATERIAL_VALUE_ARG

bool OdDbMaterial::hasAdvancedData() const {
  requireReadable();
  return materialImplOf(this)->m_advanced;
}

OdGiMaterialMapData OdDbMaterial::map(int channel) const {
  requireReadable();
  return materialImplOf(this)->m_live[checkedChannel(channel)];
}

void OdDbMaterial::setMap(int channel, const OdGiMaterialMapData& map) {
  // Checked first, so a bad channel throws before the material is asked for write access.
  checkedChannel(channel);
  requireWritable();
  MaterialImpl* self = materialImplOf(this);
  // Both copies are set so that they agree until a write strips the filed one.
  self->m_live[channel] = map;
  self->m_filed[channel] = self->m_live[channel];
}

// ---- the operations by their record names

OdResult OdDbMaterial::assignName(const OdString& name) { return setName(name); }
OdString OdDbMaterial::entryName() const { return name(); }
void OdDbMaterial::assignDescription(const OdString& description) { setDescription(description); }
OdString OdDbMaterial::descriptionText() const { return description(); }
void OdDbMaterial::assignAmbient(const OdGiMaterialColor& color) { setAmbient(color); }
void OdDbMaterial::fetchAmbient(OdGiMaterialColor& color) const { color = ambient(); }

void OdDbMaterial::assignDiffuse(const OdGiMaterialColor& color, const OdGiMaterialMapData& map) {
  setDiffuse(color);
  setMap(kDiffuse, map);
}

void OdDbMaterial::fetchDiffuse(OdGiMaterialColor& color, OdGiMaterialMapData& map) const {
  color = diffuse();
  // The parameter hides the method of the same name, hence the explicit this; the other fetch
  // methods need it for the same reason.
  map = this->map(kDiffuse);
}

void OdDbMaterial::assignSpecular(const OdGiMaterialColor& color, const OdGiMaterialMapData& map, double gloss) {
  setSpecular(color);
  setMap(kSpecular, map);
  // The gloss travels with the specular colour and map in this call, so a caller that wants to
  // change only the colour has to fetch the gloss and map first and pass them back.
  setGlossFactor(gloss);
}

void OdDbMaterial::fetchSpecular(OdGiMaterialColor& color, OdGiMaterialMapData& map, double& gloss) const {
  color = specular();
  map = this->map(kSpecular);
  gloss = glossFactor();
}

void OdDbMaterial::assignReflection(const OdGiMaterialMapData& map) { setMap(kReflection, map); }
void OdDbMaterial::fetchReflection(OdGiMaterialMapData& map) const { map = this->map(kReflection); }

void OdDbMaterial::assignOpacity(double percentage, const OdGiMaterialMapData& map) {
  setMap(kOpacity, map);
  setOpacityPercentage(percentage);
}

void OdDbMaterial::fetchOpacity(double& percentage, OdGiMaterialMapData& map) const {
  percentage = opacityPercentage();
  map = this->map(kOpacity);
}

void OdDbMaterial::assignBump(const OdGiMaterialMapData& map) { setMap(kBump, map); }
void OdDbMaterial::fetchBump(OdGiMaterialMapData& map) const { map = this->map(kBump); }

void OdDbMaterial::assignRefraction(double index, const OdGiMaterialMapData& map) {
  setMap(kRefraction, map);
  setRefractionIndex(index);
}

void OdDbMaterial::fetchRefraction(double& index, OdGiMaterialMapData& map) const {
  index = refractionIndex();
  map = this->map(kRefraction);
}

// clang-format off
#define OD_MATERIAL_NAMED(TYPE, NAME, MEMBER, ADVANCED) \
  TYPE OdDbMaterial::fetch##NAME() const {               \
    requireReadable();                                   \
    return materialImplOf(this)->MEMBER;                         \
  }                                                      \
  void OdDbMaterial::assign##NAME(TYPE value) {          \
    requireWritable();                                   \
    materialImplOf(this)->MEMBER = value;                        \
    if (ADVANCED) materialImplOf(this)->m_advanced = true;       \
  }
// These accessors share their members with the ones above. The last argument marks the advanced
// values: setting one of those turns m_advanced on, without which a save to a file would not keep
// it.
OD_MATERIAL_NAMED(double, Translucence, m_translucence, false)
OD_MATERIAL_NAMED(double, SelfIllumination, m_selfIllumination, false)
OD_MATERIAL_NAMED(double, Reflectivity, m_reflectivity, false)
OD_MATERIAL_NAMED(OdInt32, Mode, m_mode, false)
OD_MATERIAL_NAMED(OdInt32, ChannelFlags, m_channelFlags, false)
OD_MATERIAL_NAMED(OdInt32, IlluminationModel, m_illuminationModel, false)
OD_MATERIAL_NAMED(double, ColorBleedScale, m_colorBleed, true)
OD_MATERIAL_NAMED(double, IndirectBumpScale, m_indirectBump, true)
OD_MATERIAL_NAMED(double, ReflectanceScale, m_reflectance, true)
OD_MATERIAL_NAMED(double, TransmittanceScale, m_transmittance, true)
OD_MATERIAL_NAMED(bool, TwoSided, m_twoSided, true)
OD_MATERIAL_NAMED(OdInt32, LuminanceMode, m_luminanceMode, true)
OD_MATERIAL_NAMED(double, Luminance, m_luminance, true)
OD_MATERIAL_NAMED(double, GlossFactor, m_gloss, false)
OD_MATERIAL_NAMED(bool, Anonymous, m_anonymous, true)
OD_MATERIAL_NAMED(OdInt32, GlobalIllumination, m_globalIllumination, true)
OD_MATERIAL_NAMED(OdInt32, FinalGather, m_finalGather, true)
#undef OD_MATERIAL_NAMED
// clang-format on

void OdDbMaterial::fetchNormalMap(OdGiMaterialMapData& map, OdInt32& method, double& strength) const {
  requireReadable();
  const MaterialImpl* self = materialImplOf(this);
  map = self->m_normalMap;
  method = self->m_normalMapMethod;
  strength = self->m_normalMapStrength;
}

void OdDbMaterial::assignNormalMap(const OdGiMaterialMapData&, OdInt32, double) { requireWritable(); }

OdUInt32 OdDbMaterial::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  requireReadable();
  OdUInt32 flags = OdDbObject::setDrawTraitsImpl(traits);
  // Both bits are set or cleared outright, so the base class's answer for them does not survive. A
  // material outside a database keeps that answer.
  if (OdDbDatabase* db = residentDatabase()) {
    const OdDbObjectId id = ownId();
    if (id == db->idOfByBlockMaterial())
      flags |= 0x8000;
    else
      flags &= ~0x8000u;
    if (id == db->idOfByLayerMaterial())
      flags |= 0x10000;
    else
      flags &= ~0x10000u;
  }
  // The flags are complete at this point, so a caller without traits still gets them.
  if (!traits) return flags;
  OdSmartPtr<OdGiMaterialTraits> material(
      static_cast<OdGiMaterialTraits*>(traits->queryInterface(OdGiMaterialTraits::desc())), kOdAdopt);
  if (material.isNull()) return flags;
  const MaterialImpl* self = materialImplOf(this);
  material->assignAmbientColor(self->m_ambient);
  // The live maps are handed over, here and below, because the filed ones may lack textures after
  // a save to an older version.
  material->assignDiffuse(self->m_diffuse, self->m_live[kDiffuse]);
  material->assignSpecular(self->m_specular, self->m_live[kSpecular], self->m_gloss);
  material->assignReflectionMap(self->m_live[kReflection]);
  material->assignOpacity(self->m_opacity, self->m_live[kOpacity]);
  material->assignBumpMap(self->m_live[kBump]);
  material->assignRefraction(self->m_refractionIndex, self->m_live[kRefraction]);
  material->assignFactorA(self->m_translucence);
  material->assignFactorB(self->m_selfIllumination);
  material->assignFactorC(self->m_reflectivity);
  material->assignModeA(self->m_illuminationModel);
  material->assignModeB(self->m_channelFlags);
  material->assignModeC(self->m_mode);
  material->assignScaleA(self->m_colorBleed);
  material->assignScaleB(self->m_indirectBump);
  material->assignScaleC(self->m_reflectance);
  material->assignScaleD(self->m_transmittance);
  material->assignSwitchA(self->m_twoSided);
  material->assignModeD(self->m_luminanceMode);
  material->assignFactorD(self->m_luminance);
  material->assignNormalMap(self->m_normalMap, self->m_normalMapMethod, self->m_normalMapStrength);
  material->assignModeE(self->m_globalIllumination);
  material->assignModeF(self->m_finalGather);
  return flags;
}

OdResult OdDbMaterial::eraseRequestHook(bool erasing) {
  // The drawing's current material refuses to be erased. The check applies to erasing only, so
  // bringing a material back goes straight to the base class.
  if (erasing) {
    if (OdDbDatabase* database = residentDatabase(); database && ownId() == database->getCMATERIAL())
      return eObjectCanTBeErased;
  }
  return OdDbObject::eraseRequestHook(erasing);
}

OdResult OdDbMaterial::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  MaterialImpl* self = materialImplOf(this);
  // DWG fields carry no codes, so this sequence and its version conditions must match
  // writeDwgFields exactly. The maps go into the filed copies.
  self->m_name = filer->readString();
  self->m_description = filer->readString();
  readColorDwg(filer, self->m_ambient);
  readColorDwg(filer, self->m_diffuse);
  readMapDwg(filer, self->m_filed[kDiffuse]);
  readColorDwg(filer, self->m_specular);
  readMapDwg(filer, self->m_filed[kSpecular]);
  self->m_gloss = filer->readDouble();
  readMapDwg(filer, self->m_filed[kReflection]);
  self->m_opacity = filer->readDouble();
  readMapDwg(filer, self->m_filed[kOpacity]);
  readMapDwg(filer, self->m_filed[kBump]);
  self->m_refractionIndex = filer->readDouble();
  readMapDwg(filer, self->m_filed[kRefraction]);
  // Older records stop before these values, and reading them would run into foreign data. The
  // material then keeps its present ones until loadRoundTrip finds them in the xrecord.
  if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    self->m_translucence = filer->readDouble();
    self->m_selfIllumination = filer->readDouble();
    self->m_reflectivity = filer->readDouble();
    self->m_illuminationModel = filer->readInt32();
    self->m_channelFlags = filer->readInt32();
    self->m_mode = filer->readInt32();
  }
  // Files carry this group in the ADVMATERIAL xrecord, which loadAdvancedMaterialData takes in
  // after the load.
  if (isMaterialMemoryFiler(filer)) {
    self->m_advanced = filer->readBool();
    self->m_colorBleed = filer->readDouble();
    self->m_indirectBump = filer->readDouble();
    self->m_reflectance = filer->readDouble();
    self->m_transmittance = filer->readDouble();
    self->m_twoSided = filer->readBool();
    self->m_luminanceMode = filer->readInt16();
    self->m_luminance = filer->readDouble();
    self->m_anonymous = filer->readBool();
    self->m_globalIllumination = filer->readInt16();
    self->m_finalGather = filer->readInt16();
  }
  // Makes what was read visible to the accessors and the drawing, which never look at the filed
  // maps.
  self->filedToLive();
  return eOk;
}

void OdDbMaterial::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  MaterialImpl* self = materialImplOf(this);
  // Has to run before the first map is written, as it fills the filed maps for this very filer. It
  // changes m_filed even though the method is const; the live maps stay as they are.
  self->prepareFiledMaps(filer);
  filer->writeString(name());
  filer->writeString(self->m_description);
  writeColorDwg(filer, self->m_ambient);
  writeColorDwg(filer, self->m_diffuse);
  writeMapDwg(filer, self->m_filed[kDiffuse]);
  writeColorDwg(filer, self->m_specular);
  writeMapDwg(filer, self->m_filed[kSpecular]);
  filer->writeDouble(self->m_gloss);
  writeMapDwg(filer, self->m_filed[kReflection]);
  filer->writeDouble(self->m_opacity);
  writeMapDwg(filer, self->m_filed[kOpacity]);
  writeMapDwg(filer, self->m_filed[kBump]);
  filer->writeDouble(self->m_refractionIndex);
  writeMapDwg(filer, self->m_filed[kRefraction]);
  // The same condition as in the reader. For versions 17 to 25 these values can go into the
  // round-trip xrecord.
  if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    filer->writeDouble(self->m_translucence);
    filer->writeDouble(self->m_selfIllumination);
    filer->writeDouble(self->m_reflectivity);
    filer->writeInt32(self->m_illuminationModel);
    filer->writeInt32(self->m_channelFlags);
    filer->writeInt32(self->m_mode);
  }
  if (isMaterialMemoryFiler(filer)) {
    filer->writeBool(self->m_advanced);
    filer->writeDouble(self->m_colorBleed);
    filer->writeDouble(self->m_indirectBump);
    filer->writeDouble(self->m_reflectance);
    filer->writeDouble(self->m_transmittance);
    filer->writeBool(self->m_twoSided);
    filer->writeInt16(OdInt16(self->m_luminanceMode));
    filer->writeDouble(self->m_luminance);
    filer->writeBool(self->m_anonymous);
    filer->writeInt16(OdInt16(self->m_globalIllumination));
    filer->writeInt16(OdInt16(self->m_finalGather));
  }
}

OdResult OdDbMaterial::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  MaterialImpl* self = materialImplOf(this);
  const OdResult result = readDxfRecord(filer, self);
  // On an error the live maps keep their earlier contents, although the filed ones may already be
  // partly changed.
  if (result == eOk) self->filedToLive();
  return result;
}

void OdDbMaterial::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  MaterialImpl* self = materialImplOf(this);
  // Needed before any writeMapDxf call, for the same reason as in writeDwgFields: the filed maps
  // may still be cut down for another version.
  self->prepareFiledMaps(filer);
  const bool memory = isMaterialMemoryFiler(filer);
  filer->writeString(100, OdString(kMaterialMarker));
  filer->writeString(1, name());
  if (!self->m_description.isEmpty()) filer->writeString(2, self->m_description);
  writeColorDxf(filer, self->m_ambient, 70, 40, 90);
  writeColorDxf(filer, self->m_diffuse, 71, 41, 91);
  writeMapDxf(filer, self->m_filed[kDiffuse], kDiffuse);
  if (self->m_gloss != 0.5) filer->writeDouble(44, self->m_gloss);
  writeColorDxf(filer, self->m_specular, 76, 45, 92);
  writeMapDxf(filer, self->m_filed[kSpecular], kSpecular);
  writeMapDxf(filer, self->m_filed[kReflection], kReflection);
  if (self->m_opacity != 1.0) filer->writeDouble(140, self->m_opacity);
  writeMapDxf(filer, self->m_filed[kOpacity], kOpacity);
  writeMapDxf(filer, self->m_filed[kBump], kBump);
  if (self->m_refractionIndex != 1.0) filer->writeDouble(145, self->m_refractionIndex);
  writeMapDxf(filer, self->m_filed[kRefraction], kRefraction);
  // Left out for older versions, whose round-trip xrecord can hold these six values instead.
  if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    if (self->m_translucence != 0.0) filer->writeDouble(148, self->m_translucence);
    if (self->m_selfIllumination != 0.0) filer->writeDouble(149, self->m_selfIllumination);
    if (self->m_reflectivity != 0.0) filer->writeDouble(468, self->m_reflectivity);
    if (self->m_illuminationModel != 0) filer->writeInt32(93, self->m_illuminationModel);
    if (self->m_channelFlags != 0) filer->writeInt32(94, self->m_channelFlags);
    if (self->m_mode != 0) filer->writeUInt8(282, OdUInt8(self->m_mode));
  }
  if (!memory) return;
  // The flag has to lead and the order must hold, because the reader takes the ten values after it
  // by position. Read by code, 462 to 464 would be mistaken for the reals of a wood texture.
  filer->writeBool(291, self->m_advanced);
  filer->writeDouble(460, self->m_colorBleed);
  filer->writeDouble(461, self->m_indirectBump);
  filer->writeDouble(462, self->m_reflectance);
  filer->writeDouble(463, self->m_transmittance);
  filer->writeBool(290, self->m_twoSided);
  filer->writeInt16(270, OdInt16(self->m_luminanceMode));
  filer->writeDouble(464, self->m_luminance);
  filer->writeBool(293, self->m_anonymous);
  filer->writeInt16(272, OdInt16(self->m_globalIllumination));
  filer->writeInt16(273, OdInt16(self->m_finalGather));
}

// The default materials.

namespace {

// The order matches the slots in defaultMaterialSlot, so one index picks both the name and the
// place of its id.
const OdChar* const kDefaultNames[3] = {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("Global")};

// Returns the address of the cached id itself, so that the caller can store a new one through it.
// The index runs from 0 to 2.
OdDbObjectId* defaultMaterialSlot(OdDbDatabaseCachedIds* impl, int index) {
  OdDbObjectId* slots[3] = {&impl->byLayerMaterialId(), &impl->byBlockMaterialId(), &impl->globalMaterialId()};
  return slots[index];
}

// An id that points to an erased object counts as missing too, so the callers make a replacement.
bool missing(const OdDbObjectId& id) { return id.isNull() || id.isErasedOrMissing(); }

OdDbDictionaryPtr materialDictionary(OdDbDatabase* database, OdDbDatabaseCachedIds* impl, bool makeNew) {
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
  if (named.isNull()) return OdDbDictionaryPtr();
  const OdString key(OD_T("ACAD_MATERIAL"));
  OdDbObjectId id = named->entryId(key);
  // A usable entry is kept unless a new dictionary is asked for. Putting the new one under the
  // same key takes the place of the old entry.
  if (makeNew || missing(id)) {
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    id = named->putEntry(key, made.get());
  }
  // The cached id is renewed on every call, also when the dictionary was already there.
  impl->materialDictionaryId() = id;
  // Fetching by id serves the found and the newly made dictionary alike, and for write because the
  // callers add entries. An entry of another class throws.
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

}  // namespace

void resetDefaultMaterialColors(OdDbMaterial* material) {
  OdGiMaterialColor diffuse, specular;
  OdGiMaterialMapData diffuseMap, specularMap;
  // The maps and the gloss are fetched only to be handed back, since assignDiffuse and
  // assignSpecular set them together with the colour and would otherwise replace them with blanks.
  material->fetchDiffuse(diffuse, diffuseMap);
  double gloss = 0.0;
  material->fetchSpecular(specular, specularMap, gloss);
  OdGiMaterialColor grey;
  // With method 0 a DWG record files the method and factor but not the word set below.
  grey.method = 0;
  grey.factor = 1.0;
  grey.color = OdCmRawColor(0xC2808080u);
  material->assignDiffuse(grey, diffuseMap);
  material->assignSpecular(grey, specularMap, gloss);
  material->assignAmbient(grey);
}

void ensureDefaultMaterials(OdDbDatabase* database) {
  if (!database) return;
  OdDbDatabaseCachedIds* impl = OdDbDatabaseCachedIds::of(database);
  OdDbDictionaryPtr materials = materialDictionary(database, impl, false);
  if (materials.isNull()) return;
  // A default material that exists is left as it is and only its cached id is renewed. One that is
  // missing is made with the constructor's colours, without the grey that a new drawing's
  // materials get.
  for (int i = 0; i < 3; ++i) {
    const OdString name(kDefaultNames[i]);
    OdDbObjectId id = materials->entryId(name);
    if (missing(id)) {
      OdDbMaterialPtr material = OdDbMaterial::newInstance();
      // The material has no owner yet, so this only sets m_name; the dictionary key comes from
      // putEntry.
      material->setName(name);
      id = materials->putEntry(name, material.get());
    }
    *defaultMaterialSlot(impl, i) = id;
  }
}

void addDefaultMaterialsToNewDrawing(OdDbDatabase* database) {
  // Requires a database; unlike ensureDefaultMaterials, this function does not accept null.
  OdDbDatabaseCachedIds* impl = OdDbDatabaseCachedIds::of(database);
  // A new dictionary, replacing whatever the entry held.
  OdDbDictionaryPtr materials = materialDictionary(database, impl, true);
  if (materials.isNull()) return;
  for (int i = 0; i < 3; ++i) {
    const OdString name(kDefaultNames[i]);
    OdDbMaterialPtr material = OdDbMaterial::newInstance();
    material->setName(name);
    // Works on the material before it enters the dictionary, so the entry is complete from the
    // start.
    resetDefaultMaterialColors(material.get());
    *defaultMaterialSlot(impl, i) = materials->putEntry(name, material.get());
  }
  // Has to follow the loop, which fills the ByLayer slot at index 0. It makes ByLayer the current
  // material of the new drawing.
  OdDbDatabaseHeaderState::of(database)->header().CMATERIAL = impl->byLayerMaterialId();
}
