// The excluded set is everything that a chain of ties reaches from the seeds: a breadth-first walk
// through coincident faces, features, plates and their thickness faces, corners, slotdogs, self
// symmetries, sections and the model objects that use an entity's reference. Each pair's
// geometric neighbours are cached for the excluder's life; each object is expanded once a build.

#include "configure/framework/ortholock_face_excluder.h"

#include <algorithm>

#include "configure/algorithm2/mirror_manager.h"
#include "configure/framework/configure_manager_base.h"
#include "features/slotdog.h"
#include "finding/found_relationship.h"
#include "finding/relationship_finder.h"
#include "foundation/assertion.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/ec_walker.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "update/section.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

using Pairs = std::vector<RefDefPair>;

// The instance is given by the caller because a bare tag does not say which occurrence it belongs
// to. Null is passed where the faces are recorded without an instance.
void AppendFaces(const std::vector<Tag>& faces, Instance* instance, Pairs& out) {
  for (const Tag face : faces) out.push_back({face, instance});
}

// Null references are dropped here, so callers can pass optional geometry without testing it
// first.
void AppendReference(const ReferenceBase* reference, Pairs& out) {
  if (reference) out.push_back(reference->GetRefDefPair());
}

// Objects whose steps keep their own records, and so are handled every time they are met.
bool KeepsOwnRecords(ObjectType type) {
  // Reaching one of these objects from a second face can give other neighbours than the first did,
  // so one visited mark for the whole object would cut the walk short. A type added here needs its
  // own guard against repeated work in its step.
  switch (type) {
    case ObjectTypeUserDefinedPattern:
    case ObjectTypeRectangularPattern:
    case ObjectTypeCircularPattern:
    case ObjectTypePlateConstruction:
    case ObjectTypeContourFlange:
    case ObjectTypeMirror:
      return true;
    default:
      return false;
  }
}

// An unrelaxed fixed relation that holds the reference by its boundary or its axis.
bool IsHeldByFixedRelation(const Reference& reference) {
  std::vector<Object*> users;
  reference.GetObjects(users);
  // One matching relation is enough. Users that are null or not relations are passed over, and the
  // type is tested before the cast, which is not checked at run time.
  return std::ranges::any_of(users, [&reference](const Object* user) {
    if (!user || user->GetObjectType() != ObjectTypeRelation) return false;
    const auto* relation = static_cast<const Relation*>(user);
    if (relation->GetType() != RelationTypeFixed ||
        FoundDataMember::IsMembershipRelaxed(&reference, relation)) {
      return false;
    }
    // The subtype is asked for this very reference, since one relation can hold its references in
    // different roles.
    const RelationSubtype subtype = relation->GetRelationSubtype(&reference);
    return subtype == RelationSubtypeBoundary || subtype == RelationSubtypeAxis;
  });
}

}  // namespace

// Seeds replace the earlier ones but do not start a build. Once a set has been built, new seeds
// take effect only after a rebuild has been requested.
void OrtholockFaceExcluder::SetInitialSeeds(const std::vector<RefDefPair>& seeds) {
  initialSeeds_.assign(seeds.begin(), seeds.end());
}

bool OrtholockFaceExcluder::IsExcluded(const RefDefPair& pair, Interaction* interaction) {
  // The first question pays for the whole walk, and later ones are plain lookups in the finished
  // set. Changes to the model or to the inputs are not noticed until a rebuild is requested.
  if (!built_) Build(interaction, interaction->GetInterfaceVersion());
  return excluded_.contains(pair);
}

// What belongs to one walk is dropped: the result, the visited marks and the equivalence class
// results. Leaving the visited marks would make the next walk pass over objects it has not
// expanded. The seeds, the corner data, the construction tags and the caches of geometric
// neighbours, rigid patterns, coordinate systems and feature partners stay.
void OrtholockFaceExcluder::RequestRebuildAndClearExcludedList() {
  excluded_.clear();
  visitedObjects_.clear();
  patternFaceGroups_.clear();
  visitedHealPlanes_.clear();
  visitedContourFlangeFaces_.clear();
  equivalenceClassCache_.clear();
  built_ = false;
}

