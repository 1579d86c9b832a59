// The redundant conditions that come from the model's own records (patterns, plates, profiles,
// contour flanges), from relationships found already (the two sides of an offset or a symmetry),
// and the expansion steps by which rigid closures reach across instances, coordinate systems,
// rigid features and parts.

#include <algorithm>

#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometry_data.h"
#include "finding/redundant_data_manager.h"
#include "finding/relationship_finder.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/profile.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/structures/pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

using PairSet = RedundantDataManager::PairSet;

// Every entity gets the same instance, in the order given and with duplicates kept; a null
// instance leaves the entities unplaced.
std::vector<RefDefPair> Placed(const std::vector<Tag>& entities, Instance* instance) {
  std::vector<RefDefPair> pairs;
  pairs.reserve(entities.size());
  for (Tag entity : entities) pairs.push_back({entity, instance});
  return pairs;
}

// Gives null when the finished condition holds no subsets, so callers can test the pointer before
// they store it. The test reads the condition itself and not the lists passed in, so lists that
// contribute nothing cannot slip through as an empty condition.
std::unique_ptr<RedundantCondition> ValidForAll(RedundantConditionType type,
                                                const RedundantCondition::Subsets& subsets,
                                                int preferred = -1) {
  auto condition = std::make_unique<RedundantCondition>(type, subsets, preferred);
  condition->SetValidForAllTypes();
  if (condition->GetRefDefPairSubsets().empty()) return nullptr;
  return condition;
}

// Takes one flat list where ValidForAll takes subsets: no two entities are grouped, so the
// condition speaks about each entity against the others. Null on an empty result, as in
// ValidForAll.
std::unique_ptr<RedundantCondition> EachOnItsOwn(RedundantConditionType type,
                                                 const std::vector<RefDefPair>& pairs) {
  auto condition = std::make_unique<RedundantCondition>(type, pairs, -1);
  condition->SetValidForAllTypes();
  if (condition->GetRefDefPairSubsets().empty()) return nullptr;
  return condition;
}

// An index past the last member gives an empty list instead of reading beyond the members, which
// SidesOf then turns into no condition. A negative index is not caught.
std::vector<RefDefPair> MemberPairs(const FoundRelationship& relationship, int index) {
  std::vector<RefDefPair> pairs;
  if (index < relationship.GetMemberCount()) relationship.GetMembers()[index].GetRefDefPairs(pairs);
  return pairs;
}

// A condition across the two sides of a relationship of two members, valid for every type but
// the relationship's own.
std::unique_ptr<RedundantCondition> SidesOf(RedundantConditionType type,
                                            const FoundRelationship& relationship, int preferred,
                                            GeometricFindRelationshipType own) {
  auto condition = std::make_unique<RedundantCondition>(
      type, RedundantCondition::Subsets{MemberPairs(relationship, 0), MemberPairs(relationship, 1)},
      preferred);
  condition->SetValidForAllTypes();
  // Must come after the call that opens all types, or the exclusion would be overwritten. Without
  // it a relationship could be called redundant on the strength of a condition drawn from that
  // same relationship.
  condition->SetUnvalidForType(own);
  // A statement across two sides needs both of them; if either is missing from the finished
  // condition, there is nothing to state.
  if (condition->GetRefDefPairSubsets().size() != 2) return nullptr;
  return condition;
}

std::vector<RefDefPair> Converted(const std::vector<std::pair<Tag, Instance*>>& rdps) {
  std::vector<RefDefPair> pairs;
  for (const auto& [entity, instance] : rdps) pairs.push_back({entity, instance});
  return pairs;
}

// Row numbers run from 0 to GetNumRows() inclusive, and the last of them is the top row. With
// GetNumRows() at 2, rows 0 and 1 lie below the top and row 2 is the top.
std::vector<RefDefPair> RowOf(const ContourFlange& flange, int row) {
  std::vector<std::pair<Tag, Instance*>> rdps;
  flange.InsertRowRDPs(row, rdps);
  return Converted(rdps);
}

// The first row below the top whose first face is planar and stands across the flange plane.
int FindBaseRow(const ContourFlange& flange, const RedundantCondition::Subsets& rows) {
  Vec point;
  Dir planeNormal;
  // Without a flange plane no row can be judged. The -1 makes ColumnEditCondition keep every list
  // as one subset.
  if (!flange.CalculateContourFlangePlane(point, planeNormal)) return -1;
  const SLBUtils utils;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    Dir normal;
    // The emptiness test has to come first, since front() on an empty row is undefined. Only the
    // first face speaks for its row. With a plane normal of (0,0,1), a face with normal (1,0,0) is
    // accepted, while one with (0,0,1) or (0,0,-1) is parallel and passed over.
    if (!rows[row].empty() &&
        utils.PlanarFaceGetNormalAndOrigin(rows[row].front().entity, normal) &&
        !normal.IsParallel(planeNormal)) {
      return row;
    }
  }
  return -1;
}

