#pragma once

// Recognises chamfers from geometry and topology alone: planar or conical faces that replace a
// sharp edge between two faces (their unders), small cones that carry a chamfer round a corner,
// faces that close the corner where three equal chamfers meet, and short line edges that cut the
// corner between two lines of a profile. Each chamfer found is described by a ChamferDataUnit:
// its unders grouped in sides, its two parameters (setbacks) and its orientation.
//
// The tests only read the model. Curves they make on the way (the intersection of two unders)
// are deleted before they return.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

class SLBUtils;
struct SLB_interval_s;

namespace ZELMOUNIT017 {

class Interaction;

// Where the last test of a profile edge stopped; kRecognised when it passed or none ran.
enum class EdgeIsChamferFailCondition {
  kRecognised = 0,
  kNotALine = 1,
  kNotTwoVertices = 2,
  kVertexNotOfTwoEdges = 3,
  kNeighbourNotALine = 4,
  kZeroLengthEdge = 5,
  kNeighboursNotCoplanar = 6,
  kNoCornerBeyondEnds = 7,
  kNoNeighbourMiddle = 8,
  kStraightTurn = 9,
  kTurnsDisagree = 10,
  kNoDistances = 11,
};

// The convexity of the edge between a chamfer face and one of its unders.
enum class ChamferConvexity { kUnknown = 8600, kConvex = 8602, kConcave = 8603 };

// A guard opened round every face test and chain search. It holds the sets in which a check for
// geometry left behind would keep its findings; this system makes no such check.
class DebugCheckForLeakingGeometries {
 public:
  explicit DebugCheckForLeakingGeometries(Interaction& interaction) : interaction_(interaction) {}

 private:
  [[maybe_unused]] Interaction& interaction_;
  std::set<Tag> curvesBefore_, surfacesBefore_, curvesAfter_, surfacesAfter_;
};

// Recognises single chamfers by their geometry. The finder owns every record it hands out: those
// of the identified groups last until the next identification or its destruction. Answers about
// two-under faces are cached for the finder's life, by face and chamfer type, so a finder that is
// kept answers later identifications of the same faces at once.
class ChamferFinder {
 public:
  using Tags = std::vector<Tag>;
  using Groups = std::vector<std::vector<ChamferDataUnit*>>;
  using TagPair = std::pair<Tag, Tag>;
  using EntityType = ChamferDataUnit::ChamferEntityType;

  explicit ChamferFinder(Interaction* interaction);
  ~ChamferFinder();
  ChamferFinder(const ChamferFinder&) = delete;
  ChamferFinder& operator=(const ChamferFinder&) = delete;

  // ---- Identification ----

  // Which of the entities are chamfers (`identifyType` within), or which chamfers stand on them
  // (dependent). The entities must all be faces, or all edges of one profile; anything else finds
  // nothing and leaves `result` alone. Entities of `skipped` are never reported. Sheet-metal layer
  // and thickness faces are chamfers only with `findOnSheetMetal`. Returns the number found, which
  // are then in GetIdentifiedChamfers, one group of one record each.
  int IdentifyChamfers(Interaction& interaction, const Tags& entities, ChamferType type,
                       ChamferIdentifyType identifyType, const std::set<Tag>& skipped,
                       bool findOnSheetMetal, ResultType& result);
  int IdentifyChamfersWithin(Version version, const Tags& entities, EntityType entityType,
                             ChamferType type, ResultType& result);
  // A chamfer depends on the seeds when one of its unders is a seed, or, for a vertex chamfer,
  // when one of its unders is a chamfer that stands on a seed.
  int IdentifyChamfersDependent(Version version, const Tags& entities, EntityType entityType,
                                ChamferType type, ResultType& result);

  const Groups& GetIdentifiedChamfers() const { return groups_; }
  // Replaces the list by the distinct unders of every identified chamfer, in order.
  std::size_t GetUndersOfAllIdentifiedChamfers(Tags& unders) const;
  void Clear();

  // Replaces `dependentSet` by the seeds, and appends to `withinSeeds` the faces or edges that
  // touch them, among which their chamfers must lie. False unless the first seed is a face or an
  // edge.
  static bool GetWithinSeedsForDependentSeeds(const std::vector<Tag>& seeds,
                                              std::set<Tag>& dependentSet,
                                              std::vector<Tag>& withinSeeds);

  // ---- One entity ----

  // Fills the record when the entity is a chamfer. `result` (when given) gets 1 for a tag of the
  // wrong kind and 4 for an unknown entity type.
  bool EntityIsChamfer(Version version, Tag entity, EntityType entityType, ChamferType type,
                       ChamferDataUnit& record, ResultType* result = nullptr);
  bool FaceIsChamfer(Version version, Tag face, ChamferType type, ChamferDataUnit& record,
                     ResultType* result = nullptr);
  bool EdgeIsChamfer(Version version, Tag edge, ChamferType type, ChamferDataUnit& record,
                     ResultType* result = nullptr);

  // Whether the record still describes its face. Its unders may be rewritten.
  bool ChamferIsValid(Version version, ChamferDataUnit& chamfer);
  // Whether the face may be a chamfer at all: not variational and, with `checkRigid`, in no rigid
  // feature.
  bool ChamferValidateFaceData(Version version, bool checkRigid, Tag face);

  EdgeIsChamferFailCondition GetEdgeIsChamferFailCondition() const { return edgeFailCondition_; }
  ChamferType GetChamferType() const { return type_; }
  void SetOffsetChamferType(ChamferType type) { type_ = type; }

  // ---- Two-under faces ----