void OrtholockFaceExcluder::AddCPFConstructionTags(const ZELMO::Array<int>& tags) {
  // Tags add up over several calls, and repeated ones are stored once.
  for (int i = 0; i < tags.GetSize(); ++i) cpfConstructionTags_.insert(tags.GetAt(i));
}

void OrtholockFaceExcluder::SetGeneralCornerData(const GeneralCornerPositions& rowsByPlate,
                                                 const GeneralCornerLevelPairs& rowPlates) {
  // Each table is replaced as a whole. The address comparison avoids copying a table onto itself
  // when the caller passes the stored one back.
  if (&rowsByPlate != &generalCornerRowsByPlate_) generalCornerRowsByPlate_ = rowsByPlate;
  if (&rowPlates != &generalCornerRowPlates_) generalCornerRowPlates_ = rowPlates;
}

void OrtholockFaceExcluder::TestHandleGeneralCorners(const RefDefPair& pair,
                                                     std::vector<RefDefPair>& reached) {
  HandleGeneralCorners(pair, interaction_, interaction_->GetInterfaceVersion(), reached);
}

void OrtholockFaceExcluder::Build(Interaction* interaction, int version) {
  const Timer timer;
  // The queue may hold a pair several times, as neighbours are appended without looking whether
  // they are known.
  std::deque<RefDefPair> queue(initialSeeds_.begin(), initialSeeds_.end());
  while (!queue.empty()) {
    const RefDefPair pair = queue.front();
    queue.pop_front();
    // Marking the pair before expanding it is what ends the walk on cycles. If A leads to B and B
    // back to A, the second A fails to insert and is dropped. For the same reason the steps below
    // may return the pair itself or duplicates.
    if (!excluded_.insert(pair).second) continue;
    Pairs neighbours;
    CollectNeighbours(pair, interaction, version, neighbours);
    queue.insert(queue.end(), neighbours.begin(), neighbours.end());
  }
  interaction->GetInfoCollector().IncrementBuildOrthoFaceExcluderTime(timer.GetElapsedSeconds());
  built_ = true;
}

// ---- The neighbours of one pair ----

void OrtholockFaceExcluder::CollectNeighbours(const RefDefPair& pair, Interaction* interaction,
                                              int version, std::vector<RefDefPair>& neighbours) {
  // Only the geometric part is cached. The three calls after it run each time because they depend
  // on the corner data, the model objects and the visited marks of the current build.
  const auto cached = neighbourCache_.find(pair);
  if (cached != neighbourCache_.end()) {
    neighbours.assign(cached->second.begin(), cached->second.end());
  } else {
    CollectGeometricNeighbours(pair, interaction, version, neighbours);
    // The stored set is free of duplicates and sorted, so a cached answer can come in another
    // order than the first one. The excluded set does not depend on that order.
    neighbourCache_.emplace(pair, PairSet(neighbours.begin(), neighbours.end()));
  }
  HandleGeneralCorners(pair, interaction, version, neighbours);
  CollectSlotdogsAndSymmetries(pair, interaction, neighbours);
  CollectReferenceUsers(pair, interaction, version, neighbours);
}

