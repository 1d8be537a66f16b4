#pragma once
// The cache node of a light: an entity node (its drawing is cached like any entity's) that also
// keeps the light's traits record, read when the node is made and again whenever it is
// invalidated, and the transform that places a light met inside nested blocks.

#include <memory>

#include "gi/interfaces/OdGiLightTraitsData.h"
#include "gs/cache/OdGsEntityNode.h"

class OdGsLightNode : public OdGsEntityNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsLightNode);
  bool isLightNode() const override { return true; }

  // Kind codes of light drawables.
  enum LightKind : OdUInt32 { kDistant = 1, kPoint = 2, kSpot = 3, kWeb = 10 };
  // The state flag of a device that takes the lights' extended traits (the device of the model's
  // first view decides); without it a web light gives only its point-light part.
  static constexpr OdUInt32 kExtendedLightTraits = 0x20;
  static bool isLightKind(OdUInt32 kind) { return kind == kDistant || kind == kPoint || kind == kSpot || kind == kWeb; }

  // What the light set into its traits object: the data of its kind (the other kinds' data stay
  // as made).
  struct TraitsRecord {
    OdUInt32 kind = 0;
    OdUInt32 attributes = 0;  // the light's answer to the traits query
    OdGiDistantLightTraitsData distant;
    OdGiPointLightTraitsData point;
    OdGiSpotLightTraitsData spot;
    OdGiWebLightTraitsData web;
    bool isOn() const;
  };

  // A light node for a drawable of a light kind; null for other drawables.
  static OdGsEntityNode* createLightNode(OdGsBaseModel* model, const OdGiDrawable* drawable);

  // Raises OdError 5 for a drawable whose kind code is not a light's.
  OdGsLightNode(OdGsBaseModel* model, const OdGiDrawable* drawable);

  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  void regenerate(OdGsRegenContext& context) override;

  void collectLightTraits(const OdGiDrawable* drawable);
  const TraitsRecord* lightTraits() const { return m_traits.get(); }
  const OdGeMatrix3d& blockTransform() const { return m_blockTransform; }
  void setBlockTransform(const OdGeMatrix3d& m) { m_blockTransform = m; }
  // How often the traits were read, for tests.
  int traitsReads() const { return m_reads; }

 private:
  OdGeMatrix3d m_blockTransform;
  std::unique_ptr<TraitsRecord> m_traits;
  int m_reads = 0;
};