// A flange edited by columns: its rows below the top, its base faces when it was not applied,
// then the top row. The base row stands as one subset, every other face on its own.
std::unique_ptr<RedundantCondition> ColumnEditCondition(const ContourFlange& flange) {
  const bool applied = flange.GetAppliedInLastConfigure();
  const int rows = flange.GetNumRows();
  // The rows below the top go in first, so that a row number is also its index in this list. The
  // base faces and the top row may only be added behind them.
  RedundantCondition::Subsets lists;
  for (int row = 0; row < rows; ++row) lists.push_back(RowOf(flange, row));
  // An applied flange takes row 0 without a look at the geometry. Otherwise the search runs here,
  // before the base faces and the top row are added, because it scans the whole list and must see
  // nothing but rows below the top.
  const int base = applied ? 0 : FindBaseRow(flange, lists);
  if (!applied) {
    std::vector<RefDefPair> baseFaces;
    for (const Reference* reference : flange.GetBaseFaceReferences()) {
      if (reference) baseFaces.push_back(reference->GetRefDefPair());
    }
    lists.push_back(baseFaces);
  }
  lists.push_back(RowOf(flange, rows));
  // Reached when no row qualified, or when an applied flange has no rows below the top (base 0,
  // rows 0). The lists then go in as they are, one subset per list.
  if (base < 0 || base >= rows) return ValidForAll(RedundantConditionTypeContourFlange, lists);
  // With rows {a,b} and {c,d}, a top row {e,f} and base 0, the subsets become {a,b}, {c}, {d},
  // {e}, {f}: the base row stays together and the rest is split face by face.
  RedundantCondition::Subsets subsets{lists[base]};
  for (int row = 0; row < static_cast<int>(lists.size()); ++row) {
    if (row == base) continue;
    for (const RefDefPair& face : lists[row]) subsets.push_back({face});
  }
  return ValidForAll(RedundantConditionTypeContourFlange, subsets);
}

constexpr int kAnyFeatureIdentifier = 0;  // Matches every feature.

// Faces of a coordinate system's auxiliary body take the patterns of its rigid feature: those
// that hold the feature's first topologies, each once.
void AppendAuxiliaryBodyFacePatterns(Interaction& interaction, Tag face,
                                     std::vector<Pattern*>& work) {
  // The face itself is not looked up in patterns here. The way leads from its body to the
  // coordinate system that owns that body, on to the system's entity if it is a rigid feature, and
  // from there to the patterns of the feature's first topologies.
  const ZELMOBody body = interaction.EntityGetParentBody(face);
  const int version = interaction.GetVersion();
  for (CoordinateSystem* system : interaction.GetCoordinateSystems()) {
    const Tag feature = system->GetCoordinateSystemEntity();
    if (system->GetAuxiliaryBody() != body ||
        !ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c)) {
      continue;
    }
    std::vector<Tag> firsts;
    ToolkitFeatAskFirstTopolsCallback(
        version, feature, interaction.GetFeatureMultipleBodyParameters(feature), firsts);
    for (Tag topol : firsts) {
      std::vector<Pattern*> found;
      interaction.FindPatternsContainingEntity(topol, found);
      for (Pattern* pattern : found) {
        // Several topologies of one feature usually share a pattern, and the same pattern twice in
        // the list would yield the same condition twice. A linear search keeps the order in which
        // patterns were found.
        if (std::ranges::find(work, pattern) == work.end()) work.push_back(pattern);
      }
    }
  }
}

// The pattern whose occurrences make the condition of a walked pattern.
struct PatternInUse {
  Pattern* pattern = nullptr;  // The walked pattern, or its last child that keeps its leaves.
  // Read twice by MakePatternCondition: in deciding whether the occurrences are split up, and in
  // choosing the preferred subset.
  bool isChild = false;
  bool hasLeafShapeChild = false;  // A child of the walked pattern changes its leaves' shape.
};

// Children that change their leaves' shape join the walk rather than stand for the pattern, as
// do the occurrence patterns of a childless pattern of structure objects that changes its leaves.
PatternInUse ChoosePatternInUse(Pattern* walked, std::vector<Pattern*>& work) {
  // Skips null and patterns already listed. As the caller walks the list while it grows, the
  // duplicate test is also what ends the walk should patterns lead back to one another.
  const auto join = [&work](Pattern* pattern) {
    if (pattern && std::ranges::find(work, pattern) == work.end()) work.push_back(pattern);
  };
  // Starts with the walked pattern standing for itself, which remains the answer if it has no
  // children or if all its children change their leaves' shape.
  PatternInUse use{walked};
  const std::vector<Pattern*> children = walked->GetChildPatterns();
  if (children.empty() &&
      walked->GetMemberObjectType() == MemberObjectType::kStructureObjectMember &&
      walked->GetStructureObjectBehaviour().first == StructureObjectBehaviourTypeChangeLeafShape) {
    for (int o = 0; o < walked->GetOccurrenceCount(); ++o) join(walked->GetChildPatternAt(o));
  }
  // For children A, which changes its leaves' shape, and B, which does not, A joins the walk and
  // gets a turn of its own, while B becomes the pattern in use with both flags set. With several
  // children like B, the last one wins.
  for (Pattern* child : children) {
    if (child->GetStructureObjectBehaviour().first == StructureObjectBehaviourTypeChangeLeafShape) {
      use.hasLeafShapeChild = true;
      join(child);
    } else {
      use.pattern = child;
      use.isChild = true;
    }
  }
  return use;
}