void OrtholockFaceExcluder::CollectGeometricNeighbours(const RefDefPair& pair,
                                                       Interaction* interaction, int version,
                                                       std::vector<RefDefPair>& neighbours) {
  const Tag tag = pair.entity;
  Instance* instance = pair.instance;
  const SLBUtils& kernel = interaction->GetSLBUtils();
  // An entity that is not a face, such as an axis, gets no geometric neighbours and can carry the
  // walk on only through the later steps.
  if (!kernel.IsFace(tag)) return;

  std::vector<Tag> coincident;
  ToolkitFaceCollectCoincident(version, tag, coincident, true, true);
  AppendFaces(coincident, instance, neighbours);

  std::vector<Tag> features;
  // The feature that owns the face and those that depend on it are treated alike: their own faces,
  // the faces under them and their coordinate system are all reached.
  if (const Tag owner = interaction->TopolGetRigidFeature(tag); owner != kNullTag) {
    features.push_back(owner);
  }
  std::vector<Tag> dependents;
  interaction->EntityGetDependentRigidFeatures(tag, dependents);
  features.insert(features.end(), dependents.begin(), dependents.end());
  for (const Tag feature : features) {
    FeatureMultipleBodyParameters& parameters =
        interaction->GetFeatureMultipleBodyParameters(feature);
    std::vector<Tag> topols;
    ToolkitFeatAskFirstTopolsCallback(version, feature, parameters, topols);
    AppendFaces(topols, instance, neighbours);
    std::vector<Tag> unders;
    ToolkitFeatAskUndersCallback(version, feature, parameters, unders);
    AppendFaces(unders, instance, neighbours);
    AddCoordinateSystem(interaction->FindCoordinateSystem(feature), interaction, version,
                        neighbours);
  }

  const Tag plate = interaction->FaceGetPlate(tag);
  // Plate faces take one of two routes. A layer face brings in its whole plate, while a thickness
  // face goes on to the partner faces given by its complex features.
  if (!interaction->FaceIsThicknessFace(tag)) {
    if (plate == kNullTag) return;
    std::vector<Tag> first;
    std::vector<Tag> second;
    ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
    AppendFaces(first, instance, neighbours);
    AppendFaces(second, instance, neighbours);
    // The thickness faces are those that touch both layers.
    std::vector<Tag> thickness;
    // Neighbours of the second side are kept if they also touch a face of the first. With layers
    // 10 and 11, face 20 next to both is kept and face 30 next to 11 alone is not. A face that
    // touches several faces of the second side is appended more than once, which does no harm.
    for (const Tag face : second) {
      std::vector<Tag> adjacent;
      kernel.FaceGetAdjacentFaces(face, adjacent);
      for (const Tag candidate : adjacent) {
        std::vector<Tag> around;
        kernel.FaceGetAdjacentFaces(candidate, around);
        if (std::ranges::any_of(first, [&around](Tag layer) {
              return std::ranges::find(around, layer) != around.end();
            })) {
          thickness.push_back(candidate);
        }
      }
    }
    AppendFaces(thickness, instance, neighbours);
    if (const PlateConstruction* construction = interaction->FindPlateConstruction(plate)) {
      // The heal planes lead on to the bends at the plate's edges, through the plate construction
      // that uses them.
      for (const Object* healPlane : construction->GetHealPlanes()) {
        if (healPlane) AppendReference(static_cast<const ReferenceBase*>(healPlane), neighbours);
      }
    }
    return;
  }
  std::vector<Tag> complexFeatures;
  interaction->EntityGetDependentComplexFeatures(tag, complexFeatures);
  for (const Tag feature : complexFeatures) {
    // The partners are asked once for a feature and kept across rebuilds, because the toolkit
    // returns those of all its faces together.
    auto partners = featureFacePartners_.find(feature);
    if (partners == featureFacePartners_.end()) {
      std::multimap<Tag, Tag> asked;
      ToolkitFeatureFacePartners(version, feature,
                                 interaction->GetFeatureMultipleBodyParameters(feature), asked);
      partners = featureFacePartners_.emplace(feature, std::move(asked)).first;
    }
    // A face may have several partners. With the entries 20 to 21 and 20 to 22, face 20 yields
    // both, and a face without an entry yields none.
    const auto [begin, end] = partners->second.equal_range(tag);
    for (auto it = begin; it != end; ++it) neighbours.push_back({it->second, instance});
  }
}

void OrtholockFaceExcluder::HandleGeneralCorners(const RefDefPair& pair, Interaction* interaction,
                                                 int version, std::vector<RefDefPair>& neighbours) {
  // The empty test comes first so that the face is not classified at all when no corner data has
  // been set.
  if (generalCornerRowsByPlate_.empty() || !interaction->FaceIsLayerFace(pair.entity)) return;
  const Tag plate = interaction->FaceGetPlate(pair.entity);
  const auto rows = generalCornerRowsByPlate_.find(plate);
  if (rows == generalCornerRowsByPlate_.end()) return;
  for (const auto& [corner, position] : rows->second) {
    // The corner and the second part of the position together name a row, and the row names two
    // plates. A row missing from the second table breaks the agreement between the two tables: it
    // asserts, and where asserts do not stop the program the remaining rows are still handled.
    const auto plates = generalCornerRowPlates_.find({corner, position.second});
    if (plates == generalCornerRowPlates_.end()) {
      ZELMO_ASSERT(false);
      continue;
    }
    // For the row (P1, P2), a face of P1 brings in the layer faces of P2, and a face of P2 those
    // of P1.
    const Tag other = plates->second.first == plate ? plates->second.second : plates->second.first;
    std::vector<Tag> faces;
    ToolkitPlateAskLayerFaces(version, other, faces);
    AppendFaces(faces, nullptr, neighbours);
  }
}

