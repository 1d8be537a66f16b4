// Texture data, the texture manager and texture entries.

#include <cmath>
#include <vector>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdGiRasterImageLoader.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gi/render/OdGiMaterialTextureEntry.h"
#include "gi/render/OdGiProceduralGenerator.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Wraps the implementation in OdRxObjectImpl, and is the constructor function handed to the class
// definitions below.
template <class Impl, class Interface>
OdRxObjectPtr constructTextureObject() {
  return OdRxObjectPtr(OdRxObjectImpl<Impl, Interface>::createObject());
}

// ---------------------------------------------------------------------------------------------
// Manager

OdGiImageFileTexturePtr fileTexture(const OdString& fileName) {
  // File names are cached as image-file textures, so a lookup by name and one by an equal texture
  // reach the same pair. This needs the texture class to be registered.
  if (!OdGiImageFileTexture::desc()) throw OdError(eNotInitializedYet);
  OdGiImageFileTexturePtr t(OdGiImageFileTexture::desc()->createInstance());
  t->assignFileName(fileName);
  return t;
}

// Answers false for a null texture and while the image-file class is not registered, so callers
// need no check of their own.
bool isFileTexture(const OdGiMaterialTexture* t) {
  return t && OdGiImageFileTexture::desc() && t->supportsInterface(OdGiImageFileTexture::desc());
}

// Keeps the cache as a plain list searched with isEqualTo, so a lookup costs up to one comparison
// per cached texture. The file-name and map forms pick a texture and end in the texture forms,
// which apply the mode rules.
class OdGiMaterialTextureManagerImpl : public OdGiMaterialTextureManager {
 public:
  void setCacheMode(OdInt32 mode) override { m_mode = mode; }
  OdInt32 cacheMode() const override { return m_mode; }
  void setDataLoader(OdGiTextureDataLoader* loader) override { m_loader = loader; }
  OdGiTextureDataLoaderPtr dataLoader() const override { return m_loader; }

  OdGiMaterialTextureDataPtr findByTexture(const OdGiMaterialTexture* texture) const override {
    if (!texture || mode() == 2 || (mode() == 0 && !isFileTexture(texture))) return OdGiMaterialTextureDataPtr();
    for (const Pair& p : m_cache)
      if (p.key->isEqualTo(texture)) return p.data;
    return OdGiMaterialTextureDataPtr();
  }
  OdGiMaterialTextureDataPtr findByFileName(const OdString& fileName) const override {
    // Tested before the call below, so that no temporary texture is built when nothing is cached.
    if (mode() == 2) return OdGiMaterialTextureDataPtr();
    return findByTexture(fileTexture(fileName).get());
  }
  OdGiMaterialTextureDataPtr findByMap(const OdGiMaterialMapData& map) const override {
    if (map.source != OdGiMaterialMapData::kFile && map.source != OdGiMaterialMapData::kProcedural)
      return OdGiMaterialTextureDataPtr();
    // The map's texture object is the key only in mode 1. In mode 0 a file map is looked up by its
    // file name even when it carries a texture, and a procedural map finds nothing.
    if (map.texture.get() && mode() == 1) return findByTexture(map.texture.get());
    if (map.source == OdGiMaterialMapData::kFile && !map.fileName.isEmpty() && mode() != 2)
      return findByFileName(map.fileName);
    return OdGiMaterialTextureDataPtr();
  }

