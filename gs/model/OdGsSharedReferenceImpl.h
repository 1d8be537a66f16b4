#pragma once
// A block reference whose cached geometry a shared definition holds: the reference keeps only where
// it places that geometry, as an origin and three axes.

#include "geometry/OdGeMatrix3d.h"
#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeVector3d.h"
#include "runtime/OdRxObject.h"
#include "runtime/OdSmartPtr.h"

// The geometry that several references of one block at one scale share.
class OdGsSharedRefDefinition : public OdRxObject {
public:
  // The view index whose regeneration fills the definition; 0 while none claims it.
  OdUInt32 claimingView() const { return m_claimingView; }
  void setClaimingView(OdUInt32 viewIndex) { m_claimingView = viewIndex; }

private:
  OdUInt32 m_claimingView = 0;
};

using OdGsSharedRefDefinitionPtr = OdSmartPtr<OdGsSharedRefDefinition>;

class OdGsSharedReferenceImpl {
public:
  // axes: nine doubles, the x axis first, then the y and z axes.
  OdGsSharedReferenceImpl(OdGsSharedRefDefinition* definition, const OdGePoint3d& origin,
                          const double axes[9]);

  OdGsSharedRefDefinition* definition() const { return m_definition.get(); }
  // Takes a point of the definition's geometry to the reference's coordinates. The axes are
  // used as stored.
  OdGeMatrix3d referenceTransform() const;

private:
  OdGsSharedRefDefinitionPtr m_definition;
  OdGeVector3d m_xAxis;
  OdGeVector3d m_yAxis;
  OdGeVector3d m_zAxis;
  OdGePoint3d m_origin;
};
