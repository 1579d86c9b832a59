#pragma once

// Faces whose surfaces coincide form a cluster. Between clusters a relation of one type need only
// be found once, and a relation between faces of one cluster adds nothing. The cluster data of
// one find remembers every cluster it met (and the faces that have none) and the relations it let
// through between clusters, and judges each found record against them.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class FoundRelationData;
class Instance;
class Interaction;
class RelationFinderClusterRelation;

using ClusterMember = std::pair<Tag, Instance*>;

// The faces of one cluster, in ascending tag order, all with the instance of the face it was
// made for, and the cluster relations that use it. It owns neither.
class RelationFinderCluster {
 public:
  const std::vector<ClusterMember>& GetFacesRefDefs() const { return faces_; }
  const std::vector<RelationFinderClusterRelation*>& GetUsingRelations() const {
    return usingRelations_;
  }
  void AddUsingRelation(RelationFinderClusterRelation* relation) {
    usingRelations_.push_back(relation);
  }

 private:
  friend class RelationFinderClusterData;
  std::vector<ClusterMember> faces_;
  std::vector<RelationFinderClusterRelation*> usingRelations_;
};

// A relation let through from a cluster to another cluster, or to a reference outside any. It
// registers itself with the clusters it joins.
class RelationFinderClusterRelation {
 public:
  RelationFinderClusterRelation(RelationFinderCluster* from, RelationFinderCluster* to,
                                const ClusterMember& reference, RelationType type);

  RelationFinderCluster* GetFromCluster() const { return from_; }
  RelationFinderCluster* GetToCluster() const { return to_; }
  const ClusterMember& GetReference() const { return reference_; }
  RelationType GetType() const { return type_; }

  // Joins the two clusters, in either order, with this type.
  bool IsEqual(const RelationFinderCluster* p, const RelationFinderCluster* q,
               RelationType type) const;
  // Goes from the cluster to the reference with this type.
  bool IsEqual(const RelationFinderCluster* from, const ClusterMember& reference,
               RelationType type) const;

 private:
  RelationFinderCluster* from_;
  RelationFinderCluster* to_;
  ClusterMember reference_;
  RelationType type_;
};

class RelationFinderClusterData {
 public:
  // What the last classified record joins.
  enum Kind {
    kBetweenClusterFaces = 0,
    kBetweenTwoClusters = 1,
    kBetweenClusterAndReference = 2,
    kOther = 3,
  };

  explicit RelationFinderClusterData(Interaction* interaction) : interaction_(interaction) {}
  RelationFinderClusterData(const RelationFinderClusterData&) = delete;
  RelationFinderClusterData& operator=(const RelationFinderClusterData&) = delete;
  ~RelationFinderClusterData();

  // Whether the record adds something beyond the clusters' relations. A record between faces of
  // one cluster, or repeating a relation already let through between two clusters (or a cluster
  // and a reference), is not wanted when the matching switch is on; letting one through records
  // it. Concentric cylinders of one body that form a shell are not wanted either, in the find
  // options' strict shell-like mode. `reason` receives the last reason met.
  bool IsWantedRelation(const FoundRelationData& record, std::string* reason, bool rejectShellLike,
                        bool rejectBetweenClusterFaces, bool filterBetweenTwoClusters,
                        bool filterBetweenClusterAndReference);
  // Appends the faces of the face's cluster; false when it has none.
  bool GetClusterFaces(Tag face, std::vector<Tag>& faces);
  // Classifies the record and hands out its clusters; true only when a relation of its type
  // already joins its two clusters.
  bool HaveRelationBetweenTwoClusters(const FoundRelationData& record, RelationFinderCluster*& from,
                                      RelationFinderCluster*& to);

  // ---- Steps, on the stored classification

  void EvaluateRelationClusters(const FoundRelationData& record);
  // Makes and remembers the cluster on first sight of a face; null for a face without one, and
  // for a tag that is not a face.
  RelationFinderCluster* GetClusterObject(const ClusterMember& face);
  // Null unless the face has coincident faces. The caller owns the cluster.
  static RelationFinderCluster* CreateClusterObject(Interaction* interaction, Tag face,
                                                    Instance* instance);
  // The faces coincident with the face, the face included, found breadth first; their count.
  static int FindClusterFaces(Interaction* interaction, Tag face, std::set<Tag>& faces);
  // Lets the classified relation through once: false when its clusters are already joined by
  // one of its type, or it is not between clusters.
  bool AttemptToCreateRelationObject();
  bool DoesRelationExistBetweenClusterAndRefernece() const;
  bool IsShellLike(const FoundRelationData& record);

 private:
  friend class RelationFinderClusterTester;

  bool DoesRelationExistBetweenTwoClusters() const;

  Interaction* interaction_;
  std::vector<RelationFinderCluster*> clusters_;
  std::vector<RelationFinderClusterRelation*> relations_;
  // Null for a face known to lie in no cluster. Ordered by tag, then by instance address: only
  // lookups use it.
  std::map<ClusterMember, RelationFinderCluster*> faceMap_;
  Kind kind_ = kOther;
  RelationFinderCluster* fromCluster_ = nullptr;
  RelationFinderCluster* toCluster_ = nullptr;
  ClusterMember reference_ = {kNullTag, nullptr};
  int relationType_ = -1;
};

// Reaches into the cluster data for tests.
class RelationFinderClusterTester {
 public:
  explicit RelationFinderClusterTester(RelationFinderClusterData* data) : data_(data) {}

  // Each classifies the record first.
  bool AttemptToCreateRelationObject(const FoundRelationData& record);
  bool DoesRelationExistBetweenClusterAndRefernece(const FoundRelationData& record);
  bool DoesRelationExistBetweenTwoClusters(const FoundRelationData& record);
  bool IsBetweenClusterFaces(const FoundRelationData& record);
  bool IsBetweenTwoClusters(const FoundRelationData& record);
  bool IsBetweenOneClusterAndReference(const FoundRelationData& record);
  bool IsBetweenOther(const FoundRelationData& record);
  bool IsShellLike(const FoundRelationData& record);

  RelationFinderCluster* CreateClusterObject(Tag face, Instance* instance);
  // A new relation registered with its clusters, which the data does not list; the caller owns
  // it.
  RelationFinderClusterRelation* CreateRelationObject(RelationFinderCluster* from,
                                                      RelationFinderCluster* to, RelationType type);
  const std::vector<RelationFinderClusterRelation*>& GetRelationArray() const;
  int GetRelationArraySize() const;
  void GetRelationData(RelationFinderCluster*& from, RelationFinderCluster*& to,
                       ClusterMember& reference, int& type) const;
  // Whether the cluster filter considers the type at all.
  static bool IsRelationTypeValid(const FoundRelationData& record);

 private:
  RelationFinderClusterData* data_;
};

}  // namespace ZELMOUNIT017
