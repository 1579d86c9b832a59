#pragma once

// A geometric fact about references: a distance or an angle between them, that they are parallel,
// tangent or symmetric about a plane, that they are rigid together, and so on.
//
// The order of the references matters: the plane of a Symmetric or PlanarAngle relation, for one,
// comes third. A relation is a user of every reference that it names in any capacity. Destroying
// one of those takes it out of the relation, which may be left with fewer than its type needs.
//
// Geometric mirrors are held as relations. A *mirror frame* is a Rigid relation whose first two
// references are perpendicular construction lines and whose others are the mirrored geometry;
// Symmetric relations between the lines of two frames join the two sides.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "kernel/entity_class.h"
#include "kernel/kernel_fwd.h"
#include "model/relations/relation_bindable_object.h"
#include "solver/graph/help_data.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class FoundData;
class FoundDataMember;
class Loop;
class RelationDefData;
class WrapCut;
enum class GeometrySubtype : int;

using ReferenceAndSubtype = std::pair<ReferenceBase*, RelationSubtype>;

// What hangs on one end of a relation.
struct RelationEndData {
  std::vector<RelationBindableObject*> bindingObjects;
  // The references that support the end, each with how it asks the end to behave.
  std::vector<std::pair<ReferenceBase*, RelationEndBehaviourType>> supportingBehaviours;
};

// One side of an offset. A face points the way its own normal does; for anything else `sense` says
// whether to keep the normal of its geometry or to reverse it.
struct OffsetSide {
  Tag entity = kNullTag;
  bool sense = true;
};

// How two offset entities lie. "In front" is the side that a normal points to.
struct OffsetOrientation {
  bool frontOfFirst = false;   // The second lies in front of the first.
  bool frontOfSecond = false;  // The first lies in front of the second.
  double distance = 0.0;       // Its sign means nothing.
};

// An offset in the toolkit's terms. Between opposed normals the value is positive when the entities
// stand back to back; between aligned ones, when the second is in front of the first.
struct OffsetMeasurement {
  GYX_offset_type type{};
  double value = 0.0;
  OffsetOrientation orientation;
  bool usedBruteForce = false;
};

struct RelationFields {
  RelationType type = RelationTypeFixed;
  double value = 0.0;
  bool valueConstrained = true;
  AlignmentType alignment = AlignmentTypeCurrent;

  std::vector<ReferenceBase*> references;
  TaggedMap<ReferenceBase, RelationSubtype> subtypes;
  TaggedMap<ReferenceBase, bool> senses;
  TaggedMap<ReferenceBase, RelationEndData> ends;
  TaggedMap<ReferenceBase, HelpData> helpData;
  std::vector<std::vector<Reference*>> loopEdgeMapping;

  FoundData* foundData = nullptr;
  TaggedSet<FoundDataMember> foundDataMembers;
  // Keeps the relation out of the over-defined regions made without the solver's own regions.
  bool excludedFromOverdefinedRegions = false;
};

class Relation final : public Undoable<Relation, RelationFields, RelationBindableObject> {
 public:
  using EndData = RelationEndData;
  using ReferencePair = std::pair<Reference*, Reference*>;
  using SensePair = std::pair<bool, bool>;

  // ---- Making (relation.cpp)

  // Null when the references do not suit the type. The value is measured from the geometry.
  static Relation* Create(Interaction* interaction, RelationType type,
                          const std::vector<ReferenceBase*>& references,
                          ResultType* result = nullptr);
  static Relation* Create(Interaction* interaction, RelationType type,
                          const std::vector<Reference*>& references, ResultType* result = nullptr);
  static Relation* CreateBinary(Interaction* interaction, RelationType type, ReferenceBase* first,
                                ReferenceBase* second);
  static Relation* CreateUnary(Interaction* interaction, RelationType type,
                               ReferenceBase* reference);

  static bool IsReferenceCombinationValid(Interaction* interaction,
                                          const std::vector<ReferenceBase*>& references,
                                          RelationType type, ResultType* result = nullptr);
  bool IsReferenceCombinationValid() const;

  // ---- Type and value

  // Distances, angles, radii and offsets.
  static bool IsValueType(RelationType type);
  RelationType GetType() const { return fields_.type; }

  // A length in model units or an angle in radians.
  double GetValue() const { return fields_.value; }
  void SetValue(double value);
  bool GetIsValueConstrained() const { return fields_.valueConstrained; }
  void SetIsValueConstrained(bool constrained);
  // Of an offset's normals.
  AlignmentType GetAlignment() const { return fields_.alignment; }
  void SetAlignment(AlignmentType alignment);

  std::string ToString() const;

  // ---- References

