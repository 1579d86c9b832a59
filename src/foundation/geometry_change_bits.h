#pragma once

namespace ZELMOUNIT017 {

// The ways in which a solve can change a geometry; a change is a set of these.
enum GeometryChangeBit : int {
  kChangeTransform = 0x1,
  kChangeRadius = 0x2,
  kChangeMinorRadius = 0x4,
  kChangeHalfAngle = 0x8,
  kChangeBcurve = 0x10,
  kChangeConic = 0x1000,
  kChangeArcReversed = 0x2000,  // The cylinder that replaces a laminar arc's has the other sense.
  kChangeOffsetCurve = 0x4000,
  kChangeOffsetParent = 0x8000,
  kChangeFlagged = 0x10000,  // A mark of the dimension system's own.
};

}  // namespace ZELMOUNIT017
