// Splits the faces of a bend feature into its two cylinders and the rest, which carry the plates'
// border faces across the bend.

#include <set>

#include "foundation/line_plane_geometry.h"
#include "toolkit/connectors.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// Sorts a feature's faces into bend cylinders and others, then joins the others into connected
// groups and reports which plate border faces each group touches. ToolkitFeatureFaceAnalysis does
// the sorting, and GroupOtherFaces runs it and spreads from face to neighbour. The last three
// functions present the groups as single partners, as all pairs, or as face lists. They clear
// their output first, and a failed analysis yields no groups, so the output then stays empty.
bool IsBendFace(int version, Tag face, const std::set<Tag>& members) {
  if (GeometryClassOf(face) != EntityClass::kCylinder) return false;
  std::set<Tag> plates;
  for (Tag neighbour : NeighboursOfFace(face)) {
    if (!members.contains(neighbour) && ToolkitFaceIsLayerFace(version, neighbour)) {
      plates.insert(ToolkitFaceAskPlate(version, neighbour));
    }
  }
  return plates.size() > 1;
}

// Notes a cylinder whose radius is new. False when it is off the axis of the others.
bool NoteCylinder(const Shape& cylinder, std::vector<Shape>& cylinders) {
  for (const Shape& known : cylinders) {
    if (!AreLinesCoincident(cylinder.position, cylinder.axis, known.position, known.axis)) {
      return false;
    }
    // A cylinder split into several faces counts once: coaxial radii 3, 5 and 3 leave two entries.
    if (IsLinearEqual(cylinder.radius, known.radius)) return true;
  }
  cylinders.push_back(cylinder);
  return true;
}

// Both sets are ordered by tag, so the first border face does not depend on the order in which
// faces were reached.
struct FaceGroup {
  std::set<Tag> faces;
  std::set<Tag> borderFaces;  // Of the plates, next to the group.
};

// The connected groups of the faces that are not on the cylinders, in order of their first faces.
std::vector<FaceGroup> GroupOtherFaces(int version, Tag feature,
                                       FeatureMultipleBodyParameters& parameters) {
  Tags faces;
  ToolkitFeatureFaceAnalysis(version, feature, parameters, faces);
  const std::set<Tag> all(faces.begin(), faces.end());
  // Faces leave this set as they are grouped, while the full set stays whole to tell members from
  // outsiders. The cylinders are in neither, so groups do not join across them.
  std::set<Tag> ungrouped = all;

  std::vector<FaceGroup> groups;
  for (Tag seed : faces) {
    if (!ungrouped.erase(seed)) continue;
    FaceGroup& group = groups.emplace_back();
    for (Tags pending = {seed}; !pending.empty();) {
      const Tag face = pending.back();
      pending.pop_back();
      group.faces.insert(face);
      for (Tag neighbour : NeighboursOfFace(face)) {
        // Erasing at the moment of queuing keeps a face from being queued twice when several
        // neighbours reach it.
        if (ungrouped.erase(neighbour)) pending.push_back(neighbour);
        if (!all.contains(neighbour) && ToolkitFaceIsBorderFace(version, neighbour)) {
          group.borderFaces.insert(neighbour);
        }
      }
    }
  }
  return groups;
}

}  // namespace

// Returns the number of other faces. Zero means that the feature is not such a bend, or that it
// has nothing besides its cylinders; the list is empty in both cases.
int ToolkitFeatureFaceAnalysis(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               Tags& otherFaces, Vec* axisPoint, Dir* axisDirection) {
  otherFaces.clear();
  Tags topols;
  std::vector<GYX_variational> states;
  ToolkitFeatAskTopols2(version, feature, parameters, &topols, nullptr, &states);
  if (std::ranges::count(states, GYX_variational_no_c) != std::ssize(states)) return 0;

  const std::set<Tag> members(topols.begin(), topols.end());
  Tags others;
  std::vector<Shape> cylinders;
  for (Tag topol : topols) {
    if (!IsBendFace(version, topol, members)) {
      others.push_back(topol);
    } else if (!NoteCylinder(Shape(topol), cylinders)) {
      return 0;
    }
  }
  // Counts distinct radii, not faces: a bend has an inner and an outer one, such as 3 and 5.
  if (cylinders.size() != 2) return 0;

  Set(axisPoint, cylinders.front().position);
  Set(axisDirection, cylinders.front().axis);
  otherFaces = std::move(others);
  return static_cast<int>(otherFaces.size());
}

void FeatureBorderFacePartners(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::map<Tag, Tag>& partners) {
  partners.clear();
  for (const FaceGroup& group : GroupOtherFaces(version, feature, parameters)) {
    // With more than two, the first is the partner of all the others.
    for (Tag face : group.borderFaces) {
      const Tag first = *group.borderFaces.begin();
      if (face == first) continue;
      // Emplace keeps an existing entry. Border faces 10, 12 and 15 give 10 to 12, 12 to 10 and 15
      // to 10; the later try of 10 to 15 changes nothing.
      partners.emplace(first, face);
      partners.emplace(face, first);
    }
  }
}

bool ToolkitFeatureFacePartners(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                                std::multimap<Tag, Tag>& partners) {
  partners.clear();
  for (const FaceGroup& group : GroupOtherFaces(version, feature, parameters)) {
    for (Tag face : group.borderFaces) {
      for (Tag other : group.borderFaces) {
        // Keeps every ordered pair, so three border faces give six entries, and a group with one
        // gives none.
        if (other != face) partners.emplace(face, other);
      }
    }
  }
  return !partners.empty();
}

void FeatureBorderFaceGroups(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                             std::vector<Tags>& groups) {
  groups.clear();
  for (const FaceGroup& group : GroupOtherFaces(version, feature, parameters)) {
    // Only groups that link exactly two border faces are reported. Those two come first in the
    // list, followed by the group's own faces.
    if (group.borderFaces.size() != 2) continue;
    Append(groups.emplace_back(group.borderFaces.begin(), group.borderFaces.end()), group.faces);
  }
}

}  // namespace ZELMOUNIT017
