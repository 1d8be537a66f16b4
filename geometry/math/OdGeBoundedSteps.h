#pragma once
// Stored angles, parameters and counts brought into range in a bounded number of steps, however far
// the value lies. A loop that adds a period until a value passes a bound takes as many steps as the
// value is far, and never ends once adding the period no longer changes the value (an angle of
// -1e16 and beyond); a count made from a stored number can lie beyond every integer type.

// Where an angle brought into one turn lands at the turn's edges. The remainder after whole turns is
// the same for all; they differ in what a whole turn, or a remainder that rounds to one, becomes.
enum class OdGeTurnEdge {
  // As the entity setters store it: a negative angle becomes fmod(angle, 2pi) + 2pi, one of 2pi or
  // more fmod(angle, 2pi), others stay; so [0, 2pi], and -2pi gives 2pi.
  kSetter,
  // As kSetter, but an angle of exactly 2pi stays 2pi (a reference's rotation).
  kWholeTurnStays,
  // fmod(angle, 2pi), raised by 2pi when negative: [0, 2pi], whole turns of either sign give 0 and
  // a tiny negative angle rounds to 2pi.
  kRemainder,
  // [0, 2pi): as kRemainder, with a result that rounds to 2pi taken as 0.
  kBelowTurn,
  // (0, 2pi]: as kRemainder, with whole turns giving 2pi (a sweep that goes round once).
  kAboveZero,
  // [-pi, pi): the remainder, lowered by 2pi from pi on (a slant either way of upright).
  kAboutZero,
};

// The angle brought into one turn, its edges as `edge` says. NaN for an angle that is not finite.
double odgeAngleInTurn(double angle, OdGeTurnEdge edge = OdGeTurnEdge::kSetter);

// An angle stored in degrees as radians within a turn either way, its sign kept: the remainder is
// taken in degrees, where it is exact, so that a huge angle gives its own remainder rather than
// overflowing in the conversion. NaN for an angle that is not finite.
double odgeDegreesWithinTurn(double degrees);

// The least value not below `floor` that differs from `value` by whole periods; `value` itself when
// it is not below. Values within a few periods take the same steps as the loop adding the period
// would, farther ones one remainder. NaN when there is none: a value or floor that is not finite,
// or a period that is not a positive finite number.
double odgeRaiseByPeriods(double value, double floor, double period);
// The greatest value not above `ceiling` that differs from `value` by whole periods, likewise.
double odgeLowerByPeriods(double value, double ceiling, double period);

// A sweep of more than a turn (beyond a tolerance of 1e-6) keeps what is left after its whole turns,
// with its sign; one that leaves nothing, or all but the tolerance, is one whole turn. A sweep within
// a turn, and one that is no number, stays; an infinite one is NaN.
double odgeSweepWithinTurn(double sweep);
// Whether a sweep is one or more whole turns, within the tolerance odgeSweepWithinTurn takes a whole
// turn by: an arc whose angles lie that far apart is a whole circle. False for one that is no number.
bool odgeWholeTurns(double sweep);
// The start and end angle of an arc whose sweep is end - start (a full turn meaning a whole circle):
// a start beyond a turn becomes its remainder (`odgeAngleInTurn`), and the end lies the sweep
// within a turn (`odgeSweepWithinTurn`) after it. Angles that are not finite stay as they are.
void odgeArcAnglesWithinTurn(double& start, double& end);
// The sweep an arc of the given start and end angle draws counter-clockwise: end - start, raised by
// whole turns while it is negative, and at most one turn. So a whole turn stored any way (-pi to pi,
// 0 to 2pi, pi/2 to 5pi/2) is a whole circle, equal angles draw nothing, and an end below the start
// runs on through 2pi. NaN when an angle is not finite.
double odgeArcSweep(double start, double end);

// A count made from a stored number, checked before the cast: NaN and counts not above 0 give 0,
// counts above `limit` give `limit`, others their integer part.
unsigned odgeBoundedCount(double count, unsigned limit);