void OrtholockFaceExcluder::CollectSlotdogsAndSymmetries(const RefDefPair& pair,
                                                         Interaction* interaction,
                                                         std::vector<RefDefPair>& neighbours) {
  std::vector<Slotdog> slotdogs;
  interaction->FaceFindSlotdogs(pair.entity, slotdogs);
  for (const Slotdog& slotdog : slotdogs) {
    // All faces of the slotdog are reached from any face for which it is found.
    std::vector<Tag> faces;
    slotdog.GetAllFaces(faces);
    AppendFaces(faces, nullptr, neighbours);
  }

  const GeometricFindOptions* options = interaction->GetGeometricFindOptions();
  // Self symmetries count only when they are found automatically and by the equivalence class
  // algorithm. Under other options the step ends here, after the slotdogs have been added.
  if (!options || options->GetSelfSymmetricBehaviour() != SelfSymmetricBehaviourTypeAutomatic ||
      options->GetGeometricFindAlgorithm() != GeometricFindAlgorithmEquivalenceClassBased) {
    return;
  }
  std::vector<FoundRelationship*> relationships;
  interaction->GetRelationshipFinder().GetFoundRelationships(pair, relationships);
  for (const FoundRelationship* relationship : relationships) {
    // A redundant relationship is passed over, as is a symmetry between different entities.
    if (relationship->GetType() != GeometricFindRelationshipTypeSymmetric ||
        !relationship->IsSelfSymmetry() || relationship->IsRedundant()) {
      continue;
    }
    std::vector<RefDefPair> members;
    relationship->GetMembers(members);
    for (const RefDefPair& member : members) {
      if (!(member == pair)) neighbours.push_back(member);
    }
  }
}

void OrtholockFaceExcluder::CollectReferenceUsers(const RefDefPair& pair, Interaction* interaction,
                                                  int version,
                                                  std::vector<RefDefPair>& neighbours) {
  Reference* reference = interaction->FindInReferenceMap(pair.entity, pair.instance);
  if (!reference) return;
  // A reference held by a fixed relation does not pass the walk on to its users. The pair itself
  // stays excluded, and its sections below are still followed.
  if (!IsHeldByFixedRelation(*reference)) {
    std::vector<Object*> users;
    reference->GetObjects(users);
    for (Object* user : users) {
      if (!user) continue;
      // The order of the two tests matters. Objects that keep their own records must not be marked
      // here, because the step for a rigid pattern uses the same set and would take its first
      // visit for a repeated one.
      if (!KeepsOwnRecords(user->GetObjectType()) && !visitedObjects_.insert(user).second) {
        continue;
      }
      AddObject(user, pair, interaction, version, neighbours);
    }
  }
  if (const Section* section = reference->DoesReferToSections()) {
    Instance* cut = section->GetCutInstance(pair.entity);
    std::vector<Tag> sources;
    section->GetSourceEntities(pair.entity, sources);
    for (const Tag source : sources) {
      // A source is reached both in the instance that was cut and without an instance, since the
      // two are different pairs and either may be asked for.
      neighbours.push_back({source, cut});
      neighbours.push_back({source, nullptr});
    }
  }
}

// ---- The users of a reference ----