// The entities of each occurrence: its faces, and what the rigid features on them hold. An
// occurrence whose faces cannot be had stays empty.
std::vector<std::vector<RefDefPair>> CollectOccurrenceEntities(Interaction& interaction,
                                                               Pattern* pattern,
                                                               Instance* instance) {
  // One slot per occurrence, filled or not. MakePatternCondition uses an occurrence number as an
  // index into this list, so dropping a failed occurrence would shift all later ones.
  std::vector<std::vector<RefDefPair>> occurrences(pattern->GetOccurrenceCount());
  for (int o = 0; o < pattern->GetOccurrenceCount(); ++o) {
    std::vector<Reference*> faces;
    if (!pattern->GetFilteredFacesFromOccurrence(o, faces)) continue;
    std::vector<Tag> entities;
    // Fresh for each occurrence, so a feature with many faces adds its coordinate system's
    // entities once per occurrence, not once per face.
    std::set<Tag> features;
    for (const Reference* face : faces) {
      if (!face) continue;
      entities.push_back(face->GetEntityTag());
      const Tag feature = interaction.TopolGetRigidFeature(face->GetEntityTag());
      // insert() reports whether the feature is new to this occurrence; faces without a rigid
      // feature and faces of one already handled contribute just themselves.
      if (feature == kNullTag || !features.insert(feature).second) continue;
      if (CoordinateSystem* system = interaction.FindCoordinateSystem(feature)) {
        system->AppendReferenceEntities(entities);
        system->AppendAuxiliaryBodyFaces(entities);
      }
    }
    occurrences[o] = Placed(entities, instance);
  }
  return occurrences;
}

// The occurrence most complete for the entity stands whole and every other entity on its own;
// with no such occurrence, or when the occurrences move apart, every entity stands on its own.
// Null when the occurrences hold nothing.
std::unique_ptr<RedundantCondition> MakePatternCondition(
    const PatternInUse& use, const std::vector<std::vector<RefDefPair>>& occurrences, Tag entity) {
  std::vector<RefDefPair> all;
  for (const auto& occurrence : occurrences)
    all.insert(all.end(), occurrence.begin(), occurrence.end());
  if (all.empty()) return nullptr;
  // Two cases split the occurrences: the pattern says that they are rigid each for itself, or a
  // child stands for the walked pattern and no sibling changes its leaves' shape. If one does, the
  // child is treated like an ordinary pattern here.
  const bool separate =
      use.pattern->GetRigidOccurrences() || (use.isChild && !use.hasLeafShapeChild);
  const int complete = separate ? -1 : use.pattern->GetMostCompleteOccurrence(entity);
  // Catches both the forced -1 and an occurrence number outside the collected lists, so the index
  // below stays within bounds.
  if (complete < 0 || complete >= static_cast<int>(occurrences.size())) {
    return EachOnItsOwn(RedundantConditionTypePattern, all);
  }
  // With occurrences {a1,a2}, {b1,b2} and occurrence 0 the most complete, the subsets are {a1,a2},
  // {b1}, {b2}. The whole occurrence has to be first, since the preferred index 0 at the end
  // refers to it.
  RedundantCondition::Subsets subsets{occurrences[complete]};
  for (int o = 0; o < static_cast<int>(occurrences.size()); ++o) {
    if (o == complete) continue;
    for (const RefDefPair& member : occurrences[o]) subsets.push_back({member});
  }
  // A pattern that stands for itself prefers its whole occurrence, subset 0. A child used in its
  // place states no preference.
  return ValidForAll(RedundantConditionTypePattern, subsets, use.isChild ? -1 : 0);
}

}  // namespace

// ---- Model records