  OdGiMaterialTextureDataPtr loadByTexture(const OdGiTextureLoadParams& params,
                                           const OdGiMaterialTexture* texture) override {
    // The mode limits only the lookup and the link. In mode 2, for instance, the lookup is null,
    // the loader is still asked, and its data is returned without being kept.
    OdGiMaterialTextureDataPtr found = findByTexture(texture);
    if (found.get()) return found;
    if (m_loader.isNull() || !texture || !m_loader->acceptsTexture(texture)) return OdGiMaterialTextureDataPtr();
    OdGiMaterialTextureDataPtr data = m_loader->loadTextureData(params, texture);
    if (data.get()) linkByTexture(texture, data.get());
    return data;
  }
  OdGiMaterialTextureDataPtr loadByFileName(const OdGiTextureLoadParams& params, const OdString& fileName) override {
    return loadByTexture(params, fileTexture(fileName).get());
  }
  OdGiMaterialTextureDataPtr loadByMap(const OdGiTextureLoadParams& params, const OdGiMaterialMapData& map) override {
    if (map.source != OdGiMaterialMapData::kFile && map.source != OdGiMaterialMapData::kProcedural)
      return OdGiMaterialTextureDataPtr();
    // The texture object takes precedence over the file name here in every mode, unlike in
    // findByMap.
    if (map.texture.get()) return loadByTexture(params, map.texture.get());
    if (map.source == OdGiMaterialMapData::kFile && !map.fileName.isEmpty())
      return loadByFileName(params, map.fileName);
    return OdGiMaterialTextureDataPtr();
  }

  void linkByTexture(const OdGiMaterialTexture* texture, OdGiMaterialTextureData* data) override {
    if (!texture || mode() == 2 || (mode() == 0 && !isFileTexture(texture))) return;
    // An equal texture gets its data replaced instead of a second pair, so the list holds one pair
    // per distinct texture and the first match in a lookup is the only one.
    for (Pair& p : m_cache)
      if (p.key->isEqualTo(texture)) {
        p.data = data;
        return;
      }
    Pair p;
    // The pair holds the texture object itself through a smart pointer, which keeps a temporary
    // from linkByFileName alive as the key.
    p.key = texture;
    p.data = data;
    m_cache.push_back(p);
  }
  void linkByFileName(const OdString& fileName, OdGiMaterialTextureData* data) override {
    if (mode() != 2) linkByTexture(fileTexture(fileName).get(), data);
  }
  void linkByMap(const OdGiMaterialMapData& map, OdGiMaterialTextureData* data) override {
    if (map.source != OdGiMaterialMapData::kFile && map.source != OdGiMaterialMapData::kProcedural) return;
    if (map.texture.get() && mode() == 1)
      linkByTexture(map.texture.get(), data);
    else if (map.source == OdGiMaterialMapData::kFile && !map.fileName.isEmpty() && mode() != 2)
      linkByFileName(map.fileName, data);
  }
  bool isLinked(const OdGiMaterialTextureData* data) const override {
    for (const Pair& p : m_cache)
      if (p.data.get() == data) return true;
    return false;
  }
  void unlink(const OdGiMaterialTextureData* data) override {
    for (std::size_t i = 0; i < m_cache.size(); ++i)
      if (m_cache[i].data.get() == data) {
        m_cache.erase(m_cache.begin() + std::ptrdiff_t(i));
        return;
      }
  }
  void clearCache() override { m_cache.clear(); }

 private:
  struct Pair {
    OdGiMaterialTexturePtr key;
    OdGiMaterialTextureDataPtr data;
  };
  // Maps unknown modes to 0 for all decisions, while cacheMode still returns the number that was
  // set: after setCacheMode(7) it returns 7 and the cache acts as in mode 0.
  OdInt32 mode() const { return m_mode == 1 || m_mode == 2 ? m_mode : 0; }

  OdInt32 m_mode = 0;
  OdGiTextureDataLoaderPtr m_loader;
  std::vector<Pair> m_cache;
};

// ---------------------------------------------------------------------------------------------
// Entry

constexpr OdUInt8 kDither[8][8] = {
    {2, 51, 14, 64, 5, 54, 17, 67},   {76, 27, 89, 39, 79, 30, 92, 42}, {20, 70, 8, 58, 23, 73, 11, 61},
    {95, 45, 82, 33, 98, 48, 86, 36}, {6, 56, 19, 68, 3, 53, 16, 65},   {81, 31, 93, 44, 78, 28, 90, 40},
    {25, 75, 13, 62, 22, 72, 9, 59},  {99, 50, 87, 37, 96, 47, 84, 34},
};

