#pragma once

// A wrap cut records that a cut in a sheet-metal body runs across a bend: its cut faces are
// thickness faces on two plates joined by one connector, and the faces on either side of the bend
// must stay continuous when the model changes. Continuity is judged in the flattened space of the
// bend: one plate is turned about the connector axis through the bend angle and moved along the
// other by the developed length of the bend's neutral layer, (radius + factor x thickness) x angle.
//
// Only the references are stored; plates, connectors, the base plate and the plate tree are worked
// out on request.

#include <map>
#include <vector>

#include "foundation/tag.h"
#include "foundation/undoable.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Reference;
class Relation;

struct WrapCutFields {
  std::vector<Reference*> references;  // The cut faces, in the order given or read.
};

// Cut face -> its partner faces across the bend, in the order found.
using BendPartnerMapping = std::map<Tag, std::vector<Tag>>;

class WrapCut final : public Undoable<WrapCut, WrapCutFields> {
 public:
  // Where the checks record what they find: each invalidity adds one to the count and lists the
  // wrap cut's tag beside the invalidity. Made only when all four outputs are given.
  struct ValidityIssueTracker {
    Tag wrapCut = kNullTag;
    int* issueCount = nullptr;
    std::vector<Tag>* entities = nullptr;
    std::vector<InvalidityType>* types = nullptr;

    void Record(InvalidityType type) const;
  };

  // ---- Making. The references are not checked here: CheckReferencesForInvalidities does that.

  static WrapCut* Create(Interaction* interaction, const std::vector<Reference*>& references,
                         ResultType& result);
  static WrapCut* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- What it holds and spans. The tag lists are appended to, and their sizes returned.

  const std::vector<Reference*>& GetCutFaceRefs() const { return fields_.references; }
  int GetCutFaceRefs(std::vector<Reference*>& references) const;  // A copy.
  int GetCutFaces(std::vector<Tag>& faces) const;
  int GetPlates(std::vector<Tag>& plates) const;  // Distinct, ascending.
  int GetConnectors(std::vector<Tag>& connectors) const;
  // The joints between two of the references' plates: distinct, ascending.
  static int GetConnectors(Interaction* interaction, const std::vector<Reference*>& references,
                           std::vector<Tag>& connectors);
  // One entry (parent plate, child plate, joint) for each plate reached breadth-first from the
  // base plate, parents before children. Appends.
  void GetPlatePlateConnectorTree(std::vector<std::vector<Tag>>& tree) const;
  // The plate with the smallest toolkit identifier; 0 without plates.
  Tag TestGetBasePlateTag() const;
  // Whether exactly one wrap cut uses every reference; it is handed out when asked for.
  static bool FindCommonWrapCut(const std::vector<Reference*>& references, WrapCut** wrapCut);

  // ---- Validity. Each check answers a result code, and records at most one invalidity.

  // Whether the cut is still a continuous cut across one bend.
  bool IsSatisfied(Interaction* interaction, int* issueCount, std::vector<Tag>* entities,
                   std::vector<InvalidityType>* types) const;
  // The cut-face and plate check, then the partner mapping and the continuity across the bend.
  // Entries may be null, for tags that named nothing.
  static ResultType CheckReferencesForInvalidities(Interaction* interaction,
                                                   const std::vector<Reference*>& references,
                                                   const Tag* wrapCut = nullptr,
                                                   int* issueCount = nullptr,
                                                   std::vector<Tag>* entities = nullptr,
                                                   std::vector<InvalidityType>* types = nullptr);
  // Thickness faces on exactly two plates, joined by one joint of the inside-plus-offset axis
  // type: 0, else 1 or the toolkit's code.
  static int CheckCutFacesAndPlates(Interaction* interaction,
                                    const std::vector<Reference*>& references,
                                    const ValidityIssueTracker* tracker);
  // Pairs each cut face with the faces one bend face away on the other plate. Result 87 for a
  // connector without constant-parameter face; the mapping is added to.
  static void GetBendPartnerFaceMappings(const std::vector<Reference*>& references,
                                         BendPartnerMapping& mapping, ResultType& result);
  // 0 when every pair coincides in the flattened space, else 145 or the transform's code.
  static ResultType CheckIsContinuousAcrossBend(Interaction* interaction,
                                                const BendPartnerMapping& mapping,
                                                const ValidityIssueTracker* tracker);
  // 144 for a connector without neutral factor, 1 for one that is no joint, else 0.
  static ResultType CheckNeutralFactorSetOnAllConnectors(const std::vector<Reference*>& references);
  static int CheckConnectorAxisTypes(WrapCut* wrapCut);

  // ---- Plate geometry