void RedundantDataManager::BuildPlateConditions(const RefDefPair& pair, Tag plate, Made& made) {
  // Yields up to two conditions: one among the layer faces, valid for all types, and one between
  // border and layer faces, valid for two. Both place the plate's faces in the instance of the
  // asking pair, so an answer for one instance does not speak about another.
  const int version = interaction_->GetVersion();
  std::vector<Tag> layers;
  std::vector<Tag> borders;
  ToolkitPlateAskLayerFaces(version, plate, layers);
  ToolkitPlateAskBorderFaces(version, plate, &borders);
  const std::vector<RefDefPair> layerPairs = Placed(layers, pair.instance);
  if (auto layerCondition = EachOnItsOwn(RedundantConditionTypePlateLayers, layerPairs)) {
    made.push_back(std::move(layerCondition));
  }
  // All border faces form one subset and all layer faces the other. This condition is not opened
  // for all types: it states how the directions of the two groups relate and leaves other
  // relationship types alone.
  auto condition = std::make_unique<RedundantCondition>(
      RedundantConditionTypePlateBorderAndLayer,
      RedundantCondition::Subsets{Placed(borders, pair.instance), layerPairs}, -1);
  condition->SetValidForType(GeometricFindRelationshipTypeSameDirection);
  condition->SetValidForType(GeometricFindRelationshipTypePerpendicular);
  if (!condition->GetRefDefPairSubsets().empty()) made.push_back(std::move(condition));
}

// Answers for edges of a profile whose geometry fits the type asked for: lines for the profile
// lines type, circles for any other type passed in. Anything else adds nothing to the list.
void RedundantDataManager::BuildProfileConditions(const RefDefPair& pair,
                                                  RedundantConditionType type, Made& made) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Profile* own = nullptr;
  if (!utils.IsEdge(pair.entity) || !interaction_->IsProfileEntity(pair.entity, &own) || !own) {
    return;
  }
  const EntityClass wanted =
      type == RedundantConditionTypeProfileLines ? EntityClass::kLine : EntityClass::kCircle;
  if (utils.GetGeometryData(pair.entity) != wanted) return;
  // Every profile of the edge's part that lies in the plane of the edge's own profile.
  const Part* part = interaction_->GetPart(interaction_->EntityGetParentBody(pair.entity));
  // The edge's own profile is listed first and unconditionally. When the part cannot be found, it
  // is the only one considered.
  std::vector<const Profile*> profiles{own};
  if (part) {
    for (const Profile* profile : interaction_->GetProfiles()) {
      // The own profile is skipped because it is already listed. A profile without wire bodies has
      // nothing to take a part from, and testing for that first keeps front() valid.
      if (profile == own || profile->GetWireBodies().empty() ||
          interaction_->GetPart(profile->GetWireBodies().front()) != part) {
        continue;
      }
      if (ArePlanesCoincident(own->GetPlanePosition(), own->GetPlaneNormal(),
                              profile->GetPlanePosition(), profile->GetPlaneNormal())) {
        profiles.push_back(profile);
      }
    }
  }
  std::vector<RefDefPair> edges;
  for (const Profile* profile : profiles) {
    for (const ZELMOBody& body : profile->GetWireBodies()) {
      std::vector<Tag> bodyEdges;
      body.GetEdges(interaction_->GetVersion(), &bodyEdges, true);
      for (Tag edge : bodyEdges) {
        // Edges are entered unplaced, whatever instance the asking pair carries, and those of the
        // other geometry class are left out so that lines and circles never share a condition.
        if (utils.GetGeometryData(edge) == wanted) edges.push_back({edge, nullptr});
      }
    }
  }
  // A condition relates entities to one another, so a single matching edge has nothing to be
  // redundant with.
  if (edges.size() < 2) return;
  auto condition = std::make_unique<RedundantCondition>(type, edges, -1);
  if (type == RedundantConditionTypeProfileLines) {
    // Lines are tied through the plane they share, so that plane goes along as the condition's
    // geometry. It is taken from the edge's own profile; the others were admitted because their
    // planes coincide with it.
    condition->SetValidForType(GeometricFindRelationshipTypeCoplaxis);
    condition->SetConditionGeometry(
        GeometryData::CreatePlane(own->GetPlanePosition(), own->GetPlaneNormal()));
  } else {
    // Circles in one plane have parallel axes, which is why the direction type can be opened for
    // them. No condition geometry is set in this branch.
    condition->SetValidForType(GeometricFindRelationshipTypeLiesOnAxis);
    condition->SetValidForType(GeometricFindRelationshipTypeSameDirection);
  }
  made.push_back(std::move(condition));
}

