// Texture coordinates of mapper entries on known points: planar, box, cylinder (with the seam
// repair), sphere and the further projections, the joining of entity and material mappers, the
// fitting boxes, and bad lists and matrices refused.
#include <gtest/gtest.h>

#include <cmath>

#include "gi/render/OdGiMapperItem.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_texture_mapping_test {

namespace {

using TextureMappingTest = gitest::GiModuleTest;
constexpr double kPi = 3.14159265358979323846;

// Makes an entry whose material mapper differs from default settings in the projection code alone.
// recomputeTransforms comes after the mapper is set, because the transforms it works out follow
// from those settings.
OdGiMapperItemEntryPtr entryWith(OdInt32 projection) {
  OdGiMapperItemEntryPtr e = OdGiMapperItemEntry::desc()->createInstance();
  OdGiMapperSettings s;
  s.projection = projection;
  e->setMaterialMapper(s);
  e->recomputeTransforms();
  return e;
}

// Maps a single point as a vertex list without indices (list size 0, null list). The normal goes
// in as the first of the three trailing pointers. Every call builds its own entry, so no state
// passes from one mapped point to the next.
OdGeFlatPoint mapOne(OdInt32 projection, const OdGePoint3d& p, const OdGeVector3d& n) {
  OdGiMapperItemEntryPtr e = entryWith(projection);
  OdGeFlatPoint out;
  e->mapPrimitive(1, &p, &out, 0, nullptr, OdGiMapperItemEntry::kVertexList, &n, nullptr, nullptr);
  return out;
}

// The point on the unit cylinder at azimuth a (in turns) and height z.
OdGePoint3d onCylinder(double a, double z) {
  // For a = 0.3 the angle is 0.6 pi - pi = -0.4 pi and the point is about (-0.309, 0.951). Going
  // back, atan2(-0.951, 0.309) + pi = 0.6 pi, which divided by 2 pi is 0.3 again.
  const double angle = a * 2.0 * kPi - kPi;  // inverse of (atan2(-y, -x) + pi) / 2 pi
  return OdGePoint3d(-std::cos(angle), -std::sin(angle), z);
}

// The normal matters as much as the point: p under code 3 with a normal along z takes the planar
// cap mapping, while a normal along x selects the side of the cylinder.
TEST_F(TextureMappingTest, ProjectionsOnKnownPoints) {
  // Three different coordinates make a wrong choice of axes visible: the planar mapping reads x
  // and y as (0.25, 0.5), the box along x reads y and z as (0.5, 0.75).
  const OdGePoint3d p(0.25, 0.5, 0.75);
  const struct {
    const char* name;
    OdInt32 projection;
    OdGePoint3d point;
    OdGeVector3d normal;
    // Expected coordinates. Arc length at (0, 2, 3): the radius is 2 and the angle atan2(-2, 0) +
    // pi = pi / 2, so u = 2 * pi / 2 = pi and v = z = 3. At (-3, 0, 1) the radius is 3 and the
    // angle pi, so u = 3 pi. The radius-scaled sphere gives pi times the (0.5, 0.5) that the plain
    // sphere has at the same point.
    double u, v;
  } cases[] = {
      {"planar", 1, p, {0, 0, 1}, 0.25, 0.5},
      {"box, x axis (ties go to x)", 2, p, {0.5, 0.5, 0.1}, 0.5, 0.75},
      {"box, -x", 2, p, {-1, 0, 0}, 0.5, 0.75},
      {"box, +y", 2, p, {0, 1, 0}, 0.75, 0.75},
      {"box, -z", 2, p, {0, 0, -1}, 0.75, 0.5},
      {"unlisted code maps as the box", 7, p, {0, 0, -1}, 0.75, 0.5},
      {"cylinder side", 3, onCylinder(0.3, 2.0), {1, 0, 0}, 0.3, 2.0},
      {"cylinder cap is planar", 3, p, {0, 0, 1}, 0.25, 0.5},
      {"sphere equator", 4, OdGePoint3d(-1, 0, 0), {0, 0, 1}, 0.5, 0.5},
      {"sphere +z pole", 4, OdGePoint3d(0, 0, 2), {0, 0, 1}, 0.5, 1.0},
      {"sphere -z pole", 4, OdGePoint3d(0, 0, -2), {0, 0, 1}, 0.5, 0.0},
      {"arc length", 52, OdGePoint3d(0, 2, 3), {0, 0, 1}, 2.0 * kPi / 2.0, 3.0},
      {"capped arc length, cap", 53, p, {0, 0, -1}, 0.25, 0.5},
      {"capped arc length, side", 53, OdGePoint3d(-3, 0, 1), {1, 0, 0}, 3.0 * kPi, 1.0},
      {"radius-scaled sphere", 54, OdGePoint3d(-1, 0, 0), {0, 0, 1}, kPi * 0.5, kPi * 0.5},
      {"normal-aligned, face up", 50, p, {0, 0, 1}, 0.25, 0.5},
  };
  for (const auto& c : cases) {
    const OdGeFlatPoint uv = mapOne(c.projection, c.point, c.normal);
    EXPECT_NEAR(uv.x, c.u, 1e-12) << c.name;
    EXPECT_NEAR(uv.y, c.v, 1e-12) << c.name;
  }
  // A face whose normal is +x, aligned: the mapping is a rotation, so lengths in the plane keep.
  const OdGePoint3d a(0, 1, 2), b(0, 4, 6);
  // From a to b is 3 along y and 4 along z, a distance of 5. The check is on the distance and not
  // on u and v, since the rotation may turn the face within its plane.
  const OdGeFlatPoint ua = mapOne(51, a, {1, 0, 0}), ub = mapOne(51, b, {1, 0, 0});
  EXPECT_NEAR(std::hypot(ub.x - ua.x, ub.y - ua.y), 5.0, 1e-12);
}

TEST_F(TextureMappingTest, CylinderSeamRepairAndFaceByFace) {
  OdGiMapperItemEntryPtr e = entryWith(3);
  // Edge positions in turns. From 0.95 to 0.05 the quad crosses the seam, where the raw values lie
  // 0.9 apart, so the right edge is expected one turn further on, at 1.05. The pair 0.6 and 0.2
  // lies 0.4 apart and must stay as it is.
  const struct {
    double left, right;
    double expectLeft, expectRight;
  } cases[] = {{0.95, 0.05, 0.95, 1.05}, {0.6, 0.2, 0.6, 0.2}};
  for (const auto& c : cases) {
    // The corners run bottom left, bottom right, top right, top left. Outputs 0 and 1 therefore
    // carry the left and right u, and output 3 lies at height 1.
    const OdGePoint3d quad[4] = {onCylinder(c.left, 0), onCylinder(c.right, 0), onCylinder(c.right, 1),
                                 onCylinder(c.left, 1)};
    // Each normal is the corner minus the axis point at the same height, so it is horizontal and
    // the corner is mapped on the side, not on a cap.
    const OdGeVector3d normals[4] = {quad[0] - OdGePoint3d(0, 0, 0), quad[1] - OdGePoint3d(0, 0, 0),
                                     quad[2] - OdGePoint3d(0, 0, 1), quad[3] - OdGePoint3d(0, 0, 1)};
    // A shell list puts the vertex count of a face before its indices, hence five entries for one
    // quad.
    const OdInt32 faces[] = {4, 0, 1, 2, 3};
    OdGeFlatPoint out[4];
    // The four vertex normals go in as the last argument, unlike the single normal in mapOne.
    e->mapPrimitive(4, quad, out, 5, faces, OdGiMapperItemEntry::kShell, nullptr, nullptr, normals);
    EXPECT_NEAR(out[0].x, c.expectLeft, 1e-12);
    EXPECT_NEAR(out[1].x, c.expectRight, 1e-12);
    EXPECT_NEAR(out[3].y, 1.0, 1e-12);
  }
  // A flat list of six vertices as triangles writes six outputs.
  const OdGePoint3d six[6] = {onCylinder(0.1, 0), onCylinder(0.2, 0), onCylinder(0.2, 1),
                              onCylinder(0.4, 0), onCylinder(0.5, 0), onCylinder(0.5, 1)};
  OdGeFlatPoint out[6];
  // The filler -7 cannot come out of the mapping, as the six u values lie between 0.1 and 0.5. An
  // output still holding it was never written.
  for (auto& o : out) o = OdGeFlatPoint(-7, -7);
  e->mapPrimitive(6, six, out, 0, nullptr, OdGiMapperItemEntry::kTriangles, nullptr, nullptr, nullptr);
  for (const auto& o : out) EXPECT_NE(o.x, -7.0);
  // Vertex 4 is onCylinder(0.5, 0), the point (-1, 0, 0). A planar cap mapping would give u = -1
  // there, so 0.5 also shows that the side was chosen although no normals were passed.
  EXPECT_NEAR(out[4].x, 0.5, 1e-9);

  // A shell with a hole: the hole's vertices get coordinates too.
  OdGiMapperItemEntryPtr planar = entryWith(1);
  const OdGePoint3d pts[7] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
  // The outer face takes indices 0 to 3. The negative count -3 opens a hole of three vertices, 4
  // to 6, so vertex 6 at (1, 2, 0) must come out with v = 2.
  const OdInt32 list[] = {4, 0, 1, 2, 3, -3, 4, 5, 6};
  OdGeFlatPoint flat[7];
  planar->mapPrimitive(7, pts, flat, 9, list, OdGiMapperItemEntry::kShell, nullptr, nullptr, nullptr);
  EXPECT_EQ(flat[6].y, 2.0);

  // The degenerate triangle still writes three coordinates.
  const OdGePoint3d same[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  // Three equal points span no area and so give no direction for choosing a box side. The outputs
  // start at 9, and since all coordinates of the point are 1, reading 1 shows that the last output
  // was written.
  OdGeFlatPoint tri[3] = {{9, 9}, {9, 9}, {9, 9}};
  entryWith(2)->mapTriangle(same, tri);
  EXPECT_EQ(tri[2].x, 1.0);
}

TEST_F(TextureMappingTest, JoiningMappersAndFitting) {
  OdGiMapperItemEntryPtr e = OdGiMapperItemEntry::desc()->createInstance();
  OdGiMapperSettings entity, material;
  // Zero for the projection and for the automatic transform leaves both to the material: the
  // joined settings show the material's 3 and 2 along with its scaling matrix. The entry still
  // reports an entity mapper.
  entity.projection = 0, entity.autoTransform = 0;
  material.projection = 3, material.autoTransform = 2;
  material.transform = OdGeMatrix3d::makeUniformScaling(2.0);
  e->setMappers(entity, material);
  EXPECT_EQ(e->mapperSettings().projection, 3);
  EXPECT_EQ(e->mapperSettings().autoTransform, 2);
  EXPECT_TRUE(e->mapperSettings().transform.isEqualTo(material.transform));
  EXPECT_TRUE(e->hasEntityMapper());

  // Both automatic: the output transform is the fit.
  material.autoTransform = 0;
  e->setMappers(entity, material);
  // The box measures 4 by 0 by 4. The fit holds sizes on its diagonal, so x gives 5 - 1 = 4, while
  // the zero size on y would make the matrix singular if it were used.
  e->setObjectFitFromExtents(OdGeExtents3d(OdGePoint3d(1, 2, 3), OdGePoint3d(5, 2, 7)));
  e->recomputeTransforms();
  EXPECT_TRUE(e->outputTransform().isEqualTo(e->objectFitTransform()));
  // Flat extents keep a scale of 1 on that axis.
  EXPECT_EQ(e->objectFitTransform()(1, 1), 1.0);
  EXPECT_EQ(e->objectFitTransform()(0, 0), 4.0);

  // Fit to the object: the unit cube of the box maps its far corner to (1, 1).
  OdGiMapperItemEntryPtr f = OdGiMapperItemEntry::desc()->createInstance();
  OdGiMapperSettings fit;
  fit.autoTransform = 2;
  f->setMaterialMapper(fit);
  // The two corners span 2 in x and 4 in y. The far corner maps to (12 - 10) / 2 = 1 and (24 - 20)
  // / 4 = 1, the near one to 0. The fit has to be set before recomputeTransforms, and that before
  // mapping.
  const OdGePoint3d box[2] = {{10, 20, 0}, {12, 24, 1}};
  f->setObjectFitFromPoints(2, box);
  f->recomputeTransforms();
  OdGeFlatPoint out[2];
  f->mapPrimitive(2, box, out, 0, nullptr, OdGiMapperItemEntry::kVertexList, nullptr, nullptr, nullptr);
  EXPECT_NEAR(out[0].x, 0.0, 1e-12);
  EXPECT_NEAR(out[1].x, 1.0, 1e-12);
  EXPECT_NEAR(out[1].y, 1.0, 1e-12);

  // An offset from no points is the identity, and the next mapping uses it.
  f->setObjectOffsetFromPoints(0, nullptr);
  EXPECT_TRUE(f->objectTransform().isEqualTo(OdGeMatrix3d()));

  // Items: the diffuse bit decides whether there is an entry.
  OdGiMapperItemPtr item = OdGiMapperItem::desc()->createInstance();
  OdGiMaterialTraitsData traits;
  // Default traits use no channel, so no diffuse entry comes into being, yet the item remembers
  // the key: 5 matches and 6 does not.
  item->setMappingWithKey(nullptr, traits, nullptr, 5);
  EXPECT_TRUE(item->diffuseMapperEntry().isNull());
  EXPECT_TRUE(item->hasEntityMapper());
  EXPECT_FALSE(item->fitsToObject());
  EXPECT_TRUE(item->isSameMapping(nullptr, 5, nullptr, false));
  EXPECT_FALSE(item->isSameMapping(nullptr, 6, nullptr, false));
  traits.channelFlags = OdGiMaterialTraitsData::kDiffuse | OdGiMaterialTraitsData::kBump;
  item->setMapping(nullptr, traits, nullptr);
  ASSERT_FALSE(item->diffuseMapperEntry().isNull());
  // Taken as a copy, since a reference into the entry would compare the matrix with itself after
  // the call.
  const OdGeMatrix3d before = item->diffuseMapperEntry()->objectFitTransform();
  item->setObjectMatrix(OdGeMatrix3d::makeUniformScaling(3.0), true);  // auto transform 1: nothing
  EXPECT_TRUE(item->diffuseMapperEntry()->objectFitTransform().isEqualTo(before));

  OdGiMapperRenderItemPtr render = OdGiMapperRenderItem::desc()->createInstance();
  // These traits use the diffuse and bump channels, so the render item has a bump entry and no
  // specular one.
  render->setMappingWithKey(nullptr, traits, nullptr, 1);
  EXPECT_FALSE(render->channelMapperEntry(OdGiMapperRenderItem::kBump).isNull());
  EXPECT_TRUE(render->specularMapperEntry().isNull());
  OdGiMapperRenderItemPtr copy = OdGiMapperRenderItem::desc()->createInstance();
  copy->copyContentsFrom(render.get());
  EXPECT_FALSE(copy->channelMapperEntry(OdGiMapperRenderItem::kBump).isNull());
  // Copying makes new entries instead of sharing them, so a later change to one item cannot reach
  // the other through a common entry.
  EXPECT_NE(copy->channelMapperEntry(OdGiMapperRenderItem::kBump).get(),
            render->channelMapperEntry(OdGiMapperRenderItem::kBump).get());
  // The source here is a plain mapper item, not a render item, and the copy refuses it by
  // throwing.
  EXPECT_THROW(copy->copyContentsFrom(item.get()), OdError);
}

// Each channel of a render item has its own setter and entry: a channel's setter gives that channel
// an entry only when the material uses it, and touches no other channel; with entity settings the
// entry holds an entity mapper.
TEST_F(TextureMappingTest, EachRenderChannelIsSetAndReadByItsOwnName) {
  using Item = OdGiMapperRenderItem;
  struct Case {
    const char* name;
    Item::Channel channel;
    OdUInt32 bit;
    // Plain function pointers, which works because the lambdas in CHANNEL_CASE capture nothing.
    // Null settings select the setter overload that takes the traits alone.
    void (*set)(Item&, const OdGiMapperSettings*, const OdGiMaterialTraitsData&);
    OdGiMapperItemEntryPtr (*entry)(const Item&);
  };
// Takes the channel name in two spellings: the capitalised one forms the setter, the enumerator
// and the traits bit, the other forms the getter.
#define CHANNEL_CASE(Name, name)                                                                  \
  {                                                                                               \
#Name, Item::k##Name, OdGiMaterialTraitsData::k##Name,                                          \
   [](Item& i, const OdGiMapperSettings* e, const OdGiMaterialTraitsData& t) {                     \
     if (e)                                                                                        \
       i.set##Name##Mapping(*e, t, OdGeMatrix3d::makeUniformScaling(2.0));                         \
     else                                                                                          \
       i.set##Name##Mapping(t);                                                                    \
   },                                                                                              \
   [](const Item& i) { return i.name##MapperEntry(); } \
  }
  const Case cases[] = {CHANNEL_CASE(Specular, specular),     CHANNEL_CASE(Reflection, reflection),
                        CHANNEL_CASE(Opacity, opacity),       CHANNEL_CASE(Bump, bump),
                        CHANNEL_CASE(Refraction, refraction), CHANNEL_CASE(NormalMap, normalMap)};
#undef CHANNEL_CASE
  OdGiMapperSettings entity;
  entity.projection = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new item for each channel, so the check that the other entries are null cannot be upset by
    // an earlier case.
    OdGiMapperRenderItemPtr item = Item::desc()->createInstance();
    OdGiMaterialTraitsData traits;
    c.set(*item, nullptr, traits);  // the material does not use the channel
    EXPECT_TRUE(c.entry(*item).isNull());
    traits.channelFlags = c.bit;
    c.set(*item, nullptr, traits);
    ASSERT_FALSE(c.entry(*item).isNull());
    // The named getter and the lookup by channel must hand out the same entry object, not equal
    // copies.
    EXPECT_EQ(c.entry(*item).get(), item->channelMapperEntry(c.channel).get());
    EXPECT_FALSE(c.entry(*item)->hasEntityMapper());
    for (const Case& other : cases) {
      if (other.channel == c.channel) continue;
      EXPECT_TRUE(other.entry(*item).isNull()) << other.name;
    }
    c.set(*item, &entity, traits);
    ASSERT_FALSE(c.entry(*item).isNull());
    EXPECT_TRUE(c.entry(*item)->hasEntityMapper());
    EXPECT_EQ(c.entry(*item)->mapperSettings().projection, 3);
  }
}

TEST_F(TextureMappingTest, BadListsAndMatricesAreRefused) {
  OdGiMapperItemEntryPtr e = entryWith(1);
  const OdGePoint3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  OdGeFlatPoint out[3];
  const struct {
    const char* name;
    // Three vertices are passed, so index 3 is the first one out of range. In the shell lists the
    // leading 5 promises more indices than the three that follow, and the hole count is the
    // smallest 32-bit integer, whose negation would overflow. It is written as a difference
    // because its absolute value does not fit an int.
    std::vector<OdInt32> list;
    OdInt32 kind;
  } cases[] = {
      {"index past the vertices", {0, 1, 3}, OdGiMapperItemEntry::kTriangles},
      {"negative index", {0, -1, 2}, OdGiMapperItemEntry::kVertexList},
      {"face longer than the list", {5, 0, 1, 2}, OdGiMapperItemEntry::kShell},
      {"hole longer than the list", {3, 0, 1, 2, -2147483647 - 1}, OdGiMapperItemEntry::kShell},
      {"triangles not in threes", {0, 1}, OdGiMapperItemEntry::kTriangles},
  };
  for (const auto& c : cases)
    EXPECT_THROW(e->mapPrimitive(3, pts, out, OdInt32(c.list.size()), c.list.data(), c.kind, nullptr, nullptr, nullptr),
                 OdError)
        << c.name;
  // Here the primitive kind itself is unknown, and it is refused even without an index list.
  EXPECT_THROW(e->mapPrimitive(3, pts, out, 0, nullptr, 9, nullptr, nullptr, nullptr), OdError);

  OdGiMapperSettings bad;
  // One entry that is not finite is enough for refusal, whether NaN in the mapper's matrix or
  // infinity in the translation column of the object or vertex transform.
  bad.transform(0, 0) = NAN;
  EXPECT_THROW(e->setMaterialMapper(bad), OdError);
  OdGeMatrix3d inf;
  inf(1, 3) = INFINITY;
  EXPECT_THROW(e->setObjectTransform(inf), OdError);
  EXPECT_THROW(e->setVertexTransform(inf), OdError);
  // The entry keeps its last good state and still maps.
  e->mapPrimitive(3, pts, out, 0, nullptr, OdGiMapperItemEntry::kVertexList, nullptr, nullptr, nullptr);
  EXPECT_EQ(out[1].x, 1.0);
}

}  // namespace

}  // namespace gi_texture_mapping_test