void OrtholockFaceExcluder::AddObject(Object* object, const RefDefPair& pair,
                                      Interaction* interaction, int version,
                                      std::vector<RefDefPair>& neighbours) {
  // The type decides the cast, so each case has to name the class that really carries that type.
  // Users of other types end the chain here.
  switch (object->GetObjectType()) {
    case ObjectTypeRelation:
      AddRelation(static_cast<Relation*>(object), pair, interaction, neighbours);
      break;
    case ObjectTypeUserDefinedPattern:
    case ObjectTypeRectangularPattern:
    case ObjectTypeCircularPattern:
      AddPatternHierarchy(static_cast<Pattern*>(object), pair, neighbours);
      break;
    case ObjectTypeCoordinateSystem:
      AddCoordinateSystem(static_cast<CoordinateSystem*>(object), interaction, version, neighbours);
      break;
    case ObjectTypeEquivalenceClass:
      AddEquivalenceClass(static_cast<EquivalenceClass*>(object), neighbours);
      break;
    case ObjectTypeBendConstruction:
      AddBendConstruction(static_cast<BendConstruction*>(object), interaction, version, neighbours);
      break;
    case ObjectTypePlateConstruction:
      AddPlateConstruction(static_cast<PlateConstruction*>(object), pair, interaction, neighbours);
      break;
    case ObjectTypeContourFlange:
      AddContourFlange(static_cast<ContourFlange*>(object), pair, interaction, neighbours);
      break;
    case ObjectTypeMirror:
      AddMirror(static_cast<Mirror*>(object), pair, interaction, neighbours);
      break;
    default:
      break;
  }
}

void OrtholockFaceExcluder::AddRelation(Relation* relation, const RefDefPair& pair,
                                        Interaction* interaction,
                                        std::vector<RefDefPair>& neighbours) {
  const SLBUtils& kernel = interaction->GetSLBUtils();
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  bool followed = false;
  switch (relation->GetType()) {
    case RelationTypePlanarAngle:
    case RelationTypeParallel:
    case RelationTypeSymmetric:
    case RelationTypeCoPlanar:
    case RelationTypeRigid:
    case RelationTypeOffset:
      followed = true;
      break;
    case RelationTypePerpendicular:
      // A layer face always carries its perpendicular ties; otherwise those that a complex
      // feature's construction made do not count.
      followed = (kernel.GetEntityClass(pair.entity) == EntityClass::kFace &&
                  interaction->FaceIsLayerFace(pair.entity)) ||
                 !cpfConstructionTags_.contains(relation->GetTag());
      break;
    case RelationTypeCoincident: {
      int planes = 0;
      int points = 0;
      for (const ReferenceBase* reference : references) {
        if (!reference) continue;
        const EntityClass geometry = kernel.GetGeometricClass(reference->GetEntityTag());
        planes += geometry == EntityClass::kPlane;
        points += geometry == EntityClass::kSphere || geometry == EntityClass::kPoint;
      }
      followed = planes == 0 || points == 0;
      break;
    }
    default:
      break;
  }
  if (!followed) return;
  if (relation->GetType() == RelationTypePlanarAngle) {
    for (const ReferenceBase* reference : references) {
      const Relation::EndData* ends = relation->GetEndData(reference);
      if (!ends) continue;
      // An angle can also move faces that support its ends without being references of the
      // relation. Those marked as moving are added to the references below.
      for (const auto& [support, behaviour] : ends->supportingBehaviours) {
        if (behaviour == RelationEndBehaviourTypeMoving) AppendReference(support, neighbours);
      }
    }
  }
  for (const ReferenceBase* reference : references) AppendReference(reference, neighbours);
}

void OrtholockFaceExcluder::AddPatternHierarchy(Pattern* pattern, const RefDefPair& pair,
                                                std::vector<RefDefPair>& neighbours) {
  const std::vector<StructureObject*>& parents = pattern->GetStructureObjectParents();
  if (parents.empty()) {
    // The members of a pattern without parents may themselves be patterns. Each of them is then
    // expanded for the pair in place of the outer one.
    if (pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) {
      for (const StructureObject::Members& row : pattern->GetOccurrences()) {
        for (Object* member : row) {
          if (member) AddPattern(static_cast<Pattern*>(member), pair, neighbours);
        }
      }
    } else {
      AddPattern(pattern, pair, neighbours);
    }
    return;
  }
  // A pattern of patterns: every child of the parents, at the place of the entity.
  ZELMO_ASSERT(false);
  for (StructureObject* parent : parents) {
    auto* parentPattern = dynamic_cast<Pattern*>(parent);
    if (!parentPattern) continue;
    int faceIndex = -1;
    std::vector<Reference*> patterned;
    if (parent->GetStructureObjectBehaviour().first ==
        StructureObjectBehaviourTypeChangeLeafShape) {
      parentPattern->GetPatternedFaces(pair.entity, faceIndex, patterned, true);
    }
    int k = 0;
    for (const StructureObject::Members& row : parent->GetOccurrences()) {
      for (Object* member : row) {
        // The position counts empty places as well, so that it keeps matching the index into the
        // list of patterned faces.
        const int position = k++;
        if (!member) continue;
        RefDefPair place = pair;
        // Without a face index each member is asked about the original pair. With one, the member
        // is asked about the copy of the face at its own position, and a position without a copy
        // is left out.
        if (faceIndex >= 0) {
          const Reference* copy =
              position < static_cast<int>(patterned.size()) ? patterned[position] : nullptr;
          if (!copy) continue;
          place = copy->GetRefDefPair();
        }
        AddPattern(static_cast<Pattern*>(member), place, neighbours);
      }
    }
  }
}