// Makes at most one condition per pattern walked. A condition is built from the pattern in use,
// which may be a child, but the entity asked about still decides which occurrence counts as the
// most complete.
void RedundantDataManager::BuildPatternConditions(const RefDefPair& pair, Made& made) {
  std::vector<Pattern*> work;
  interaction_->FindPatternsContainingEntity(pair.entity, work);
  // The detour through auxiliary bodies is taken only for a face that no pattern contains
  // directly, so a direct hit is never mixed with patterns found that way.
  if (work.empty() && interaction_->GetSLBUtils().IsFace(pair.entity)) {
    AppendAuxiliaryBodyFacePatterns(*interaction_, pair.entity, work);
  }
  // The list grows as it is walked: children that change their leaves' shape join it.
  for (std::size_t w = 0; w < work.size(); ++w) {
    // The pattern pointer is passed by value, so the list may reallocate during this call without
    // harm. A reference or iterator into the list would not survive it, hence the loop by index.
    const PatternInUse use = ChoosePatternInUse(work[w], work);
    const std::vector<std::vector<RefDefPair>> occurrences =
        CollectOccurrenceEntities(*interaction_, use.pattern, pair.instance);
    if (auto condition = MakePatternCondition(use, occurrences, pair.entity)) {
      made.push_back(std::move(condition));
    }
  }
}

// Each condition says that the flange itself keeps its rows, or its columns, as the edit type
// has it. Only the second configure holds a flange so; the first moves a flange's faces as it
// moves any others, and a found relationship between them is then the only thing that keeps
// them together.
void RedundantDataManager::BuildContourFlangeConditions(Made& made) {
  ConfigureManagerBase* configure = GetConfigureManager();
  if (!configure ||
      interaction_->GetConfigureOptions()->GetConfigureAlgorithm() != ConfigureAlgorithm2) {
    return;
  }
  for (ContourFlange* flange : interaction_->GetContourFlanges()) {
    switch (configure->GetContourFlangeEditType(flange)) {
      case ContourFlangeEditTypeRow:
        // The bound is inclusive so that the top row is covered too. Each row gets a condition of
        // its own: a row edit keeps faces together within a row, and nothing is stated between one
        // row and the next.
        for (int row = 0; row <= flange->GetNumRows(); ++row) {
          if (auto condition =
                  EachOnItsOwn(RedundantConditionTypeContourFlange, RowOf(*flange, row))) {
            made.push_back(std::move(condition));
          }
        }
        break;
      case ContourFlangeEditTypeColumn:
        if (auto condition = ColumnEditCondition(*flange)) made.push_back(std::move(condition));
        break;
      // A flange edited as a whole yields a single condition over all its columns, unlike the row
      // case, so faces of different columns are related as well.
      case ContourFlangeEditTypeWhole: {
        const bool applied = flange->GetAppliedInLastConfigure();
        std::vector<std::pair<Tag, Instance*>> rdps;
        for (int column = 0; column < flange->GetColumnCount(); ++column) {
          // The last argument asks for the base faces. For an applied flange with three columns it
          // is true, false, false, so they are asked for once; for one not applied it is true for
          // each column.
          flange->InsertColumnRDPs(column, rdps, true, column == 0 || !applied);
        }
        if (auto condition = EachOnItsOwn(RedundantConditionTypeContourFlange, Converted(rdps))) {
          made.push_back(std::move(condition));
        }
        break;
      }
      default:
        break;
    }
  }
}

// ---- Sides of relationships found already

void RedundantDataManager::BuildOffsetSidesConditions(const RefDefPair& pair, Made& made) {
  std::vector<FoundRelationship*> offsets;
  finder_->CompleteSeedForRelationshipType(pair, GeometricFindRelationshipTypeOffset, offsets);
  std::vector<FoundRelationship*> identical;
  finder_->GetFoundData().GetFoundRelationships(pair, GeometricFindRelationshipTypeIdentical,
                                                identical);
  // Only the first identical relationship is taken as the seed's own. Without one, the preferred
  // side below falls back to 0.
  const FoundRelationship* own = identical.empty() ? nullptr : identical.front();
  for (const FoundRelationship* offset : offsets) {
    if (offset->GetMemberCount() != 2) continue;
    // The second side is preferred when it is the identical group that the seed belongs to; in
    // every other case it is the first. With members [X, Y] and the seed in the identical group Y,
    // the result is 1.
    const int preferred = own && offset->GetMembers()[1].GetMemberRelationship() == own ? 1 : 0;
    if (auto condition = SidesOf(RedundantConditionTypeOffsetSides, *offset, preferred,
                                 GeometricFindRelationshipTypeOffset)) {
      made.push_back(std::move(condition));
    }
  }
}