// A texture colour as 0x00RRGGBB; methods without a colour give black first and white second.
OdUInt32 proceduralColor(const OdCmRawColor& c, bool second) {
  switch (c.colorMethod()) {
    // Keeps the low 24 bits; the top byte of the raw value is not part of the colour.
    case OdCmRawColor::kTrueColor: return c.rawValue() & 0xFFFFFFu;
    case OdCmRawColor::kColorIndex:
    case OdCmRawColor::kIndexedKeepsIndex: return OdCmRawColor::rgbOfColorIndex(OdUInt16(c.colorIndex()));
    default: return second ? 0xFFFFFFFFu : 0u;
  }
}

// Holds one data object, which may be shared with the manager's cache and with other entries. The
// loads from a texture or a map only choose a route; the work ends in loadFromFile or
// loadProcedural, which ask the manager first and otherwise fill a fresh data object.
class OdGiMaterialTextureEntryImpl : public OdGiMaterialTextureEntry {
 public:
  OdGiMaterialTextureDataPtr textureDataObject() const override { return m_data; }
  // A data object alone is not enough: after a failed load m_data can be set and still hold no
  // pixels.
  bool isTextureLoaded() const override { return m_data.get() && m_data->hasPixels(); }
  OdInt32 textureWidth() const override { return m_width; }
  void setTextureWidth(OdInt32 w) override { m_width = w; }
  OdInt32 textureHeight() const override { return m_height; }
  void setTextureHeight(OdInt32 h) override { m_height = h; }
  void setTextureSize(OdInt32 w, OdInt32 h) override { m_width = w, m_height = h; }
  double textureScale() const override { return m_scale; }
  void setTextureScale(double s) override { m_scale = s; }
  void setTextureDataObject(OdGiMaterialTextureData* data) override { m_data = data; }

