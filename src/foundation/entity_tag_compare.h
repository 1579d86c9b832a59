#pragma once

#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

// Compares two kernel entities by what the kernel says of them rather than by their tags, so that
// the entities of two copies of one model sort alike and can be matched. Every result is negative,
// zero or positive as the first sorts before, with or after the second; dead tags sort first.
class EntityTagCompare {
 public:
  enum class Mode {
    kIdentifier = 0,  // Kernel identifiers only.
    kGeometry = 1,    // Class, geometry and boundary.
  };

  // Strict is for entities of one session: directions must agree in sense, and no two different
  // live entities compare equal. Otherwise equal identifiers mean the same entity.
  EntityTagCompare(Mode mode, bool strict) : strict_(strict), mode_(mode) {}
  // Takes the compare mode of an object: one that ignores ids also ignores identifiers.
  template <typename CompareMode>
  requires requires { CompareMode::kTypeAndId; }
  EntityTagCompare(CompareMode mode, bool strict)
      : EntityTagCompare(mode == CompareMode::kTypeAndId ? Mode::kIdentifier : Mode::kGeometry,
                         strict) {}

  int operator()(Tag a, Tag b) const;

  // The geometric comparison of two entities of one class.
  int CompareFaces(Tag a, Tag b) const;
  int CompareEdges(Tag a, Tag b) const;
  int CompareVertices(Tag a, Tag b) const;
  int CompareGeometry(Tag a, Tag b) const;

  // Zero within tolerance, else -1 or 1 by the first coordinate that differs.
  static int CompareLengths(double a, double b);
  static int ComparePoints(const Vec& a, const Vec& b);
  static int CompareDirections(const Dir& a, const Dir& b, bool parallelIsEqual);

 private:
  int CompareByClass(Tag a, Tag b) const;
  int CompareEdgeEnds(Tag a, Tag b) const;
  int CompareEdgeCurves(Tag a, Tag b) const;

  bool strict_;
  Mode mode_;
};

struct EntityTagLessThan {
  EntityTagCompare compare;

  bool operator()(Tag a, Tag b) const { return compare(a, b) < 0; }
};

}  // namespace ZELMOUNIT017