// The result tells whether the question was settled, not whether conditions were made: false while
// structure object conditions exist for the pair, true otherwise, even if no symmetry was found.
bool RedundantDataManager::BuildSymmetricSidesConditions(const RefDefPair& pair, Made& made) {
  // Structure data speaks for the symmetry; ask again once it is gone.
  Conditions structures;
  GetRedundantConditionsOfTypeForRefDefPair(pair, RedundantConditionTypeStructureObject,
                                            structures);
  if (!structures.empty()) return false;
  // At level One a seed that is not an initial one is compared with the seeds only.
  std::vector<RefDefPair> seeds;
  // Null places no restriction on the search. When it is set it points to the list above, which is
  // declared outside the branch so that it outlives it and is still there for the search.
  const std::vector<RefDefPair>* targets = nullptr;
  const RelationshipFinder* relationshipFinder = finder_->GetRelationshipFinder();
  const GeometricFindOptions* options = finder_->GetOptions();
  if (relationshipFinder && options && !relationshipFinder->IsInitialSeed(pair)) {
    const GeometricFindGeometryType kind = finder_->GetFoundData()
                                               .GetOrCreateFoundRelationshipData(pair)
                                               .seedGeometry.GetEffectiveClass();
    // The class is checked against the upper bound before it is used to look up a find level; a
    // seed without a usable geometry class leaves the targets unrestricted.
    if (kind < GeometricFindGeometryTypeMax &&
        options->GetFindLevel(GeometricFindRelationshipTypeSymmetric, kind) ==
            GeometricFindLevelOne) {
      relationshipFinder->GetSeeds(seeds);
      targets = &seeds;
    }
  }
  std::vector<FoundRelationship*> symmetries;
  finder_->CompleteSeedForRelationshipType(pair, GeometricFindRelationshipTypeSymmetric, symmetries,
                                           targets);
  std::vector<FoundRelationship*> identical;
  finder_->GetFoundData().GetFoundRelationships(pair, GeometricFindRelationshipTypeIdentical,
                                                identical);
  const FoundRelationship* own = identical.empty() ? nullptr : identical.front();
  for (const FoundRelationship* symmetry : symmetries) {
    // Only a plain symmetry between two members has two distinct sides to offer. A self symmetry,
    // one that belongs to a chain, or one with another member count is passed over.
    if (symmetry->IsSelfSymmetry() || symmetry->GetSymmetryChain() ||
        symmetry->GetMemberCount() != 2) {
      continue;
    }
    const FoundRelationshipMember& first = symmetry->GetMembers()[0];
    const FoundRelationshipMember& second = symmetry->GetMembers()[1];
    const std::vector<RefDefPair> firstPairs = MemberPairs(*symmetry, 0);
    const std::vector<RefDefPair> secondPairs = MemberPairs(*symmetry, 1);
    int preferred = 0;
    // An identical group the seed belongs to takes precedence over a direct listing. If the group
    // is the second member, the answer is 1 even when the pair is also listed in the first. The
    // pair lists are consulted only if neither member is that group, and 0 remains when nothing
    // matches.
    if (own && second.GetMemberRelationship() == own) {
      preferred = 1;
    } else if ((own && first.GetMemberRelationship() == own) ||
               std::ranges::find(firstPairs, pair) != firstPairs.end()) {
      preferred = 0;
    } else if (std::ranges::find(secondPairs, pair) != secondPairs.end()) {
      preferred = 1;
    }
    if (auto condition = SidesOf(RedundantConditionTypeSymmetricSides, *symmetry, preferred,
                                 GeometricFindRelationshipTypeSymmetric)) {
      made.push_back(std::move(condition));
    }
  }
  return true;
}

// One single relation has to reach all sides. For sides {a,b} and {c}, an offset relation on b and
// c counts, because one pair per side is enough; two relations, one on a and one on c, do not.
// Pairs are compared whole, so the same entity in another instance is no match.
bool RedundantDataManager::IsOffsetSidesConditionDriven(const RedundantCondition& condition) const {
  const OperationsManager* operations = interaction_->GetOperationsManager();
  if (!operations) return false;
  // Some offset relation that the pending operations change holds every side.
  for (const Relation* relation : operations->GetRelationsToChange()) {
    if (relation->GetType() != RelationTypeOffset) continue;
    const std::vector<ReferenceBase*>& references = relation->GetReferences();
    const bool holdsEverySide =
        std::ranges::all_of(condition.GetRefDefPairSubsets(), [&](const auto& side) {
          return std::ranges::any_of(side, [&](const RefDefPair& pair) {
            return std::ranges::any_of(references, [&pair](const ReferenceBase* reference) {
              return reference && reference->GetRefDefPair() == pair;
            });
          });
        });
    if (holdsEverySide) return true;
  }
  return false;
}

// ---- Expansion steps of rigid closures