  // A planar or conical face between two unders. Cached by face and chamfer type.
  bool ChamferRecognizePlaneChamferFace(Version version, ChamferDataUnit& record);
  bool ChamferRecognizeLinearChamferFace(Version version, ChamferDataUnit& record);
  bool ChamferRecognizeConeChamferFace(Version version, ChamferDataUnit& record);
  // Drops the edges to tangent neighbours, and those to perpendicular planes when there is more
  // than one sharp edge.
  void FaceFilterPlaneChamferEdges(Tag face, std::set<Tag>& candidates);
  // The smallest candidate and the others parallel (or coaxial) to it.
  bool FindParallelEdges(Version version, Tag face, const std::set<Tag>& candidates,
                         std::set<Tag>& parallel, TagPair& pair);
  // The pair farthest apart whose unders can be found; ties go to the larger interior angle.
  bool FindFarestCircularEdgePair(Tag face, const std::set<Tag>& edges, TagPair& pair);
  bool FindUnderFaces(Tag face, const TagPair& edges, Tags& unders);
  bool FindCircularlEdges(const std::set<Tag>& edges, std::set<Tag>& circular);
  // Whether the face leans the way its convexity asks; writes 1 (convex) or 0 (concave).
  bool ValidateChamferOrientation(Tag face, const Tags& unders,
                                  ChamferOrientationType& orientation);
  // 0 when the unders suit the face's surface, else -1 with the refused unders appended.
  int ValidateUnderTypes(Tag face, const Tags& unders, Tags& refused);
  // The point of the unders' intersection nearest the chamfer, and the unit directions from it
  // towards the chamfer's edge on each under. -1 when the unders do not meet.
  int ChamferGetCornerDirections(Tag face, const Tags& unders, Vec& corner, Dir& first,
                                 Dir& second);
  void FindFaceConvexity(Tag face, const Tags& unders, ChamferConvexity& convexity);
  bool GetConvexityBetweenChamferFaceAndUnder(Tag face, Tag under, ChamferConvexity& convexity);
  // Where the first and last line edges of the face meet; false, and nothing written, otherwise.
  bool GetVertexOfLinearEdges(Tag face, Vec& point);

  // ---- Offsets and angles ----

  // Measures the record's two parameters in the sense of its chamfer type.
  bool ChamferGetOffsets(ChamferDataUnit& record);
  // The intersection of the unders' surfaces nearest the face, which the caller deletes; 0 with
  // status -1 when they do not meet.
  Tag CreateUndersIntersectionCurve(Tag face, const Tags& unders, SLB_interval_s& interval,
                                    int& status);
  void ChamferGetAngleBetweenFaces(Tag face, Tag first, Tag second, double& interiorAngle,
                                   double& normalAngle, bool& perpendicular);

  // ---- Corner cones and vertex chamfers ----

  bool IsCornerConeChamfer(ChamferDataUnit& record);
  bool FindUndersForCornerConeChamfer(Tag face, Tags& unders);
  bool IsCornerConeUnderPair(Tag axial, Tag other);
  // A plane square to the axis of the other face.
  bool CheckConeChamferCondition_C2(Tag plane, Tag other);
  // Two coaxial surfaces.
  bool CheckConeChamferCondition_C3(Tag first, Tag second);
  void FindChamferNeighborFaces(Tag face, std::set<Tag>& neighbours);
  // The face that closes three equal chamfers meeting at a corner; its sides are those chamfers.
  bool IsVertexChamfer(Version version, ChamferDataUnit& record);
  void VertexChamferSelectNeighbours(const std::map<Tag, double>& distances,
                                     const std::map<Tag, Tags>& unders, Tags& selected);

  // ---- Profile edges ----

  // False when a neighbour has no single far vertex; `cornerBeyond` tells whether the neighbour
  // lines meet on the corner that the chamfer cut away.
  bool IsEdgeChamferCorner(Tag firstVertex, Tag secondVertex, Tag firstNeighbour,
                           Tag secondNeighbour, bool& cornerBeyond);
  bool ChamferEdgeGetOffsets(const Vec& first, const Vec& second, Tag firstNeighbour,
                             Tag secondNeighbour, ChamferType type,
                             ChamferOrientationType& orientation, double& firstDistance,
                             double& secondDistance);

  // The cache of two-under answers; a null record marks a face that is none.
  const std::map<std::pair<Tag, ChamferType>, std::unique_ptr<ChamferDataUnit>>&
  GetTwoUnderChamferDataUnitPtrMap() const {
    return twoUnderCache_;
  }

 private:
  const SLBUtils& Utils() const;
  ChamferDataUnit* Keep(const ChamferDataUnit& record);
  bool DependsOnSeeds(Version version, const ChamferDataUnit& record, ChamferType type,
                      const std::set<Tag>& seeds, ResultType& result);
  bool ChamferFaceOffsets(ChamferDataUnit& record, Tag first, Tag second);
  bool ConeFaceOffsets(ChamferDataUnit& record, Tag first, Tag second);

  Interaction* interaction_;
  std::set<Tag> skipped_;
  bool findOnSheetMetal_ = true;
  ChamferType type_ = ChamferTypeFaceOffset;
  Groups groups_;
  std::vector<std::unique_ptr<ChamferDataUnit>> owned_;  // The records of `groups_`.
  EdgeIsChamferFailCondition edgeFailCondition_ = EdgeIsChamferFailCondition::kRecognised;
  std::map<std::pair<Tag, ChamferType>, std::unique_ptr<ChamferDataUnit>> twoUnderCache_;
};

}  // namespace ZELMOUNIT017
