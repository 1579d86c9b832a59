/*
 * Sorts found records by the clusters their two entities lie in and, when asked to filter, lets
 * one relation of each type through between two clusters or between a cluster and a reference.
 * Classifying stores its result in the data object, and the steps that test or register a relation
 * read it there, so they answer for the last record classified. Clusters are built when a face is
 * first asked for and remembered by face and instance. The data object owns clusters and
 * relations, which point at each other without owning. The tester drives the same steps singly.
 */
#include "finding/relation_finder_cluster_data.h"

#include <algorithm>

#include "finding/found_relation_data.h"
#include "kernel/slb_utils.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {

namespace {

// The types for which one relation between two clusters stands for all; a tangent between
// adjacent faces is judged too.
bool IsFilteredType(const FoundRelationData& record) {
  // Tested apart from the switch, because a plain tangent is not among the types listed there.
  if (record.IsTangentBetweenAdjacentFaces()) return true;
  switch (record.GetRelationType()) {
    case RelationTypeSimilar:
    case RelationTypeParallel:
    case RelationTypePerpendicular:
    case RelationTypeConcentric:
    case RelationTypeSymmetric:
    case RelationTypeCoPlanar:
    case RelationTypeCoPlaxis:
      return true;
    default:
      return false;
  }
}

// While the thickness of a shell or of sheet metal changes, a face that the operation offsets
// must not bring its offset partners into its cluster.
bool ShouldAskOffsets(Interaction* interaction, Tag face) {
  const OperationType type = interaction->GetOperationType();
  if (type != OperationTypeDragShellThickness && type != OperationTypeChangeSheetMetalThickness) {
    return true;
  }
  // An operation of another class, or none, leaves the cast null, and the offsets are then asked
  // for as usual. Only the first operation is looked at.
  const auto* operation =
      dynamic_cast<const OffsetFacesOp*>(interaction->GetOperationsManager()->GetFirstOperation());
  return !operation || !operation->GetOffsetData().GetOffsetDataConst(face);
}

}  // namespace

// ---- Cluster relations

RelationFinderClusterRelation::RelationFinderClusterRelation(RelationFinderCluster* from,
                                                             RelationFinderCluster* to,
                                                             const ClusterMember& reference,
                                                             RelationType type)
    : from_(from), to_(to), reference_(reference), type_(type) {
  // Registers at both ends, so a search through the list of either cluster finds it. For a
  // relation to a reference the second cluster is null.
  if (from_) from_->AddUsingRelation(this);
  if (to_) to_->AddUsingRelation(this);
}

bool RelationFinderClusterRelation::IsEqual(const RelationFinderCluster* p,
                                            const RelationFinderCluster* q,
                                            RelationType type) const {
  return type_ == type && ((from_ == p && to_ == q) || (from_ == q && to_ == p));
}

bool RelationFinderClusterRelation::IsEqual(const RelationFinderCluster* from,
                                            const ClusterMember& reference,
                                            RelationType type) const {
  // Tag and instance must both match, so one entity in two instances counts as two references.
  return type_ == type && from_ == from && reference_ == reference;
}

// ---- The data

RelationFinderClusterData::~RelationFinderClusterData() {
  for (RelationFinderCluster* cluster : clusters_) delete cluster;
  for (RelationFinderClusterRelation* relation : relations_) delete relation;
}