bool RedundantDataManager::ExpandSelectionOverInstances(const RefDefPair& current,
                                                        SelectionToCarry& selection,
                                                        PairSet& next) {
  // The caller keeps the selection between calls and this step uses it up. The result tells
  // whether asking again can still be of use: false without a configure manager, or once a call
  // has handed out the last group.
  ConfigureManagerBase* configure = GetConfigureManager();
  if (!configure) return false;
  // Read from the configure manager a single time. The flag is needed because an emptied map looks
  // like one never filled, and filling it again would bring back groups already handed out.
  if (!selection.made) {
    RefDefPairSet selected;
    configure->GetSelection(selected);
    for (const RefDefPair& pair : selected) selection.byInstance[pair.instance].insert(pair.entity);
    selection.made = true;
  }
  // The unplaced entity and its part's instances: a selection there that holds the entity
  // carries all it selects along, once.
  std::vector<Instance*> looked{nullptr};
  std::vector<Instance*> partInstances;
  configure->GetZELMOPartInstances(ZELMOPart(interaction_, current.entity), partInstances);
  // The null instance at the front stands for the unplaced entity, so a selection made without an
  // instance is looked at before those of the part's instances.
  looked.insert(looked.end(), partInstances.begin(), partInstances.end());
  bool gave = false;
  for (Instance* instance : looked) {
    const auto entry = selection.byInstance.find(instance);
    if (entry == selection.byInstance.end() || !entry->second.contains(current.entity)) continue;
    // The entities are entered with the instance of the current pair, not with the one they were
    // selected in: this is how a selection made in one instance reaches another.
    for (Tag entity : entry->second) next.insert({entity, current.instance});
    // Removing the group ensures that it is handed out once. The iterator is dead from here on,
    // and the next round looks up its own.
    selection.byInstance.erase(entry);
    gave = true;
  }
  // With groups for the unplaced entity and for one instance, a call that matches both empties the
  // map and gives false; a call that matches one, or none, gives true.
  return !gave || !selection.byInstance.empty();
}

// Gathers what moves with a controlling coordinate system: its rigid topologies and geometry, its
// references, and the auxiliary bodies of rigid features on its body. All are placed in the asking
// pair's instance, unlike in ExpandRigidFeature.
void RedundantDataManager::ExpandControllingCoordinateSystem(const RefDefPair& asked,
                                                             CoordinateSystem* system,
                                                             PairSet& next) {
  const int version = interaction_->GetVersion();
  std::vector<Tag> entities;
  system->AppendMainBodyRigidTopolsAndGeoms(entities);
  system->AppendReferenceEntities(entities);
  const ZELMOBody body = system->GetBody();
  if (!body.IsNull()) {
    std::vector<Tag> features;
    body.FindFeaturesOfType(version, kAnyFeatureIdentifier, GYX_feat_rigid_c,
                            interaction_->GetFeatureMultipleBodyParameters(body), features);
    for (Tag feature : features) {
      const CoordinateSystem* featureSystem = interaction_->FindCoordinateSystem(feature);
      // A feature without a coordinate system gets a null body here, so both missing cases are
      // handled by the one test that follows.
      const ZELMOBody auxiliary = featureSystem ? featureSystem->GetAuxiliaryBody() : ZELMOBody();
      if (auxiliary.IsNull()) continue;
      auxiliary.GetFaces(version, &entities);
      auxiliary.GetGeoms(version, entities);
    }
  }
  for (Tag entity : entities) next.insert({entity, asked.instance});
}

// The feature's entities are its own, unplaced, whatever instance asked.
void RedundantDataManager::ExpandRigidFeature(const RefDefPair&, Tag feature, PairSet& next) {
  const int version = interaction_->GetVersion();
  std::vector<Tag> entities;
  ToolkitFeatAskFirstTopolsCallback(
      version, feature, interaction_->GetFeatureMultipleBodyParameters(feature), entities);
  // A rigid feature need not have a coordinate system; without one, its first topologies are all
  // that is added.
  if (const CoordinateSystem* system = interaction_->FindCoordinateSystem(feature)) {
    const ZELMOBody auxiliary = system->GetAuxiliaryBody();
    if (!auxiliary.IsNull()) {
      auxiliary.GetFaces(version, &entities);
      auxiliary.GetEdges(version, &entities);
      auxiliary.GetGeoms(version, entities);
    }
  }
  for (Tag entity : entities) next.insert({entity, nullptr});
}

// Spreads from one entity to all bodies of its part, provided that the part has instances and the
// entity is not modelled. Entities that are modelled stay outside the closure.
void RedundantDataManager::ExpandRigidPart(const RefDefPair& current, PairSet& next) {
  ConfigureManagerBase* configure = GetConfigureManager();
  const ZELMOPart part(interaction_, current.entity);
  if (!configure || part.IsNull()) return;
  std::vector<Instance*> instances;
  configure->GetZELMOPartInstances(part, instances);
  if (instances.empty()) return;
  // Added only after the test for an empty list, or a part without instances would no longer stop
  // there. It makes the check below cover the unplaced reference too.
  instances.push_back(nullptr);
  // One modelling reference in any instance, or on the unplaced entity, is enough to mark the
  // entity in all of them. Entities without a reference are not modelled.
  const auto modelled = [&](Tag entity) {
    return std::ranges::any_of(instances, [&](Instance* instance) {
      const Reference* reference = interaction_->FindInReferenceMap(entity, instance);
      return reference && reference->GetBehaviour() == ReferenceBehaviourModelling;
    });
  };
  // A modelled entity does not carry its part along, so the expansion ends before any body is
  // read.
  if (modelled(current.entity)) return;
  for (const ZELMOBody& body : part.GetParentBodies()) {
    std::vector<Tag> entities;
    if (finder_) finder_->CollectBodyEntities(body, entities, true);
    for (Tag entity : entities) {
      if (!modelled(entity)) next.insert({entity, current.instance});
    }
  }
}