  const std::vector<ReferenceBase*>& GetReferences() const { return fields_.references; }
  std::vector<ReferenceBase*> GetDefiningReferenceArray() const override { return GetReferences(); }
  int GetNumReferences() const { return static_cast<int>(fields_.references.size()); }
  ReferenceBase* GetReference(int index) const;  // Null outside the list.
  bool GetIsDangling() const;                    // Some reference is.

  // The new reference takes the old one's place, but none of its subtype, sense, end or help data.
  // False, and nothing changes, when it is in the list already or does not suit the relation.
  bool SwapReference(ReferenceBase* oldReference, ReferenceBase* newReference);
  // Forgets the reference in every capacity. The value is not measured again.
  void RemoveReference(ReferenceBase* reference) override;

  // Which part of the geometry is meant; Boundary when none is set. By tag, only a reference
  // without instance is found. Subtypes and senses can be set only for the relation's references.
  RelationSubtype GetRelationSubtype(const ReferenceBase* reference) const;
  RelationSubtype GetRelationSubtype(Tag entity) const;
  void SetRelationSubtype(ReferenceBase* reference, RelationSubtype subtype, bool remeasure);

  bool GetReferenceSense(const ReferenceBase* reference) const;  // True when none is set.
  void SetReferenceSense(ReferenceBase* reference, bool sense, bool remeasure);

  const TaggedMap<ReferenceBase, HelpData>& GetReferenceToHelpDataMap() const {
    return fields_.helpData;
  }
  bool GetReferenceHelpData(const ReferenceBase* reference, HelpData& helpData) const;
  // Measures the value again.
  void SetReferenceHelpData(ReferenceBase* reference, const HelpData& helpData);

  // For an offset between loops: an edge of the first, then the one or two that it maps to.
  const std::vector<std::vector<Reference*>>& GetOffsetLoopEdgeMapping() const {
    return fields_.loopEdgeMapping;
  }
  // Measures the value again.
  void SetOffsetLoopEdgeMapping(const std::vector<std::vector<Reference*>>& mapping);

  // ---- Ends (relation_ends.cpp)

  const TaggedMap<ReferenceBase, EndData>& GetEndDataMap() const { return fields_.ends; }
  const EndData* GetEndData(const ReferenceBase* end) const;  // Null when it has none.
  bool HasEndData(const ReferenceBase* end) const { return GetEndData(end) != nullptr; }
  // Empty data leaves the end without an entry.
  void SetEndData(ReferenceBase* end, const EndData& data);
  // Replaces the list by the references of the end's data whose flag is clear.
  void GetUnflaggedEndReferences(const ReferenceBase* end,
                                 std::vector<ReferenceBase*>& references) const;

  // Replaces the set by the binding objects of all ends.
  void GetBindingObjects(TaggedSet<RelationBindableObject>& objects) const;
  // From every end; returns whether any had it.
  bool RemoveBindingObject(RelationBindableObject* object);

  bool IsSupportingReference(const ReferenceBase* reference) const;
  // The freest behaviour that the reference asks of any end; Moving, and false, if it supports
  // none.
  bool GetSupportingReferenceBehaviour(const ReferenceBase* reference,
                                       RelationEndBehaviourType& behaviour) const;
  // These two append, and return whether they found any.
  bool GetMovingSupportingReferences(const ReferenceBase* end,
                                     std::vector<ReferenceBase*>& references) const;
  bool GetEndsSupportedAsMoving(const ReferenceBase* reference,
                                std::vector<ReferenceBase*>& ends) const;
  // Adds each end that the reference supports to one count: `fixed` if any of its supports is.
  bool CountSupportedEndsByFixedBehaviour(const ReferenceBase* reference, int& fixed,
                                          int& other) const;

  // ---- Finding and configure (relation.cpp)

  // The record through which finding proposed the relation, or null.
  FoundData* GetFoundData() const { return fields_.foundData; }
  void SetFoundData(FoundData* foundData);
  bool IsRelaxed() const;
  // Whether the relation is kept out of the over-defined regions that the application is told of
  // when the solver's own regions are not used.
  bool IsExcludedFromOverdefinedRegions() const { return fields_.excludedFromOverdefinedRegions; }
  void SetIsExcludedFromOverdefinedRegions(bool excluded);

  const TaggedSet<FoundDataMember>& GetFoundDataMembers() const { return fields_.foundDataMembers; }
  // For FoundDataMember alone.
  void AddFoundDataMember(FoundDataMember* member);
  void RemoveFoundDataMember(FoundDataMember* member);