// A switch that is off lets the record through and registers nothing. With the filter on, the
// first parallel record between clusters A and B is wanted and the second is not, while a
// concentric one between them is judged against concentric relations only.
bool RelationFinderClusterData::IsWantedRelation(const FoundRelationData& record,
                                                 std::string* reason, bool rejectShellLike,
                                                 bool rejectBetweenClusterFaces,
                                                 bool filterBetweenTwoClusters,
                                                 bool filterBetweenClusterAndReference) {
  bool wanted = true;
  std::string text;
  // Leaves only a text: the record is still classified and judged below, where the text may be
  // replaced.
  if (!IsFilteredType(record)) text = "Not filtering for Relation type";
  EvaluateRelationClusters(record);
  switch (kind_) {
    case kBetweenClusterFaces:
      if (rejectBetweenClusterFaces) {
        text = "Between Cluster Faces";
        wanted = false;
      }
      break;
    case kBetweenTwoClusters:
      if (filterBetweenTwoClusters) {
        text = "Between Two Clusters";
        wanted = AttemptToCreateRelationObject();
      }
      break;
    case kBetweenClusterAndReference:
      if (filterBetweenClusterAndReference) {
        text = "Between Cluster and Reference";
        wanted = AttemptToCreateRelationObject();
      }
      break;
    case kOther:
      text = "No Clusters";
      if (IsShellLike(record) && rejectShellLike) {
        text = "Shell Like Concentric";
        wanted = false;
      }
      break;
  }
  if (reason) *reason = text;
  return wanted;
}

// Clears the former result first, as the branches below fill only the members they need.
void RelationFinderClusterData::EvaluateRelationClusters(const FoundRelationData& record) {
  kind_ = kOther;
  fromCluster_ = nullptr;
  toCluster_ = nullptr;
  reference_ = {kNullTag, nullptr};
  relationType_ = record.GetRelationType();
  RelationFinderCluster* from =
      GetClusterObject({record.GetFromEntity(), record.GetFromInstance()});
  RelationFinderCluster* to = GetClusterObject({record.GetToEntity(), record.GetToInstance()});
  if (from && to) {
    // Equal pointers mean one cluster, since the first lookup enters the cluster's members in the
    // map for the second to find. Coincident faces in different instances get separate clusters
    // and so count as two.
    kind_ = from == to ? kBetweenClusterFaces : kBetweenTwoClusters;
    fromCluster_ = from;
    toCluster_ = to;
  } else if (from) {
    kind_ = kBetweenClusterAndReference;
    fromCluster_ = from;
    reference_ = {record.GetToEntity(), record.GetToInstance()};
  } else if (to) {
    kind_ = kBetweenClusterAndReference;
    // The cluster takes the from side even when it is the record's far end, so a record and its
    // reverse give the same relation.
    fromCluster_ = to;
    reference_ = {record.GetFromEntity(), record.GetFromInstance()};
  }
}

// A face without a cluster is remembered as null, which spares the search next time; a tag that is
// not a face returns before the map is touched.
RelationFinderCluster* RelationFinderClusterData::GetClusterObject(const ClusterMember& face) {
  if (!interaction_->GetSLBUtils().IsFace(face.first)) return nullptr;
  const auto known = faceMap_.find(face);
  if (known != faceMap_.end()) return known->second;
  RelationFinderCluster* cluster = CreateClusterObject(interaction_, face.first, face.second);
  if (!cluster) {
    faceMap_[face] = nullptr;
    return nullptr;
  }
  clusters_.push_back(cluster);
  for (const ClusterMember& member : cluster->faces_) faceMap_[member] = cluster;
  return cluster;
}

// Coincidence is searched by tag alone, and every member then takes the instance passed in. Fewer
// than two faces make no cluster.
RelationFinderCluster* RelationFinderClusterData::CreateClusterObject(Interaction* interaction,
                                                                      Tag face,
                                                                      Instance* instance) {
  std::set<Tag> faces;
  if (FindClusterFaces(interaction, face, faces) < 2) return nullptr;
  auto* cluster = new RelationFinderCluster;
  for (Tag member : faces) cluster->faces_.push_back({member, instance});
  return cluster;
}