  bool loadOpacityPattern(const OdGiTextureDeviceData& device, const OdRxClass* dataClass, OdGiContext*,
                          double opacity) override {
    // The pattern is always 8 x 8, so the entry's own width, height and scale play no part, and no
    // manager is involved.
    if (!makeData(dataClass)) return false;
    const OdUInt32 level = odGiOpacityPatternLevel(opacity);
    OdUInt32 pixels[64];
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) pixels[r * 8 + c] = level >= kDither[r][c] ? 0xFFFFFFFFu : 0u;
    OdGiTextureImage image;
    // Points at a local array, so a data class must take what it needs from the pixels before
    // setTextureData returns.
    image.pixels = pixels;
    image.width = image.height = 8;
    m_data->setTextureData(device, image);
    return isTextureLoaded();
  }

  bool loadFromFile(const OdGiTextureDeviceData& device, const OdRxClass* dataClass, OdGiContext* context,
                    const OdString& fileName, OdGiMaterialTextureManager* manager) override {
    if (manager) {
      // The manager sees the name as the caller gave it, before an extension can adjust it.
      OdGiMaterialTextureDataPtr found = manager->loadByFileName(params(device, dataClass, context), fileName);
      if (found.get()) {
        m_data = found;
        return true;
      }
    }
    if (!makeData(dataClass)) return false;
    // The smart pointer adopts the reference from queryInterface and so keeps the extension alive
    // for all the calls made through ext. Without a registered class or an attached extension ext
    // is null and the notices are skipped.
    OdRxObjectPtr pe = OdGiMaterialTextureLoadPE::desc()
                           ? OdRxObjectPtr(queryInterface(OdGiMaterialTextureLoadPE::desc()), kOdAdopt)
                           : OdRxObjectPtr();
    auto* ext = static_cast<OdGiMaterialTextureLoadPE*>(pe.get());
    OdRxObject* database = context ? context->drawingDatabase() : nullptr;
    // A copy, because beforeTextureLoad may change the name; the changed name is the one loaded
    // and reported afterwards.
    OdString name = fileName;
    if (ext) ext->beforeTextureLoad(name, database);
    // After beforeTextureLoad returns, exactly one of the two result notices follows. When
    // makeData fails above, the extension hears nothing at all.
    if (!loadImagePixels(device, context, name)) {
      if (ext) ext->textureLoadFailed(name, database);
      return false;
    }
    if (ext) ext->afterTextureLoad(name, database);
    // Linked under the caller's name, not the adjusted one, since the next request will be looked
    // up by the caller's name. Data without pixels is not linked, so a later request tries the
    // load again.
    if (manager && isTextureLoaded()) manager->linkByFileName(fileName, m_data.get());
    return isTextureLoaded();
  }

  bool loadFromTexture(const OdGiTextureDeviceData& device, const OdRxClass* dataClass, OdGiContext* context,
                       const OdGiMaterialTexture* texture, OdGiMaterialTextureManager* manager) override {
    if (!texture) return false;
    // The descriptor is checked first, so an unregistered procedural class just fails this test.
    // The cast below relies on supportsInterface having answered true.
    if (OdGiProceduralTexture::desc() && texture->supportsInterface(OdGiProceduralTexture::desc()))
      return loadProcedural(device, dataClass, context, static_cast<const OdGiProceduralTexture*>(texture), manager);
    if (isFileTexture(texture))
      return loadFromFile(device, dataClass, context, static_cast<const OdGiImageFileTexture*>(texture)->fileName(),
                          manager);
    return false;
  }

  bool loadFromMap(const OdGiTextureDeviceData& device, const OdRxClass* dataClass, OdGiContext* context,
                   const OdGiMaterialMapData& map, OdGiMaterialTextureManager* manager) override {
    if (map.source != OdGiMaterialMapData::kFile && map.source != OdGiMaterialMapData::kProcedural) return false;
    // A texture object wins over the file name: if its load fails, the file name is not tried.
    if (map.texture.get()) return loadFromTexture(device, dataClass, context, map.texture.get(), manager);
    if (map.source == OdGiMaterialMapData::kFile && !map.fileName.isEmpty())
      return loadFromFile(device, dataClass, context, map.fileName, manager);
    return false;
  }

 private:
  // Gathers the arguments for a manager call. The entry is passed as a plain pointer to this
  // object, so it is good only as long as this entry lives.
  OdGiTextureLoadParams params(const OdGiTextureDeviceData& device, const OdRxClass* dataClass, OdGiContext* context) {
    OdGiTextureLoadParams p;
    p.deviceData = device;
    p.dataClass = dataClass;
    p.context = context;
    p.entry = this;
    return p;
  }

  // Makes a new object for each load instead of refilling m_data, because the old one may be
  // shared with the cache or another entry, whose pixels would change too. With a null class or no
  // instance the old data stays; once this succeeds it is gone from the entry, even if the load
  // then fails.
  bool makeData(const OdRxClass* dataClass) {
    if (!dataClass) return false;
    OdRxObjectPtr made = dataClass->createInstance();
    if (made.isNull()) return false;
    m_data = OdGiMaterialTextureDataPtr(made);  // OdError_NotThatKindOfClass for another kind
    return true;
  }

  // Decodes the image, converts it to 32-bit pixels and hands them to m_data, which makeData must
  // have set before. True means the pixels were handed over; whether the data object kept them is
  // for the caller to test with isTextureLoaded.
  bool loadImagePixels(const OdGiTextureDeviceData& device, OdGiContext* context, const OdString& name) {
    OdGiRasterImagePtr image;
    try {
      if (!OdGiRasterImageLoader::desc()) return false;
      OdSmartPtr<OdGiRasterImageLoader> loader(OdGiRasterImageLoader::desc()->createInstance());
      image = loader->loadImage(name, context, 0);
      if (image.isNull()) return false;
      const OdUInt32 w = image->widthInPixels(), h = image->heightInPixels();
      // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
      // The test comes before the conversion and the buffers, so an oversized image costs neither.
      if (w == 0 || h == 0 || OdUInt64(w) * h > kOdGiMaxTexturePixels) return false;
      OdGiRasterImageDescPtr desc = OdGiRasterImageDesc::createObject(w, h, 0, 0.0, 0.0);
      desc->m_bitsPerPixel = 32;
      // Has to agree with the byte assembly in the loop below, which takes the first byte of each
      // pixel as the lowest.
      desc->m_layout = OdGiPixelLayout{16, 8, 8, 8, 0, 8, 24, 8, 32};
      OdGiRasterImagePtr converted =
          convertThroughRasterProcessor(image.get(), true, 50.0, 50.0, 0.0, 0, false, false, false, desc.get(), false);
      // The loops and the texture image use w and h of the source, so a conversion that changes
      // the size is refused.
      if (converted.isNull() || converted->widthInPixels() != w || converted->heightInPixels() != h) return false;
      const OdUInt64 rowBytes = converted->rowByteSize();
      // A row may be longer than its pixels, but a shorter one would make the loop read past its
      // end. The second test bounds the row buffer before it is allocated.
      if (rowBytes < OdUInt64(w) * 4 || rowBytes * h > kOdGiMaxTexturePixels * 8) return false;
      std::vector<OdUInt8> rows(std::size_t(rowBytes * h));
      converted->copyRows(rows.data(), 0, h);
      std::vector<OdUInt32> pixels(std::size_t(OdUInt64(w) * h));
      for (OdUInt32 y = 0; y < h; ++y)
        for (OdUInt32 x = 0; x < w; ++x) {
          // Steps by rowBytes, not by w * 4, to skip padding: with w = 3 and rows of 16 bytes,
          // pixel x = 1, y = 1 starts at byte 16 + 4 = 20.
          const OdUInt8* p = rows.data() + y * rowBytes + OdUInt64(x) * 4;
          pixels[std::size_t(OdUInt64(y) * w + x)] =
              OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) | (OdUInt32(p[3]) << 24);
        }
      OdGiTextureImage t;
      t.pixels = pixels.data();
      t.width = w;
      t.height = h;
      m_data->setTextureData(device, t);
      return true;
    } catch (const OdError&) {
      // An image that does not decode or convert fails this load only.
      return false;
    }
  }

  bool loadProcedural(const OdGiTextureDeviceData& device, const OdRxClass* dataClass, OdGiContext* context,
                      const OdGiProceduralTexture* texture, OdGiMaterialTextureManager* manager) {
    if (manager) {
      // The manager can supply data before the entry's size is looked at, so on a cache hit the
      // size and scale set here have no effect.
      OdGiMaterialTextureDataPtr found = manager->loadByTexture(params(device, dataClass, context), texture);
      if (found.get()) {
        m_data = found;
        return true;
      }
    }
    if (!makeData(dataClass)) return false;
    // The signs are tested before the casts, as a negative size would turn into a huge unsigned
    // one. The default of 256 x 256 gives 65536 pixels; another size must be set before the load.
    if (m_width <= 0 || m_height <= 0 || OdUInt64(m_width) * OdUInt64(m_height) > kOdGiMaxTexturePixels) return false;
    if (!OdGiProceduralGenerator::desc()) throw OdError(eNotInitializedYet);
    OdGiProceduralGeneratorPtr generator(OdGiProceduralGenerator::desc()->createInstance());
    // Starts at zero because the branches below draw only wood and marble; for another kind that
    // the extension declines, they write nothing.
    std::vector<OdUInt32> pixels(std::size_t(OdUInt64(m_width) * OdUInt64(m_height)), 0u);
    OdGiTextureImage image;
    // The generator draws straight into the vector through this pointer, so the vector must not be
    // resized before setTextureData is done.
    image.pixels = pixels.data();
    image.width = OdUInt32(m_width);
    image.height = OdUInt32(m_height);
    // An extension gets the first chance; only when it answers false is the built-in wood or
    // marble drawing used.
    if (!generator->generateWithExtension(texture, image, m_scale)) {
      if (texture->proceduralKind() == OdGiProceduralTexture::kWood) {
        // The kind was tested just above, which is what makes this static cast valid; the marble
        // branch does the same.
        const auto* wood = static_cast<const OdGiWoodTexture*>(texture);
        generator->generateWood(proceduralColor(wood->firstColor().color, false),
                                proceduralColor(wood->secondColor().color, true), wood->firstValue(),
                                wood->secondValue(), wood->thirdValue(), image, m_scale);
      } else if (texture->proceduralKind() == OdGiProceduralTexture::kMarble) {
        const auto* marble = static_cast<const OdGiMarbleTexture*>(texture);
        generator->generateMarble(proceduralColor(marble->firstColor().color, false),
                                  proceduralColor(marble->secondColor().color, true), marble->firstValue(),
                                  marble->secondValue(), image, m_scale);
      }
    }
    m_data->setTextureData(device, image);
    // The manager applies its own mode here: in mode 0 it ignores a procedural texture, and the
    // pixels stay with this entry alone.
    if (isTextureLoaded() && manager) manager->linkByTexture(texture, m_data.get());
    return isTextureLoaded();
  }

  OdGiMaterialTextureDataPtr m_data;
  OdInt32 m_width = 256, m_height = 256;
  double m_scale = 1.0;
};

}  // namespace