  // Replaces the entity by its single alternate, when the application supplies alternates.
  static void CheckForAlternateBodyEntity(Tag& entity);
  static Dir GetConnectorDirection(Interaction* interaction, Tag connector);
  // The connector's axis; a flat connector falls back on its bend construction's geometry.
  static bool GetConnectorPositionAndDirection(Interaction* interaction, Tag connector,
                                               Vec& position, Dir& direction);
  // The plate's layer plane nearer the connector axis, its normal turned away from the axis, and
  // the faces of that layer and of the other.
  static bool PlateGetInsidePlaneWithRespectToConnector(Interaction* interaction, Tag plate,
                                                        Tag connector, Vec& point, Dir& normal,
                                                        std::vector<Tag>& insideFaces,
                                                        std::vector<Tag>& otherFaces);
  static Dir PlateGetNormalAwayFromAxis(Interaction* interaction, Tag plate, Tag connector);
  // The axis direction as the plate's edge nearest the axis runs, and the direction in the plate
  // across the axis, alongAxis x normal.
  static void GetReferenceDirectionsForPlate(int version, Tag plate, const Dir& insideNormal,
                                             const Dir& axis, const Vec& axisPosition,
                                             Dir& alongAxis, Dir& acrossAxis);
  // The angle in [0, 2 pi) that turns one normal onto the other, right-handed about the axis.
  static double MeasureBendAngle(const Dir& from, const Dir& to, const Dir& axis);
  // The joint's radius, and the neutral factor times the plate's thickness; result 144 without a
  // neutral factor.
  static bool GetAxisOffsetAndNeutralOffset(Interaction* interaction, Tag plate, Tag connector,
                                            double& axisOffset, double& neutralOffset,
                                            ResultType& result);
  // What carries the first face's plate into the flattened space of the second's.
  static bool FacesGetTransformBetweenPlateSpace(Interaction* interaction, Tag first, Tag second,
                                                 Xform& transform, ResultType& result);
  // For two planes made parallel by the transform: the distance between them. The subtypes are
  // not used.
  static bool MeasureDistancesBetweenGeometriesUnderTransform(Tag& face1, RelationSubtype subtype1,
                                                              Tag& face2, RelationSubtype subtype2,
                                                              const Xform& transform,
                                                              double& distance);
  // `reference`, or its reverse, whichever has the sense of a x b; true for the former.
  static bool CommonNormalRelativeToDir(const Dir& a, const Dir& b, const Dir& reference, Dir& out);
  // Whether the inside normals of the connector's two plates are opposite.
  static bool IsFlatConnector(Interaction* interaction, Tag connector);

  // ---- Relations between cut faces, judged in the flattened space

  // Parallel, perpendicular, coincident and concentric only. The subtypes and value are unused.
  static bool WrapCutRelationBetweenFacesIsSatisfied(Interaction* interaction, Tag face1, Tag face2,
                                                     RelationType type, ResultType* result,
                                                     RelationSubtype subtype1,
                                                     RelationSubtype subtype2, double value);
  static bool WrapCutRelationIsSatisfied(Interaction* interaction, Relation* relation);
  static bool IdenticalECWrapCutFacesIsSatisfied(Interaction* interaction,
                                                 EquivalenceClass* equivalenceClass);
  // Adds, once each, the relations and classes of the cut faces that belong to a wrap cut; true
  // when either list is not empty afterwards.
  static bool GetWrapCutRelations(WrapCut* wrapCut, std::vector<Relation*>& relations,
                                  std::vector<EquivalenceClass*>& classes);

  // ---- Life and snapshots

  int Compare(TaggedEntity* other, CompareMode mode) override;
  void Destroy() override;
  // Drops the reference; when the rest no longer spans one bend, drops them all.
  void RemoveReference(ReferenceBase* reference) override;
  bool DoIO(SnapshotXMLIO& io) override;

  // ---- Test support

  static bool TestFindBendAngle(Interaction* interaction, Tag face1, Tag face2, double& angle,
                                Dir* axis, Vec* position);
  static bool TestFacesGetAxisOffsetAndNeutralOffset(Interaction* interaction, Tag face1, Tag face2,
                                                     double& axisOffset, double& neutralOffset,
                                                     ResultType& result);
  static bool TestGetConnectorPositionAndDirection(Interaction* interaction, Tag connector,
                                                   Vec& position, Dir& direction);

 private:
  friend Undoable;

  explicit WrapCut(Interaction* interaction);
};

// Whether the relations and identical classes between the wrap cut's thickness faces hold after a
// solve; true when it has none.
bool CheckWrapCutRelationsSatisfied(WrapCut* wrapCut);

}  // namespace ZELMOUNIT017