// Follows coincidence from face to face, so a cluster can hold faces that the toolkit does not
// report for the start. If 10 reports 10 and 20, 20 reports 20 and 30, and 30 only itself, the set
// becomes 10, 20, 30 and the count is 3.
int RelationFinderClusterData::FindClusterFaces(Interaction* interaction, Tag face,
                                                std::set<Tag>& faces) {
  std::vector<Tag> frontier = {face};
  std::set<Tag> visited;
  while (!frontier.empty()) {
    std::vector<Tag> next;
    for (Tag current : frontier) {
      // Faces that report each other would otherwise keep the waves going for ever.
      if (!visited.insert(current).second) continue;
      std::vector<Tag> coincident;
      // Whether to ask for offset partners is decided for each face reached, not once for the
      // start.
      ToolkitFaceCollectCoincident(interaction->GetVersion(), current, coincident,
                                   ShouldAskOffsets(interaction, current), true);
      for (Tag found : coincident) {
        faces.insert(found);
        next.push_back(found);
      }
    }
    frontier = std::move(next);
  }
  return static_cast<int>(faces.size());
}

// The kind is tested first, as the from cluster is null for a record without clusters. Searching
// that cluster's list alone is enough, because a relation registers with both ends.
bool RelationFinderClusterData::DoesRelationExistBetweenTwoClusters() const {
  return kind_ == kBetweenTwoClusters &&
         std::ranges::any_of(fromCluster_->GetUsingRelations(),
                             [&](const RelationFinderClusterRelation* relation) {
                               return relation->IsEqual(fromCluster_, toCluster_,
                                                        static_cast<RelationType>(relationType_));
                             });
}

bool RelationFinderClusterData::DoesRelationExistBetweenClusterAndRefernece() const {
  return kind_ == kBetweenClusterAndReference &&
         std::ranges::any_of(fromCluster_->GetUsingRelations(),
                             [&](const RelationFinderClusterRelation* relation) {
                               return relation->IsEqual(fromCluster_, reference_,
                                                        static_cast<RelationType>(relationType_));
                             });
}

// Registers as well as answers: called twice for one classified record between clusters, it cannot
// give true the second time. The constructor enters the relation with its clusters, while
// relations_ keeps it for deletion.
bool RelationFinderClusterData::AttemptToCreateRelationObject() {
  const auto type = static_cast<RelationType>(relationType_);
  if (kind_ == kBetweenTwoClusters) {
    if (DoesRelationExistBetweenTwoClusters()) return false;
    relations_.push_back(
        new RelationFinderClusterRelation(fromCluster_, toCluster_, {kNullTag, nullptr}, type));
    return true;
  }
  if (kind_ == kBetweenClusterAndReference) {
    if (DoesRelationExistBetweenClusterAndRefernece()) return false;
    relations_.push_back(
        new RelationFinderClusterRelation(fromCluster_, nullptr, reference_, type));
    return true;
  }
  return false;
}

// The clusters are handed out whatever the answer: both are null when neither entity has one, and
// only the second is null for a cluster and a reference. No relation is registered.
bool RelationFinderClusterData::HaveRelationBetweenTwoClusters(const FoundRelationData& record,
                                                               RelationFinderCluster*& from,
                                                               RelationFinderCluster*& to) {
  EvaluateRelationClusters(record);
  from = fromCluster_;
  to = toCluster_;
  return DoesRelationExistBetweenTwoClusters();
}

// Looks the face up without an instance, so its cluster is kept apart from those of records that
// carry one. A caller that counts the faces, as FindBlendConflict does, has to start with an empty
// vector.
bool RelationFinderClusterData::GetClusterFaces(Tag face, std::vector<Tag>& faces) {
  const RelationFinderCluster* cluster = GetClusterObject({face, nullptr});
  if (!cluster) return false;
  for (const ClusterMember& member : cluster->GetFacesRefDefs()) faces.push_back(member.first);
  return true;
}

// Reads the stored kind, so the record must be the last one classified; one that touches a cluster
// is never shell-like here.
bool RelationFinderClusterData::IsShellLike(const FoundRelationData& record) {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  if (!options || options->GetShellLikeMode() != ShellLikeModeIgnoreShellLikeConcentricCylinders ||
      kind_ != kOther || record.GetRelationType() != RelationTypeConcentric) {
    return false;
  }
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const Tag from = record.GetFromEntity();
  const Tag to = record.GetToEntity();
  const auto isCylinderFace = [&](Tag entity) {
    return kernel.IsFace(entity) && kernel.GetGeometryData(entity) == EntityClass::kCylinder;
  };
  // The cylinder tests stand before the body comparison, so parent bodies are asked only of faces.
  if (record.GetFromInstance() != record.GetToInstance() || !isCylinderFace(from) ||
      !isCylinderFace(to) ||
      interaction_->EntityGetParentBody(from) != interaction_->EntityGetParentBody(to)) {
    return false;
  }
  Interaction::TagLists faceSets;
  return interaction_->AreFacesShellLike(from, to, false, faceSets);
}

