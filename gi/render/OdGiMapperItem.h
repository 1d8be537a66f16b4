#pragma once
// Mapper items: how a material's textures are laid onto an entity. An entry joins the material's
// mapper with the entity's own and the object's or model's fit, keeping an input transform
// (vertices into mapper space) and an output transform (applied to projected coordinates), and
// computes texture coordinates. An item holds the diffuse channel's entry; a render item adds one
// entry per further textured channel.

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "gi/interfaces/OdGiMaterialTraits.h"
#include "runtime/rx/OdRxClass.h"

class OdGiMapperItemEntry : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMapperItemEntry);

  // Primitive kinds of mapPrimitive.
  enum PrimitiveKind : OdInt32 { kShell = 0, kTriangles = 1, kVertexList = 2 };

  virtual const OdGiMapperSettings& mapperSettings() const = 0;
  virtual void setMaterialMapperWithModel(const OdGiMapperSettings& material, const OdGeMatrix3d& model) = 0;
  virtual void setMaterialMapper(const OdGiMapperSettings& material) = 0;
  virtual void setMappersWithModel(const OdGiMapperSettings& entity, const OdGiMapperSettings& material,
                                   const OdGeMatrix3d& model) = 0;
  // OdError 5 for a transform that is not finite.
  virtual void setMappers(const OdGiMapperSettings& entity, const OdGiMapperSettings& material) = 0;
  virtual const OdGeMatrix3d& objectTransform() const = 0;
  virtual void setObjectTransform(const OdGeMatrix3d& m) = 0;
  virtual const OdGeMatrix3d& vertexTransform() const = 0;
  virtual void setVertexTransform(const OdGeMatrix3d& m) = 0;
  virtual const OdGeMatrix3d& modelFitTransform() const = 0;
  virtual void setModelFitTransform(const OdGeMatrix3d& m) = 0;
  virtual const OdGeMatrix3d& objectFitTransform() const = 0;
  virtual void setObjectFitFromExtents(const OdGeExtents3d& extents) = 0;
  virtual void setObjectFitFromPoints(OdInt32 count, const OdGePoint3d* points) = 0;
  virtual void setObjectFitTransform(const OdGeMatrix3d& m) = 0;
  virtual const OdGeMatrix3d& outputTransform() const = 0;
  virtual void setOutputTransform(const OdGeMatrix3d& m) = 0;
  virtual void recomputeTransforms() = 0;
  // One texture coordinate for every vertex the list reaches. Lists and counts are checked
  // against the vertex count first: OdError 5 for an index or a face size outside them.
  virtual void mapPrimitive(OdInt32 vertexCount, const OdGePoint3d* vertices, OdGeFlatPoint* outputs,
                            OdInt32 listLength, const OdInt32* list, OdInt32 kind, const OdGeVector3d* normal,
                            const OdGeVector3d* faceNormals, const OdGeVector3d* vertexNormals) = 0;
  virtual void mapTriangleWithNormal(const OdGePoint3d* vertices, const OdGeVector3d& normal,
                                     OdGeFlatPoint* outputs) = 0;
  virtual void mapTriangle(const OdGePoint3d* vertices, OdGeFlatPoint* outputs) = 0;
  virtual bool hasEntityMapper() const = 0;
  virtual bool fitsToObject() const = 0;
  virtual bool fitsToModel() const = 0;
  virtual bool dependsOnObject() const = 0;
  virtual bool acceptsObjectExtents() const = 0;
  virtual void setObjectOffsetFromExtents(const OdGeExtents3d& extents) = 0;
  virtual void setObjectOffsetFromPoints(OdInt32 count, const OdGePoint3d* points) = 0;
};

using OdGiMapperItemEntryPtr = OdSmartPtr<OdGiMapperItemEntry>;