// ---- Pre-filter

void RedundantDataManager::CollectRigidPatternFaces(const RefDefPair& seed, PairSet& pairs) {
  std::vector<Pattern*> patterns;
  interaction_->FindPatternsContainingEntity(seed.entity, patterns);
  // The patterns that stand as single objects inside them count too.
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    for (Pattern* child : patterns[p]->GetChildPatterns()) {
      // The list is extended while it is walked by index, so children of children are reached as
      // well; the search for duplicates keeps a pattern from being walked twice.
      if (std::ranges::find(patterns, child) == patterns.end()) patterns.push_back(child);
    }
  }
  for (const Pattern* pattern : patterns) {
    // Tested only after the walk, so a rigid pattern nested inside one that is not rigid is still
    // found.
    if (!pattern->GetRigidOccurrences()) continue;
    std::vector<RefDefPair> faces;
    pattern->AppendFilteredFaces(faces);
    pairs.insert(faces.begin(), faces.end());
  }
}

void RedundantDataManager::CollectContourFlangeColumnRefDefPairs(const RefDefPair& seed,
                                                                 PairSet& pairs) {
  // Works through two records of the configure manager: the flange positions of the face's plate,
  // and, for layer faces only, the flanges that use the plate as a base. Faces that belong to no
  // plate add nothing.
  ConfigureManagerBase* configure = GetConfigureManager();
  if (!configure || interaction_->GetContourFlanges().empty()) return;
  const Tag plate = interaction_->FaceGetPlate(seed.entity);
  if (plate == kNullTag) return;
  const bool layer = interaction_->FaceIsLayerFace(seed.entity);
  const auto insert = [&pairs](const ContourFlange& flange, int column, bool withBase) {
    std::vector<std::pair<Tag, Instance*>> rdps;
    flange.InsertColumnRDPs(column, rdps, true, withBase);
    for (const auto& [entity, instance] : rdps) pairs.insert({entity, instance});
  };
  const ContourFlangePositions& platePositions = configure->GetContourFlangePlatePositions();
  const auto recorded = platePositions.find(plate);
  if (recorded != platePositions.end()) {
    // A layer face needs no positions of its own, since its plate's record is enough. For other
    // faces this may be null, which rules out every flange below.
    const std::vector<ContourFlangePosition>* own =
        layer ? nullptr : configure->GetContourFlangePositionsOfFace(seed.entity);
    for (const auto& [flange, position] : recorded->second) {
      if (!layer) {
        // A face other than a layer face counts only as a thickness face of that flange.
        if (!own || !interaction_->FaceIsThicknessFace(seed.entity)) continue;
        const bool ofFlange = std::ranges::any_of(
            *own, [flange](const ContourFlangePosition& mine) { return mine.first == flange; });
        if (!ofFlange) continue;
      }
      const ContourFlangeEditType editType = configure->GetContourFlangeEditType(flange);
      if (editType == ContourFlangeEditTypeColumn) {
        // A column edit concerns just the column recorded for this plate, and the base faces are
        // added only while the flange was not applied, in line with ColumnEditCondition.
        insert(*flange, position.first, !flange->GetAppliedInLastConfigure());
      } else if (editType == ContourFlangeEditTypeRow || editType == ContourFlangeEditTypeWhole) {
        // Row and whole edits reach across all columns, whichever one the plate belongs to. With
        // three columns, all three are inserted, and the base faces come along for a whole edit
        // but not for a row edit.
        for (int column = 0; column < flange->GetColumnCount(); ++column) {
          insert(*flange, column, editType == ContourFlangeEditTypeWhole);
        }
      }
    }
  }
  // What follows depends on the plate being a base, and only its layer faces count for that.
  if (!layer) return;
  const BasePlateForColumnsMap& bases = configure->GetBasePlateForColumnsMap();
  const auto based = bases.find(plate);
  if (based == bases.end()) return;
  for (const auto& [flange, column] : based->second) {
    const ContourFlangeEditType editType = configure->GetContourFlangeEditType(flange);
    // A plate serving as base matters to a column edit only if the flange was not applied. An
    // applied one leaves its base faces out, as in the first part, and a row edit adds nothing
    // here.
    if (editType == ContourFlangeEditTypeColumn && !flange->GetAppliedInLastConfigure()) {
      insert(*flange, column, true);
    } else if (editType == ContourFlangeEditTypeWhole) {
      for (int each = 0; each < flange->GetColumnCount(); ++each) insert(*flange, each, true);
    }
  }
}

}  // namespace ZELMOUNIT017