void OrtholockFaceExcluder::AddPattern(Pattern* pattern, const RefDefPair& pair,
                                       std::vector<RefDefPair>& neighbours) {
  // A rigid pattern moves as one body, so any of its faces reaches all occurrences and one visit
  // in a build is enough. Otherwise only the copies of the given face are tied to it, and the
  // pattern may be entered again for another face.
  if (pattern->GetRigidOccurrences()) {
    if (!visitedObjects_.insert(pattern).second) return;
    if (const auto cached = patternCache_.find(pattern); cached != patternCache_.end()) {
      neighbours.insert(neighbours.end(), cached->second.begin(), cached->second.end());
      return;
    }
    Pairs pairs;
    for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
      StructureObject::Members members;
      pattern->GetOccurrence(occurrence, members, false);
      for (const Object* member : members) {
        if (member && member->GetObjectType() == ObjectTypeReference) {
          AppendReference(static_cast<const Reference*>(member), pairs);
        }
      }
    }
    // The references that give the pattern its directions or its axis belong to the rigid whole
    // and are excluded with the occurrences.
    if (pattern->GetObjectType() == ObjectTypeRectangularPattern) {
      const auto* rectangular = static_cast<const RectangularPattern*>(pattern);
      AppendReference(rectangular->GetXDirectionReference(), pairs);
      AppendReference(rectangular->GetYDirectionReference(), pairs);
    } else if (pattern->GetObjectType() == ObjectTypeCircularPattern) {
      AppendReference(static_cast<const CircularPattern*>(pattern)->GetAxisReference(), pairs);
    }
    neighbours.insert(neighbours.end(), pairs.begin(), pairs.end());
    // The list is stored after it has been appended, because the move empties it. It outlives a
    // rebuild, unlike the visited mark.
    patternCache_[pattern] = std::move(pairs);
    return;
  }
  std::set<Tag>& group = patternFaceGroups_[pattern];
  // The group holds the tags of copies already handed out. If face 5 has the copies 5, 6 and 7,
  // all three are recorded, and when the walk later takes up 6 it stops here without asking the
  // pattern again.
  if (group.contains(pair.entity)) return;
  int faceIndex = -1;
  std::vector<Reference*> patterned;
  pattern->GetPatternedFaces(pair.entity, faceIndex, patterned, false);
  for (const Reference* copy : patterned) {
    if (!copy) continue;
    neighbours.push_back(copy->GetRefDefPair());
    group.insert(copy->GetEntityTag());
  }
}

