#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/undoable.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {

class Reference;

struct MissedRelationshipsFields {
  // Neither list counts its references as used, so neither hears of their end: they keep tags,
  // and a reference that has gone drops out when they are read.
  std::vector<Tag> symmetryPlanes;
  std::vector<Tag> coplaxisPlanes;
  FindLevelTable findLevels = DefaultFindLevels();
};

// Which relationships to look for among those that an operation has missed: the references that
// may serve as symmetry and coplaxis planes, and raised find levels. The search copies the
// interaction's find options and widens the copy with these (`ApplyTo`).
class MissedRelationshipsOptions final
    : public Undoable<MissedRelationshipsOptions, MissedRelationshipsFields> {
 public:
  // Registered with the interaction when one is given.
  explicit MissedRelationshipsOptions(Interaction* interaction);

  // Null, with nothing left behind, when the element cannot be read.
  static MissedRelationshipsOptions* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // The live references, in the order given.
  std::vector<Reference*> GetSymmetryPlaneRefs() const;
  void SetSymmetryPlaneRefs(const std::vector<Reference*>& references);
  std::vector<Reference*> GetCoplaxisPlaneRefs() const;
  void SetCoplaxisPlaneRefs(const std::vector<Reference*>& references);

  GeometricFindLevel GetFindLevel(GeometricFindRelationshipType relationship,
                                  GeometricFindGeometryType geometry) const;
  // A combination that is not supported stays so, and answers true; none can be made so.
  bool SetFindLevel(GeometricFindRelationshipType relationship, GeometricFindGeometryType geometry,
                    GeometricFindLevel level);

  // Adds the planes to the find options' lists and raises each of their levels to the higher of
  // the two, taking All as One: a search for what was missed never runs at All. Stops with
  // ResultTypeFailure at a level that the find options refuse.
  void ApplyTo(GeometricFindOptions& options, ResultType& result) const;

  int Compare(TaggedEntity* other, CompareMode mode) override;
  bool DoIO(SnapshotXMLIO& io) override;

 private:
  std::vector<Reference*> LiveReferences(const std::vector<Tag>& tags) const;
};

}  // namespace ZELMOUNIT017