class OdGiMapperItem : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMapperItem);

  // Null entity settings or model matrix stand for the forms without them.
  virtual void setMapping(const OdGiMapperSettings* entity, const OdGiMaterialTraitsData& traits,
                          const OdGeMatrix3d* model) = 0;
  virtual OdGiMapperItemEntryPtr diffuseMapperEntry() const = 0;
  virtual void setMappingWithKey(const OdGiMapperSettings* entity, const OdGiMaterialTraitsData& traits,
                                 const OdGeMatrix3d* model, OdInt32 key) = 0;
  virtual void setModelMatrix(const OdGeMatrix3d& m, bool recompute) = 0;
  virtual void setObjectExtents(const OdGeExtents3d& extents, bool recompute) = 0;
  virtual void setObjectPoints(OdInt32 count, const OdGePoint3d* points, bool recompute) = 0;
  virtual void setObjectMatrix(const OdGeMatrix3d& m, bool recompute) = 0;
  virtual void setVertexTransform(const OdGeMatrix3d& m, bool recompute) = 0;
  virtual bool isSameModelMatrix(const OdGeMatrix3d& m) const = 0;
  // Null entity settings compare only keys (and matrices when given).
  virtual bool isSameMapping(const OdGiMapperSettings* entity, OdInt32 key, const OdGeMatrix3d* model,
                             bool compareEntity) const = 0;
  virtual bool hasEntityMapper() const = 0;
  virtual bool fitsToObject() const = 0;
  virtual bool fitsToModel() const = 0;
  virtual bool dependsOnObject() const = 0;
  virtual bool acceptsObjectExtents() const = 0;
  virtual void setObjectOffsetFromExtents(const OdGeExtents3d& extents) = 0;
  virtual void setObjectOffsetFromPoints(OdInt32 count, const OdGePoint3d* points) = 0;
  virtual void setObjectTransform(const OdGeMatrix3d& m, bool onlyWhenAccepted) = 0;
};

using OdGiMapperItemPtr = OdSmartPtr<OdGiMapperItem>;

class OdGiMapperRenderItem : public OdGiMapperItem {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMapperRenderItem);

  // The further channels, in this order.
  enum Channel { kSpecular = 0, kReflection, kOpacity, kBump, kRefraction, kNormalMap, kChannelCount };
  virtual void setChannelMapping(Channel channel, const OdGiMapperSettings* entity,
                                 const OdGiMaterialTraitsData& traits, const OdGeMatrix3d* model) = 0;
  virtual OdGiMapperItemEntryPtr channelMapperEntry(Channel channel) const = 0;

// Each channel's own setter, in the four forms of setMapping, and its entry.
#define OD_GI_MAPPER_CHANNEL_OPERATIONS(Name, name)                                                              \
  void set##Name##Mapping(const OdGiMapperSettings& e, const OdGiMaterialTraitsData& t, const OdGeMatrix3d& m) { \
    setChannelMapping(k##Name, &e, t, &m);                                                                       \
  }                                                                                                              \
  void set##Name##Mapping(const OdGiMapperSettings& e, const OdGiMaterialTraitsData& t) {                        \
    setChannelMapping(k##Name, &e, t, nullptr);                                                                  \
  }                                                                                                              \
  void set##Name##Mapping(const OdGiMaterialTraitsData& t, const OdGeMatrix3d& m) {                              \
    setChannelMapping(k##Name, nullptr, t, &m);                                                                  \
  }                                                                                                              \
  void set##Name##Mapping(const OdGiMaterialTraitsData& t) { setChannelMapping(k##Name, nullptr, t, nullptr); }  \
  OdGiMapperItemEntryPtr name##MapperEntry() const { return channelMapperEntry(k##Name); }
  OD_GI_MAPPER_CHANNEL_OPERATIONS(Specular, specular)
  OD_GI_MAPPER_CHANNEL_OPERATIONS(Reflection, reflection)
  OD_GI_MAPPER_CHANNEL_OPERATIONS(Opacity, opacity)
  OD_GI_MAPPER_CHANNEL_OPERATIONS(Bump, bump)
  OD_GI_MAPPER_CHANNEL_OPERATIONS(Refraction, refraction)
  OD_GI_MAPPER_CHANNEL_OPERATIONS(NormalMap, normalMap)
#undef OD_GI_MAPPER_CHANNEL_OPERATIONS
};

using OdGiMapperRenderItemPtr = OdSmartPtr<OdGiMapperRenderItem>;