void OrtholockFaceExcluder::AddCoordinateSystem(CoordinateSystem* system, Interaction* interaction,
                                                int version, std::vector<RefDefPair>& neighbours) {
  // The lookup by feature passes its result on unchecked, so a feature without a coordinate system
  // arrives here as null.
  if (!system) return;
  if (const auto cached = coordinateSystemCache_.find(system);
      cached != coordinateSystemCache_.end()) {
    neighbours.insert(neighbours.end(), cached->second.begin(), cached->second.end());
    return;
  }
  Pairs pairs;
  const std::vector<Reference*> frame{system->GetOrigin(), system->GetXAxis(), system->GetYAxis(),
                                      system->GetZAxis()};
  for (const Reference* reference : frame) AppendReference(reference, pairs);

  Instance* auxiliary = nullptr;
  Instance* bodyInstance = nullptr;
  system->GetAuxiliaryBodyInstance(auxiliary, bodyInstance);
  // The auxiliary body is taken through its instance when there is one, so that its faces carry
  // that instance. The system's own auxiliary body is used only when there is no such instance,
  // and its faces are then recorded without one.
  if (auxiliary) {
    if (const Part* part = auxiliary->GetZELMOPart().GetPart()) {
      for (const ZELMOBody& body : part->GetParentBodies()) {
        std::vector<Tag> faces;
        body.GetFaces(version, &faces);
        AppendFaces(faces, auxiliary, pairs);
      }
    }
  } else if (const ZELMOBody body = system->GetAuxiliaryBody(); body.IsNotNull()) {
    std::vector<Tag> faces;
    body.GetFaces(version, &faces);
    AppendFaces(faces, nullptr, pairs);
  }

  CoordinateSystemKind kind{};
  // A system carried by a body brings in that body's faces and geometry. Faces with a
  // non-variational complex feature are left out.
  if (system->GetEntityKind(kind) && static_cast<int>(kind) == kBodyCarriedSystem) {
    const ZELMOBody body = system->GetBody();
    std::vector<Tag> faces;
    body.GetFaces(version, &faces);
    for (const Tag face : faces) {
      if (!interaction->TopolHasNonVariationalComplexFeature(face))
        pairs.push_back({face, nullptr});
    }
    std::vector<Tag> geometries;
    body.GetGeoms(version, geometries);
    AppendFaces(geometries, nullptr, pairs);
    // The frame was added above with the instances of its references. Here the same entities are
    // added without one, to match the way the body's faces are recorded.
    for (const Reference* reference : frame) {
      if (reference) pairs.push_back({reference->GetEntityTag(), nullptr});
    }
  }
  neighbours.insert(neighbours.end(), pairs.begin(), pairs.end());
  // This step is reached both from features and from reference users, and several faces can share
  // one system. The cache therefore serves repeated requests within a build as well as later
  // builds.
  coordinateSystemCache_[system] = std::move(pairs);
}

void OrtholockFaceExcluder::AddEquivalenceClass(EquivalenceClass* equivalenceClass,
                                                std::vector<RefDefPair>& neighbours) {
  if (const auto cached = equivalenceClassCache_.find(equivalenceClass);
      cached != equivalenceClassCache_.end()) {
    neighbours.insert(neighbours.end(), cached->second.begin(), cached->second.end());
    return;
  }
  // The route lets the walker pass through four kinds of class: identical, same direction, same
  // plane and same axis. References met along it are collected together, so a tie can run over
  // several linked classes.
  ECWalkerFilteredNeighbours route;
  route.KeepECType(EquivalenceClassTypeIdentical);
  route.KeepECType(EquivalenceClassTypeSameDirection);
  route.KeepECType(EquivalenceClassTypeSamePlane);
  route.KeepECType(EquivalenceClassTypeSameAxis);
  ECWalkerReferencesCollector collector(true, true);
  ECWalker(route, collector).Walk(equivalenceClass);
  Pairs pairs;
  for (const Reference* reference : collector.GetReferences()) AppendReference(reference, pairs);
  neighbours.insert(neighbours.end(), pairs.begin(), pairs.end());
  equivalenceClassCache_[equivalenceClass] = std::move(pairs);
}

void OrtholockFaceExcluder::AddBendConstruction(BendConstruction* construction,
                                                Interaction* interaction, int version,
                                                std::vector<RefDefPair>& neighbours) {
  AppendReference(construction->GetInnerGeometry(), neighbours);
  AppendReference(construction->GetOuterGeometry(), neighbours);
  const Tag connector = construction->GetConnector();
  Tag first = kNullTag;
  Tag second = kNullTag;
  // The connector joins two plates, and each may have a heal plane at it. A plate without a
  // construction is passed over, while the bend's inner and outer geometry has already been added.
  ToolkitJointAskPlates(version, connector, &first, &second);
  for (const Tag plate : {first, second}) {
    const PlateConstruction* plateConstruction = interaction->FindPlateConstruction(plate);
    if (plateConstruction) AppendReference(plateConstruction->GetHealPlane(connector), neighbours);
  }
}