// ---- Tester

bool RelationFinderClusterTester::AttemptToCreateRelationObject(const FoundRelationData& record) {
  // Classifying replaces the stored kind, clusters and reference, so asking about another record
  // in between changes what GetRelationData returns.
  data_->EvaluateRelationClusters(record);
  return data_->AttemptToCreateRelationObject();
}

bool RelationFinderClusterTester::DoesRelationExistBetweenClusterAndRefernece(
    const FoundRelationData& record) {
  data_->EvaluateRelationClusters(record);
  return data_->DoesRelationExistBetweenClusterAndRefernece();
}

bool RelationFinderClusterTester::DoesRelationExistBetweenTwoClusters(
    const FoundRelationData& record) {
  data_->EvaluateRelationClusters(record);
  return data_->DoesRelationExistBetweenTwoClusters();
}

bool RelationFinderClusterTester::IsBetweenClusterFaces(const FoundRelationData& record) {
  data_->EvaluateRelationClusters(record);
  return data_->kind_ == RelationFinderClusterData::kBetweenClusterFaces;
}

bool RelationFinderClusterTester::IsBetweenTwoClusters(const FoundRelationData& record) {
  data_->EvaluateRelationClusters(record);
  return data_->kind_ == RelationFinderClusterData::kBetweenTwoClusters;
}

bool RelationFinderClusterTester::IsBetweenOneClusterAndReference(const FoundRelationData& record) {
  data_->EvaluateRelationClusters(record);
  return data_->kind_ == RelationFinderClusterData::kBetweenClusterAndReference;
}

bool RelationFinderClusterTester::IsBetweenOther(const FoundRelationData& record) {
  data_->EvaluateRelationClusters(record);
  return data_->kind_ == RelationFinderClusterData::kOther;
}

bool RelationFinderClusterTester::IsShellLike(const FoundRelationData& record) {
  // Without this the answer would rest on the kind of the record classified before.
  data_->EvaluateRelationClusters(record);
  return data_->IsShellLike(record);
}

RelationFinderCluster* RelationFinderClusterTester::CreateClusterObject(Tag face,
                                                                        Instance* instance) {
  // Goes past the face map: each call that finds a cluster builds a separate one, even for a face
  // the data already knows.
  return RelationFinderClusterData::CreateClusterObject(data_->interaction_, face, instance);
}

RelationFinderClusterRelation* RelationFinderClusterTester::CreateRelationObject(
    RelationFinderCluster* from, RelationFinderCluster* to, RelationType type) {
  // The clusters keep a bare pointer to the relation, so it has to outlive any search through
  // their lists.
  return new RelationFinderClusterRelation(from, to, {kNullTag, nullptr}, type);
}

const std::vector<RelationFinderClusterRelation*>& RelationFinderClusterTester::GetRelationArray()
    const {
  return data_->relations_;
}

int RelationFinderClusterTester::GetRelationArraySize() const {
  return static_cast<int>(data_->relations_.size());
}

void RelationFinderClusterTester::GetRelationData(RelationFinderCluster*& from,
                                                  RelationFinderCluster*& to,
                                                  ClusterMember& reference, int& type) const {
  // Returns the last classification without making one. Before the first record the pointers are
  // null and the type is -1.
  from = data_->fromCluster_;
  to = data_->toCluster_;
  reference = data_->reference_;
  type = data_->relationType_;
}

bool RelationFinderClusterTester::IsRelationTypeValid(const FoundRelationData& record) {
  return IsFilteredType(record);
}

}  // namespace ZELMOUNIT017