// Passes nullptr where the instantiable classes pass a constructor function, since this class has
// pure virtual methods; the extension classes below do the same.
ODRX_DEFINE_MEMBERS(OdGiMaterialTextureData, OdRxObject, OD_T("OdGiMaterialTextureData"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiDefaultMaterialTextureDataImpl, OdGiMaterialTextureData,
                    OD_T("OdGiDefaultMaterialTextureDataImpl"),
                    (constructTextureObject<OdGiDefaultMaterialTextureDataImpl, OdGiDefaultMaterialTextureDataImpl>), 0,
                    0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMaterialTextureLoadPE, OdRxObject, OD_T("OdGiMaterialTextureLoadPE"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMaterialTextureLoaderExt, OdRxObject, OD_T("OdGiMaterialTextureLoaderExt"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMaterialTextureManager, OdRxObject, OD_T("OdGiMaterialTextureManager"),
                    (constructTextureObject<OdGiMaterialTextureManagerImpl, OdGiMaterialTextureManager>), 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMaterialTextureEntry, OdRxObject, OD_T("OdGiMaterialTextureEntry"),
                    (constructTextureObject<OdGiMaterialTextureEntryImpl, OdGiMaterialTextureEntry>), 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

void OdGiDefaultMaterialTextureDataImpl::setTextureData(const OdGiTextureDeviceData&, const OdGiTextureImage& image) {
  // Counted in 64 bits so that a large width and height cannot wrap below the limit.
  const OdUInt64 count = OdUInt64(image.width) * image.height;
  // Thrown before anything is changed, so the former pixels survive a refused image. An image of
  // zero size is accepted even without a pixel pointer and empties the data.
  if (count > kOdGiMaxTexturePixels || (count && !image.pixels)) throw OdError(eInvalidInput);
  m_pixels.resize(OdArray<OdUInt32>::size_type(count));
  // Copies the pixels, so the caller's buffer may go away after the call.
  for (OdUInt64 i = 0; i < count; ++i) m_pixels[OdArray<OdUInt32>::size_type(i)] = image.pixels[i];
  m_width = image.width;
}

void OdGiDefaultMaterialTextureDataImpl::textureData(OdArray<OdUInt32>& pixels, OdUInt32& width,
                                                     OdUInt32& height) const {
  // Whatever the caller's array held is replaced, not added to.
  pixels.clear();
  pixels.append(m_pixels);
  width = m_width;
  // The height is not stored but follows from the count: 12 pixels at width 4 give 3 rows. Width
  // 0, as in a new object, gives 0 instead of a division by zero.
  height = m_width ? OdUInt32(m_pixels.size() / m_width) : 0;
}

OdUInt32 odGiOpacityPatternLevel(double opacity) {
  // Must come first: fmin returns its other argument for a NaN, so without this line a NaN would
  // become 1e6 and end as level 99.
  if (std::isnan(opacity)) return 0;
  // Gives 3 plus the whole percents, the fraction cut off: 0.505 becomes -50.5, truncated to -50,
  // so the level is 53. The inner clamp turns infinities into finite numbers.
  const double level = 3.0 - std::trunc(std::fmax(std::fmin(opacity, 1e6), -1e6) * -100.0);
  // Limited while still a double, because converting a negative or too large double to an unsigned
  // integer is undefined. Opacity 1 gives 103 and is cut to 99; opacity -0.1 gives -7 and becomes
  // 0.
  return level < 0.0 ? 0u : (level > 99.0 ? 99u : OdUInt32(level));
}