void OrtholockFaceExcluder::AddPlateConstruction(PlateConstruction* construction,
                                                 const RefDefPair& pair, Interaction* interaction,
                                                 std::vector<RefDefPair>& neighbours) {
  // The record is kept for the construction together with the pair, because one plate can have
  // heal planes at several bends. Reaching the plane at one bend must not hide the plane at
  // another.
  if (!visitedHealPlanes_.insert({construction, pair}).second) return;
  // This is the way back from a heal plane to its bend: the plane names the connector, and the
  // connector names the bend whose two geometries are added. A pair that leads to no bend adds
  // nothing.
  const Tag connector = construction->GetConnectorForHealPlaneRDP(pair);
  const BendConstruction* bend = interaction->FindBendConstruction(connector);
  if (!bend) return;
  AppendReference(bend->GetInnerGeometry(), neighbours);
  AppendReference(bend->GetOuterGeometry(), neighbours);
}

void OrtholockFaceExcluder::AddContourFlange(ContourFlange* flange, const RefDefPair& pair,
                                             Interaction* interaction,
                                             std::vector<RefDefPair>& neighbours) {
  if (!visitedContourFlangeFaces_.insert({flange, pair}).second) return;
  const UpdateManager* update = interaction->GetUpdateManager();
  ConfigureManagerBase* configure = update ? update->GetConfigureManager() : nullptr;
  // The columns are tied together only while this flange is the one being edited. Without an
  // update manager or a configure manager that cannot be known, and nothing is added.
  if (!configure || configure->GetContourFlangeEditType(flange) != kEditedContourFlange) return;
  const bool base = !flange->IsSingleBasePlateContourFlange();
  const std::vector<std::vector<Reference*>>& columns = flange->GetColumns();
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    const Reference* baseFace = base ? flange->GetBaseFaceReferenceForColumn(column) : nullptr;
    // With base faces, a column is recognised by its base face alone. A flange on a single base
    // plate has none to compare, so a match with any reference of the column will do.
    const bool holds =
        base ? baseFace && baseFace->GetRefDefPair() == pair
             : std::ranges::any_of(columns[column], [&pair](const Reference* reference) {
                 return reference && reference->GetRefDefPair() == pair;
               });
    if (!holds) continue;
    for (const Reference* reference : columns[column]) {
      if (!reference) continue;
      neighbours.push_back(reference->GetRefDefPair());
      // Members of the column are marked as visited along with the pair. When the walk takes them
      // up later they return at once, as they would yield the same column again.
      visitedContourFlangeFaces_.insert({flange, reference->GetRefDefPair()});
    }
    if (baseFace) {
      neighbours.push_back(baseFace->GetRefDefPair());
      visitedContourFlangeFaces_.insert({flange, baseFace->GetRefDefPair()});
    }
    // The first column that holds the pair settles the matter, and later columns are not searched.
    return;
  }
}

void OrtholockFaceExcluder::AddMirror(Mirror* mirror, const RefDefPair& pair,
                                      Interaction* interaction,
                                      std::vector<RefDefPair>& neighbours) {
  Reference* reference = interaction->FindInReferenceMap(pair);
  if (!reference) return;
  // The mirror manager is optional. When it is present, the rigid groups that contain this
  // reference are added whole; without it only the mirrored partner below is found.
  if (mirrorManager_) {
    std::vector<std::vector<Reference*>> groups;
    mirrorManager_->GetImpliedRigidGroups(pair, groups);
    for (const std::vector<Reference*>& group : groups) {
      if (std::ranges::find(group, reference) == group.end()) continue;
      for (const Reference* member : group) AppendReference(member, neighbours);
    }
  }
  const int place = mirror->GetMirrorSideArrayIndexFromObject(reference);
  // A negative place means the reference is on neither side of the mirror, for instance when
  // something else ties it to the mirror. The rigid groups added above remain.
  if (place < 0) return;
  const Reference* side1 = mirror->GetSide1ReferenceAt(place);
  const Reference* side2 = mirror->GetSide2ReferenceAt(place);
  if (!side1 || !side2) return;
  // Both sides are added without working out which one the pair is. The side already excluded is
  // dropped when the walk takes it up.
  neighbours.push_back(side1->GetRefDefPair());
  neighbours.push_back(side2->GetRefDefPair());
}

}  // namespace ZELMOUNIT017
