#pragma once

// Faces whose surfaces coincide form a cluster. Between clusters a relation of one type need only
// be found once, and a relation between faces of one cluster adds nothing.

#include <map>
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
// made for, and the cluster relations that use it.
class RelationFinderCluster {
 public:
  const std::vector<ClusterMember>& GetFacesRefDefs() const { return faces_; }
  const std::vector<RelationFinderClusterRelation*>& GetRelations() const { return relations_; }

 private:
  friend class RelationFinderClusterData;
  std::vector<ClusterMember> faces_;
  std::vector<RelationFinderClusterRelation*> relations_;
};

// A relation already found from a cluster to another cluster, or to a reference outside any.
class RelationFinderClusterRelation {
 public:
  RelationFinderCluster* GetFromCluster() const { return from_; }
  RelationFinderCluster* GetToCluster() const { return to_; }
  const ClusterMember& GetReference() const { return reference_; }
  RelationType GetRelationType() const { return type_; }

 private:
  friend class RelationFinderClusterData;
  RelationFinderCluster* from_ = nullptr;
  RelationFinderCluster* to_ = nullptr;
  ClusterMember reference_ = {kNullTag, nullptr};
  RelationType type_ = static_cast<RelationType>(0);
};

class RelationFinderClusterData {
 public:
  explicit RelationFinderClusterData(Interaction* interaction) : interaction_(interaction) {}
  RelationFinderClusterData(const RelationFinderClusterData&) = delete;
  RelationFinderClusterData& operator=(const RelationFinderClusterData&) = delete;
  ~RelationFinderClusterData();

  bool IsWantedRelation(const FoundRelationData& record, std::string* reason,
                        bool rejectShellLike, bool rejectBetweenClusterFaces,
                        bool filterBetweenTwoClusters, bool filterBetweenClusterAndReference);
  // Appends the faces of the face's cluster; false when it has none.
  bool GetClusterFaces(Tag face, std::vector<Tag>& faces);
  bool HaveRelationBetweenTwoClusters(const FoundRelationData& record,
                                      RelationFinderCluster*& from, RelationFinderCluster*& to);

 private:
  Interaction* interaction_;
  std::vector<RelationFinderCluster*> clusters_;
  std::vector<RelationFinderClusterRelation*> relations_;
  // Null for a face known to lie in no cluster.
  std::map<ClusterMember, RelationFinderCluster*> faceMap_;
  int kind_ = 3;  // Of the last classified record: 3 is "other".
  RelationFinderCluster* fromCluster_ = nullptr;
  RelationFinderCluster* toCluster_ = nullptr;
  ClusterMember reference_ = {kNullTag, nullptr};
  int relationType_ = -1;
};

}  // namespace ZELMOUNIT017