  // Two notes of configure's, which are neither rolled back, stored nor compared. The behaviour is
  // the complex feature whose callback made the relation, or 0.
  int GetBehaviour() const { return behaviour_; }
  void SetBehaviour(int behaviour) { behaviour_ = behaviour; }
  bool GetIsCreatedByConfigure() const { return createdByConfigure_; }
  void SetIsCreatedByConfigure(bool created);

  // ---- Equivalent relations (relation_def_data.cpp)

  // Both append, in tag order, and return the size of the list. `takingHelpData` gets the same
  // relations when the definition has help data.
  static int FindEquivalentRelations(Interaction* interaction, const RelationDefData& definition,
                                     std::vector<Relation*>& relations,
                                     std::vector<Relation*>* takingHelpData = nullptr);
  int FindDuplicates(std::vector<Relation*>& duplicates) const;

  // Both replace the list by the equivalent relations, or else by a new one, whose value is the
  // measured one. When none can be made the list is empty and `created` is left alone.
  static void FindOrCreate(Interaction* interaction,
                           const std::vector<ReferenceAndSubtype>& references, RelationType type,
                           double value, std::vector<Relation*>& relations, bool& created);
  static void FindOrCreate(Interaction* interaction, const RelationDefData& definition,
                           std::vector<Relation*>& relations, bool* created = nullptr);

  // The relations that use a reference of every pair. True when there are any, or no pairs.
  static bool FindRelationsConnectingRefDefPairs(Interaction* interaction,
                                                 const std::vector<RefDefPair>& pairs,
                                                 const RelationType* type,
                                                 TaggedSet<Relation>* relations);
  static Relation* FindRigidRelationForGeometricMirror(Interaction* interaction,
                                                       const std::vector<RefDefPair>& pairs);

  // ---- Measuring (relation_measurement.cpp)

  // Returns whether the type can be measured at all.
  bool MeasureRelationValueAndValidate(double& value, bool& valid);
  // The summed length of a Length relation's edges, which must be lines and circles.
  bool MeasureLength(double& length) const;

  // A quick test for the value types and the simple pairwise ones. The rest count as satisfied.
  bool IsGeometricallySatisfied();
  // The thorough test, by a trial solve. Appends each fault's tag and kind.
  bool IsValidAndSatisfied(std::vector<Tag>* tags, std::vector<InvalidityType>* faults);
  // Returns whether the trial could be made.
  bool ValidateValueBySolver(bool& valid);

  // Equal direction and equal curvature need help data on some curves.
  bool CheckRequiredHelpData(ResultType& result) const;
  bool ContainsNonAnalyticReferences() const;

  static constexpr EntityClass kNoEffectiveGeometry{4};
  // What a subtype makes of an entity: a point, a line, kNone for the entity itself, or the above.
  static EntityClass GetEffectiveGeomType(Tag entity, RelationSubtype subtype);

  // ---- Offsets (relation_offsets.cpp)

  static bool ComputeGYXAlignmentAndValueForGivenEntities(Interaction* interaction,
                                                          OffsetSide first, OffsetSide second,
                                                          OffsetMeasurement& measurement);
  // The ways of measuring that it chooses from, by the classes of the two geometries.
  static bool ComputeFaceOrientationAndDistanceForAxialFaces(OffsetSide first, OffsetSide second,
                                                             EntityClass surfaceClass,
                                                             OffsetOrientation& orientation);
  static bool ComputeProfileEdgeOrientationAndDistanceForOffset(Interaction* interaction,
                                                                OffsetSide first, OffsetSide second,
                                                                EntityClass curveClass,
                                                                OffsetOrientation& orientation);
  static bool ComputeFaceOrientationForOffsetFaces(OffsetSide first, OffsetSide second,
                                                   double offset, OffsetOrientation& orientation);
  // Follows the first surface's normal, from the middle of its parameter box, to the second.
  static bool ComputeFaceOrientationAndDistanceByBruteForce(OffsetSide first, OffsetSide second,
                                                            OffsetOrientation& orientation,
                                                            bool& normalsAligned);
  // Whether the surface of `second` is an offset surface on that of `first`.
  static bool IsOffsetFaceOf(Tag first, Tag second, double& offset);

  // Measures this Offset relation.
  bool ComputeGYXAlignmentAndValue(GYX_offset_type& type, double& value) const;
  // The relation's value as the toolkit wants it for each side. It measures, on the given faces if
  // there are any, only where the relation does not fix the alignment.
  bool GetOrCalculateGYXAlignmentAndOffsetValues(GYX_offset_type& type, double& firstValue,
                                                 double& secondValue, Tag firstFace = kNullTag,
                                                 Tag secondFace = kNullTag) const;
  // Restates an offset between one pair of faces for another pair that coincides with them.
  static bool ConvertOffsetToOtherPairOfCoiFaces(Interaction* interaction,
                                                 const std::pair<OffsetSide, OffsetSide>& from,
                                                 const std::pair<OffsetSide, OffsetSide>& to,
                                                 AlignmentType alignment, double value,
                                                 AlignmentType& newAlignment, double& newValue);

