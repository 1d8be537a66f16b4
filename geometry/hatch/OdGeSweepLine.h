#pragma once
// The sweep along x over 2d segments: every event (a segment begins, ends or crosses another) goes
// to the catcher, with the segments the sweep line cuts in bottom-to-top order. Points closer than
// tolD are one event; slopes closer than tolA are one direction.

#include "geometry/hatch/SwLnTypes.h"

class OdGeSwLnEventCatcher;

// A sweep's work is bounded by what a fill can be drawn in: n segments may cross each other n*n/2
// times, and each crossing is an event of the sweep and triangles of a fill. A sweep that would take
// more than kSweepEventsPerSegment events per segment plus kMaxSweepCrossingEvents, or walk the
// active edges (repairs of their order, scans) more than kSweepStepsPerSegment steps per segment
// plus kMaxSweepWalkSteps, raises OdError 5: segments crossing each other beyond reason.
inline constexpr long long kSweepEventsPerSegment = 8;
inline constexpr long long kMaxSweepCrossingEvents = 250000;
inline constexpr long long kSweepStepsPerSegment = 64;
inline constexpr long long kMaxSweepWalkSteps = 50000000;

// The events a sweep over the segments may take.
long long sweepEventBudget(unsigned segments);

void runSweepLine(OdGeSwLnEventCatcher& catcher, const SwLnSegmentArray& segments, const SwLnTolerances& tol);
