#pragma once

// The records that a relation find collects before it turns them into relation objects.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Instance;
class Interaction;
class Relation;
class RelationFinderClusterData;
class RelationFinderInfo;
struct ZOBFoundRelationship;

// Orders records by their members and type: by the count of values first, then by the values.
struct FoundRelationKey {
  std::vector<int32_t> values;

  bool operator<(const FoundRelationKey& other) const {
    if (values.size() != other.values.size()) return values.size() < other.values.size();
    return values < other.values;
  }
  bool operator==(const FoundRelationKey&) const = default;
};

// One relation that a find has found or proposes, between one to three entities. It owns nothing.
class FoundRelationData {
 public:
  FoundRelationData() = default;
  FoundRelationData(Interaction* interaction, int level, RelationType type, Instance* fromInstance,
                    Tag from, Instance* toInstance, Tag to, Instance* otherInstance, Tag other);
  // From a relationship that the solver's relationship manager returned.
  FoundRelationData(Interaction* interaction, const ZOBFoundRelationship& found, int level);

  int GetLevel() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  RelationType GetRelationType() const { return type_; }
  void SetRelationType(RelationType type) { type_ = type; }
  Tag GetFromEntity() const { return from_; }
  Instance* GetFromInstance() const { return fromInstance_; }
  Tag GetToEntity() const { return to_; }
  Instance* GetToInstance() const { return toInstance_; }
  Tag GetOtherEntity() const { return other_; }
  Instance* GetOtherInstance() const { return otherInstance_; }
  bool IsAccepted() const { return accepted_; }
  bool IsConsumed() const { return consumed_; }
  void SetConsumed(bool consumed) { consumed_ = consumed; }

  // How many of from, to and other the type uses: 0 to 3.
  int GetMemberCount() const;
  FoundRelationKey MakeKey() const;
  // Sets the accepted flag and returns it. Accepting a record that is not accepted yet with
  // `askApplication` lets the application's callback decide, once.
  bool Accept(bool accept, bool askApplication);
  // The interaction's relations that already stand for this record; how many were appended.
  int FindEquivalentRelations(RelationFinderClusterData& clusters,
                              std::vector<Relation*>& relations) const;
  // Null when the relation cannot be made; the references made for it then go again, unless
  // something uses them.
  Relation* CreateRelationObject();

  // ---- What the acceptance asks. A rigid-feature face is one the toolkit holds in a rigid
  // feature.

  bool HasRPFFace() const;
  // A rigid-feature face that the find options do not include.
  bool HasExcludedRPFFace() const;
  // Asks the configure manager when the find serves configure, else the interaction.
  bool IsBetweenRigidEntities(RelationFinderInfo& info) const;
  // Two faces of one instance are wanted only within one occurrence of every pattern that holds
  // both, and never in a pattern of rigid occurrences.
  bool IsWantedForFacePatterns() const;
  // Two faces of one plate in one instance are wanted only when both are thickness faces.
  bool IsWantedForPlates() const;
  // Both members in one instance and body, on one geometry or on coincident ones.
  bool IsBetweenCoincidentGeometries() const;
  // Two faces of that kind: pieces of one surface, as files often write a round face.
  bool IsBetweenFacesOfOneSurface() const;
  // A tangent record between two faces that share an edge, both without instance.
  bool IsTangentBetweenAdjacentFaces() const;

 private:
  Interaction* interaction_ = nullptr;
  int level_ = 0;
  bool accepted_ = false;
  bool consumed_ = false;
  RelationType type_ = static_cast<RelationType>(0);
  Instance* fromInstance_ = nullptr;
  Tag from_ = kNullTag;
  Instance* toInstance_ = nullptr;
  Tag to_ = kNullTag;
  Instance* otherInstance_ = nullptr;
  Tag other_ = kNullTag;
};

// The ordered records of one find, with an index from key to position that is rebuilt on demand.
class FoundRelationDataArray {
 public:
  explicit FoundRelationDataArray(Interaction* interaction);
  FoundRelationDataArray(Interaction* interaction, const FoundRelationData& record);

  int GetSize() const { return static_cast<int>(records_.size()); }
  // Both throw std::out_of_range outside the records.
  FoundRelationData GetAt(int position) const { return records_.at(position); }
  FoundRelationData& GetRecord(int position) { return records_.at(position); }

  // With `keepIndex`, an index in step stays in step.
  void Add(const FoundRelationData& record, bool keepIndex);
  bool Find(const FoundRelationData& record, int& position);
  int RemoveDuplicates();
  // Takes over the other array's accepted records that are not consumed yet.
  void AppendAcceptedFrom(FoundRelationDataArray& other);

  void RebuildSymmetricPairs();
  void ClearSymmetricPairs();
  bool HasSymmetricPair(Tag first, Instance* firstInstance, Tag second,
                        Instance* secondInstance) const;
  void AddTangentRelationsOfAdjacentFaces(Tag face, Tag excludedFace, FoundRelationDataArray& out);

  // Matches or makes the relation objects of the accepted records: 0, or 5.
  ResultType CreateRelationObjects(RelationFinderClusterData& clusters,
                                   std::vector<Relation*>* relations);

 private:
  bool IndexInStep() const { return index_.size() == records_.size(); }

  Interaction* interaction_;
  std::vector<FoundRelationData> records_;
  std::map<FoundRelationKey, int> index_;
  std::set<FoundRelationKey> symmetricPairs_;
};

}  // namespace ZELMOUNIT017