  // For surfaces that the solver cannot measure.
  bool ValidateNonAnalyticOffsetRelation() const;
  static bool BuildTheoreticalOffsetAndCompareToCurrentOffset(Tag first, Tag second, double offset);

  bool IsLoopOffsetRelation(std::vector<Loop*>* loops = nullptr) const;
  // Replaces the lists by the edges that are offset from each other.
  bool GetLoopOffsetReferencePairs(std::vector<ReferencePair>& pairs,
                                   std::vector<SensePair>* senses = nullptr) const;
  // The pair to measure by: lines before circles before the rest. Nulls when none has any length.
  ReferencePair GetLoopOffsetRepresentativePair(SensePair* senses = nullptr) const;

  // ---- What the relation stands for (relation_shapes.cpp)

  // Whether every reference but a plane heads a class. The list gets each one's class, or null.
  bool IsBetweenEquivalenceClasses(std::vector<EquivalenceClass*>* classes = nullptr) const;
  bool IsConnectedToEmptyEquivalenceClass() const;
  bool IsConnectedToIdenticalClass() const;

  // Whether this is a mirror frame; the list is replaced by the Symmetric relations on its lines.
  bool IsRigidRelationForGeometricMirror(std::vector<Relation*>* symmetries = nullptr) const;
  // Whether this joins two mirror frames, which replace the list.
  bool IsSymmetricRelationBetweenRigidRelations(std::vector<Relation*>* frames = nullptr) const;

  bool ContainsProfileEntities() const;
  bool IsWrapCutRelation(WrapCut** wrapCut = nullptr) const;
  // Whether a help point stands at an end of the B-curve that it helps on.
  bool IsHelpPointAtBcurveEnd() const;

  // The rest replace their two lists by matching entities, index by index.
  bool IsLiesOnEdgeRelation(std::vector<RefDefPair>& points, std::vector<RefDefPair>& edges) const;
  // For Tangent, Symmetric and Offset relations: the members of the two sides that satisfy it.
  bool GetPairsThatSatisfyRelation(int& count, std::vector<RefDefPair>& first,
                                   std::vector<RefDefPair>& second) const;
  // Whether the tangent entities also meet. `members` maps each side to its member in the last
  // pair.
  bool IsTangentAtEdgeRelation(std::vector<Reference*>* first, std::vector<Reference*>* second,
                               bool firstOnly,
                               std::map<RefDefPair, RefDefPair>* members = nullptr) const;
  // The first such pair alone, with the relation's subtypes.
  bool IsTangentAtEdgeRelation(std::vector<std::pair<ReferenceBase*, GeometrySubtype>>& pair) const;

  // Replaces the list by the MidPoint relations that halve the edge.
  static int FindMidPointRelationsOnEdge(Interaction* interaction, Tag edge,
                                         std::vector<Relation*>& relations);
  // Appends the edges that the point halves, and returns the size of the list.
  static int FindEdgesWithMidPoint(Interaction* interaction, Tag point, std::vector<Tag>& edges);
  static bool IsVertexOrVirtualPointOfEdge(Interaction* interaction, Tag entity, Tag edge);

  // ---- Life, checks and snapshots

  // Destroying a mirror frame deletes its two lines.
  void Destroy() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Relation* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // The form of a detached copy: without help data and edge mapping, and touching nothing when
  // read.
  bool DoIOPreFind(Interaction* interaction, SnapshotXMLIO& io);
  static Relation* CreatePreFindFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  enum class Damage { kNone = 0, kObjectType = 1, kBadReferences = 2 };

  // Unchecked, unmeasured and not registered.
  static Relation* TestCreateInvalid(Damage damage, Interaction* interaction, RelationType type,
                                     double value, ReferenceBase* first,
                                     ReferenceBase* second = nullptr,
                                     ReferenceBase* third = nullptr);
  void TestDestroyInvalid(Damage damage);

 private:
  friend Undoable;
  class LinkedChange;

  explicit Relation(Interaction* interaction, RelationType type = RelationTypeFixed,
                    double value = 0.0);

  void AppendReferences(const std::vector<ReferenceBase*>& references);
  void Remeasure();
  int CompareContents(Relation& other, CompareMode mode);

  int behaviour_ = 0;
  bool createdByConfigure_ = false;
};

}  // namespace ZELMOUNIT017
