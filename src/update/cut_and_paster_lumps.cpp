// Forming the lumps: the faces that move rigidly by one transform (a rigid group of the solver, a
// rigid feature, and their mirror images about fixed planes), with the blends and chamfers that
// stand on them, split into pieces connected through edges. A piece is kept only when it can be
// cut out cleanly: it cuts through no rigid feature, its boundary is one closed chain of edges of
// one convexity, and what borders it does not all lie on one plane.

#include <algorithm>
#include <deque>
#include <iterator>

#include "configure/framework/configure_connection.h"
#include "corvane/measures.h"
#include "finding/found_relationship.h"
#include "finding/relationship_finder.h"
#include "foundation/feature_properties.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/set.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "update/cut_and_paster.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Creates the update manager when the interaction has none yet. Code that only wants to look, such
// as IsFixedPlane and the start of FormRigidLumps, asks GetUpdateManager() directly and treats
// null as "nothing to consult", so that asking has no side effect.
UpdateManager* UpdateOf(Interaction* interaction) {
  if (!interaction->GetUpdateManager()) interaction->CreateUpdateManager();
  return interaction->GetUpdateManager();
}

// A plane that the solver may move gives no mirror image; one it does not know counts as fixed.
bool IsFixedPlane(Interaction* interaction, const RefDefPair& plane) {
  UpdateManager* update = interaction->GetUpdateManager();
  Solver* solver = update ? update->GetSolver() : nullptr;
  // Without an update manager or a solver there is nothing here that could move the plane, so it
  // can serve as a mirror.
  if (!solver) return true;
  bool able = false;
  return solver->IsAbleToMove(plane, able) && !able;
}

// The mirror of the transform in the plane: reflect, transform, reflect back.
Tag MirroredTransform(const SLBUtils& utils, Tag transform, Tag plane) {
  Vec position;
  Dir normal;
  utils.GetGeometryData(plane, {.position = &position, .direction = &normal});
  TransformMatrix matrix;
  if (!utils.TransfGetMatrix(transform, matrix)) return kNullTag;
  TransformMatrix mirrored;
  Xform(matrix).Reflected(position, normal).GetTransform(mirrored);
  return utils.TransfCreateFromMatrix(mirrored);
}

// Folds the smooth variants into the plain ones, so that a boundary mixing convex and smooth
// convex edges still counts as one class. With any other convexity it returns false and leaves
// `group` as it was; AnalyseBoundaryEdgesOfLump then rejects the whole boundary.
bool IsOneConvexityClass(SLB_EDGE_convexity convexity, int& group) {
  switch (convexity) {
    case SLB_EDGE_convexity_convex_c:
    case SLB_EDGE_convexity_smooth_convex_c:
      group = SLB_EDGE_convexity_convex_c;
      return true;
    case SLB_EDGE_convexity_concave_c:
    case SLB_EDGE_convexity_smooth_concave_c:
      group = SLB_EDGE_convexity_concave_c;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Works in two halves. The first walks the solver's rigid features, fills the caller's maps under
// each feature's identifier and notes the faces of marked features. The second adds seeds and
// pattern faces to the same exclusion set. `faces` is filtered once at the end and keeps its
// order, while the maps are added to without being cleared first.
void CutAndPaster::PrepareRigidFeatures(const ZELMOBody& body, std::vector<Tag>& faces,
                                        UnderMap& firstUnders, UnderMap& secondUnders,
                                        std::map<int, CoordinateSystem*>& coordinateSystems) {
  const int version = interaction_->GetVersion();
  std::set<Tag> excluded;
  UpdateManager* update = UpdateOf(interaction_);
  std::vector<Tag> rigidFeatures;
  if (update && update->GetSolver()) update->GetSolver()->GetRigidFeatures(rigidFeatures);
  FeatureMultipleBodyParameters& parameters = interaction_->GetFeatureMultipleBodyParameters(body);
  for (const Tag feature : rigidFeatures) {
    // The solver's list may hold a tag that is not, or no longer, a feature, and the calls below
    // need one.
    if (!ToolkitIsFeature(version, feature)) continue;
    const int identifier = ToolkitFeatAskIdentifier(feature);
    std::vector<Tag> features;
    body.FindFeatures(identifier, parameters, features);
    // The solver's list is not limited to this body. A feature belongs here only if looking up its
    // identifier on the body gives back the very same tag; another feature with an equal
    // identifier is not enough.
    if (std::ranges::find(features, feature) == features.end()) continue;

    // The labels of the unders go with them, so that they come back as they were after a paste.
    std::vector<Tag> unders;
    std::vector<int> labels;
    ToolkitFeatAskUnders(feature, parameters, unders, &labels);
    firstUnders[identifier] = unders;
    secondUnders[identifier] = labels;
    if (CoordinateSystem* system = interaction_->FindCoordinateSystem(feature)) {
      coordinateSystems[identifier] = system;
    }
    const FeaturePropertiesAttribData properties(interaction_->GetFeaturePropertiesAttDefTag(),
                                                 version, feature);
    // The maps are already filled at this point, so an unmarked feature is still reported to the
    // caller. Only a marked one goes on to have its faces kept out of the lumps.
    if (!properties.GetFirstFlag()) continue;
    std::vector<Tag> topols;
    ToolkitFeatAskFirstTopols(feature, parameters, topols);
    const SLBUtils& utils = interaction_->GetSLBUtils();
    for (const Tag topol : topols) {
      // The first topols need not be faces, and `faces` is compared by face tag only.
      if (utils.IsFace(topol)) excluded.insert(topol);
    }
  }
  if (interaction_->GetAdaptiveLiftMode() && interaction_->GetOperationsManager()) {
    std::vector<RefDefPair> seeds;
    interaction_->GetOperationsManager()->GetSeedData(seeds);
    for (const RefDefPair& seed : seeds) excluded.insert(seed.entity);
  }
  for (const Pattern* pattern : interaction_->GetPatterns()) {
    std::vector<Tag> patternFaces;
    pattern->GetFilteredFaces(patternFaces);
    excluded.insert(patternFaces.begin(), patternFaces.end());
  }
  std::erase_if(faces, [&](Tag face) { return excluded.contains(face); });
}

// The order matters. FormRigidLumps fills `dependentBlendsAndChamfers_` and `facesToChange_`,
// which SplitRigidLumps then reads, so the old blends and counts are cleared before both.
// SplitRigidLumps appends to `lumps_`, so that list is emptied just before it. The value returned
// counts lumps, not faces.
int CutAndPaster::FormCutAndPasteLumps(const std::vector<Tag>& faces,
                                       const RigidGroupMap& rigidGroups) {
  if (faces.empty()) return 0;
  dependentBlendsAndChamfers_.clear();
  boundaryBlendCounts_.clear();
  std::vector<RigidLump> rigidLumps;
  FormRigidLumps(faces, rigidGroups, rigidLumps);
  lumps_.clear();
  SplitRigidLumps(rigidLumps);
  return CountFlaggedLumps();
}

// Two passes. The first gives each face not yet handled its rigid companions and their transform,
// from the solver's rigid groups or else from a rigid feature. The second adds mirror images of
// the lumps found so far. `handled` spans both passes, so that a face taken into one lump as a
// candidate or partner is not taken again as such by another.
void CutAndPaster::FormRigidLumps(std::vector<Tag> faces, const RigidGroupMap& rigidGroups,
                                  std::vector<RigidLump>& lumps) {
  facesToChange_ = std::set<Tag>(faces.begin(), faces.end());
  std::set<Tag> handled;
  UpdateManager* update = interaction_->GetUpdateManager();
  const SLBUtils& utils = interaction_->GetSLBUtils();

  for (const Tag face : faces) {
    if (handled.contains(face)) continue;
    std::set<Tag> candidates;
    Tag transform = kNullTag;
    if (const auto found = rigidGroups.find(RefDefPair{face});
        found != rigidGroups.end() && !found->second.empty()) {
      // The set found for this face decides which faces belong together: each rigid group among
      // its users contributes its entities, and the transform is read from that same set, so faces
      // and motion agree. Users of other kinds are passed over.
      if (Set* set = found->second.front()->GetBodyLevelSetForEnt(face)) {
        for (DimSysGNodeUser* user : set->GetUsers()) {
          const auto* group = dynamic_cast<const RigidGroup*>(user);
          if (!group) continue;
          std::vector<RefDefPair> pairs;
          group->AppendRefDefPairs(pairs);
          for (const RefDefPair& pair : pairs) candidates.insert(pair.entity);
        }
        GeometryChangeForUpdate change;
        UpdateManager* manager = UpdateOf(interaction_);
        manager->GetGeometryTransformFromSolver(set, &change);
        // Not given to KeepUntilDone, unlike the two transforms made further down: this one
        // belongs to the update manager, and deleting it with the cut-and-paster would take it
        // from its owner.
        transform = change.GetSLBTransformTag(manager);
      }
    }
    // The solver's groups take precedence; a rigid feature is asked only when they gave no
    // candidates. Candidates without a transform do not lead here, and the face is then skipped
    // below.
    if (candidates.empty() && update) {
      Tag feature = kNullTag;
      Xform placement;
      if (update->GetRigidFeatureTransformForFace(face, feature, placement)) {
        std::vector<Tag> topols;
        ToolkitFeatAskFirstTopols(feature, interaction_->GetFeatureMultipleBodyParameters(face),
                                  topols);
        candidates.insert(topols.begin(), topols.end());
        TransformMatrix matrix;
        placement.GetTransform(matrix);
        transform = KeepUntilDone(utils.TransfCreateFromMatrix(matrix));
      }
    }
    // The face is not marked as handled here, so it can still join a lump later, as a companion of
    // another face or as a mirror partner.
    if (candidates.empty() || transform == kNullTag) continue;
    RigidLump lump{.transform = transform};
    for (const Tag candidate : candidates) {
      // A group may hold faces that this change does not touch, and these stay out. With a group
      // of 10, 11 and 12 and changes for 10 and 12, the lump gets 10 and 12; when the outer loop
      // reaches 12, it is already handled and no second lump is made.
      if (handled.contains(candidate) || !facesToChange_.contains(candidate)) continue;
      lump.faces.push_back(candidate);
      AddDependentBlendsAndChamfers(candidate, lump.faces);
      handled.insert(candidate);
    }
    lumps.push_back(std::move(lump));
  }

  std::set<Tag> usedRelations;
  std::set<int> usedRelationships;
  // Goes by index and reads the size anew each time because the body appends to `lumps`, so that
  // mirror images are themselves examined for further mirrors. It ends because a new lump is made
  // only for a partner not handled before, and that partner is then marked.
  for (size_t index = 0; index < lumps.size(); ++index) {
    // Copies, not references: the push_back below may move the vector's elements while these are
    // still in use.
    const std::vector<Tag> lumpFaces = lumps[index].faces;
    const Tag transform = lumps[index].transform;
    const std::set<Tag> inLump(lumpFaces.begin(), lumpFaces.end());
    std::map<Tag, size_t> lumpOfPlane;
    for (const Tag face : lumpFaces) {
      std::set<Tag> facePartners;
      std::vector<Tag> partners, planes;
      GetMirrorFacesFromRelations(inLump, RefDefPair{face}, usedRelations, partners, planes,
                                  facePartners);
      GetMirrorFacesFromFoundRelationships(inLump, RefDefPair{face}, usedRelationships, partners,
                                           planes, facePartners);
      // `partners` and `planes` run in parallel: the partner at i is mirrored in the plane at i.
      // Should a partner be listed twice, the first entry wins and the handled test drops the
      // other.
      for (size_t i = 0; i < partners.size(); ++i) {
        const Tag partner = partners[i];
        if (handled.contains(partner)) continue;
        // One new lump for each plane and source lump, so that faces mirrored together stay
        // together. The size before the push is the index the new lump will get: with 2 lumps, a
        // new plane is entered with 2 and the push fills that place. A plane met again finds its
        // entry and makes no further transform.
        auto [entry, isNew] = lumpOfPlane.try_emplace(planes[i], lumps.size());
        if (isNew) {
          lumps.push_back(
              {.transform = KeepUntilDone(MirroredTransform(utils, transform, planes[i]))});
        }
        std::vector<Tag>& mirrored = lumps[entry->second].faces;
        mirrored.push_back(partner);
        AddDependentBlendsAndChamfers(partner, mirrored);
        handled.insert(partner);
      }
    }
  }
}

// Appends the blends and chamfers that depend on the face, whether or not they are among the faces
// to change, and records them so that AnalyseBoundaryFacesOfLump can tell them from ordinary
// faces. One that depends on two faces of a lump may be appended twice; SplitRigidLumps removes
// such duplicates by putting the faces in a set.
void CutAndPaster::AddDependentBlendsAndChamfers(Tag face, std::vector<Tag>& faces) {
  UpdateManager* update = UpdateOf(interaction_);
  if (!update) return;
  const ConfigureConnectionArray connections = update->GetConfigureConnections();
  ConfigureConnectionArray::Connections dependents;
  // A copy, as the chain of blends may grow while the lump is formed.
  connections.GetDependentObjectsOfType(face, ConfigureConnectionTypeDependentBlend, &dependents);
  connections.GetDependentObjectsOfType(face, ConfigureConnectionTypeDependentChamfer, &dependents);
  for (const ConfigureConnection* connection : dependents) {
    std::vector<Tag> entities;
    connection->GetConnectionEntities(entities);
    faces.insert(faces.end(), entities.begin(), entities.end());
    dependentBlendsAndChamfers_.insert(entities.begin(), entities.end());
  }
}

// Looks at the symmetric relations of the face's own reference and of the heads of its identical
// classes. All pairs of a relation are tested against the whole lump at once, not just against
// `face`, which is why each relation needs to be used only once.
int CutAndPaster::GetMirrorFacesFromRelations(const std::set<Tag>& lumpFaces,
                                              const RefDefPair& face, std::set<Tag>& usedRelations,
                                              std::vector<Tag>& partners, std::vector<Tag>& planes,
                                              std::set<Tag>& facePartners) {
  Reference* reference = interaction_->FindInReferenceMap(face);
  if (!reference) return 0;
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  for (const EquivalenceClass* equivalenceClass : classes) {
    if (equivalenceClass->GetType() != EquivalenceClassTypeIdentical) continue;
    if (const Reference* head = equivalenceClass->GetHeadReference()) head->GetRelations(relations);
  }

  int count = 0;
  for (Relation* relation : relations) {
    if (relation->GetType() != RelationTypeSymmetric) continue;
    // Marked before the plane is checked, so a relation turned down for its plane is not examined
    // again for later faces or lumps either.
    if (!usedRelations.insert(relation->GetTag()).second) continue;
    ReferenceBase* sideOne = relation->GetReference(0);
    ReferenceBase* sideTwo = relation->GetReference(1);
    ReferenceBase* plane = relation->GetReference(2);
    if (!sideOne || !sideTwo || !plane) continue;
    if (!IsFixedPlane(interaction_, plane->GetRefDefPair())) continue;

    std::vector<std::pair<ReferenceBase*, ReferenceBase*>> pairs;
    // When neither side heads a class, the relation stands for just its two references. Otherwise
    // it speaks for the members of the classes, and the pairs that satisfy it are fetched and
    // reduced to those with a reference on both sides.
    if (!sideOne->IsEquivalenceClassHeadReference() &&
        !sideTwo->IsEquivalenceClassHeadReference()) {
      pairs.emplace_back(sideOne, sideTwo);
    } else {
      int number = 0;
      std::vector<RefDefPair> first, second;
      relation->GetPairsThatSatisfyRelation(number, first, second);
      for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        Reference* x = interaction_->FindInReferenceMap(first[i]);
        Reference* y = interaction_->FindInReferenceMap(second[i]);
        if (x && y) pairs.emplace_back(x, y);
      }
    }
    for (const auto& [x, y] : pairs) {
      Tag partner = kNullTag;
      if (lumpFaces.contains(x->GetEntityTag())) {
        partner = y->GetEntityTag();
      } else if (lumpFaces.contains(y->GetEntityTag())) {
        partner = x->GetEntityTag();
      }
      if (partner == kNullTag) continue;
      // Recorded before the relaxed test on purpose: a partner whose membership is relaxed is not
      // mirrored, and its presence here also stops GetMirrorFacesFromFoundRelationships from
      // bringing it back. The relations must therefore be searched first.
      facePartners.insert(partner);
      if (FoundDataMember::IsMembershipRelaxed(x, relation) ||
          FoundDataMember::IsMembershipRelaxed(y, relation)) {
        continue;
      }
      partners.push_back(partner);
      planes.push_back(plane->GetEntityTag());
      ++count;
    }
  }
  return count;
}

int CutAndPaster::GetMirrorFacesFromFoundRelationships(
    const std::set<Tag>& lumpFaces, const RefDefPair& face, std::set<int>& usedRelationships,
    std::vector<Tag>& partners, std::vector<Tag>& planes, std::set<Tag>& facePartners) {
  std::vector<FoundRelationship*> found;
  interaction_->GetRelationshipFinder().CompleteSeedWithoutFrameworkCreation(face, found);
  // A separate list, because symmetries are added to it while `found` is being iterated.
  // Symmetries that hold an identical relationship of the face are included, as they may pair its
  // equals with faces across a plane.
  std::vector<FoundRelationship*> relationships = found;
  for (const FoundRelationship* relationship : found) {
    if (relationship->GetType() != GeometricFindRelationshipTypeIdentical) continue;
    relationship->GetSymmetriesHoldingIt(relationships);
  }
  int count = 0;
  for (const FoundRelationship* relationship : relationships) {
    if (relationship->GetType() != GeometricFindRelationshipTypeSymmetric ||
        relationship->IsSelfSymmetry()) {
      continue;
    }
    if (!usedRelationships.insert(relationship->GetIdentifier()).second) continue;
    const RefDefPair plane = relationship->GetAuxiliarRefDefPair(0);
    if (!IsFixedPlane(interaction_, plane)) continue;
    std::vector<RefDefPair> first, second;
    relationship->GetPairsThatSatisfyRelationship(first, second);
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
      Tag partner = kNullTag;
      if (lumpFaces.contains(first[i].entity)) {
        partner = second[i].entity;
      } else if (lumpFaces.contains(second[i].entity)) {
        partner = first[i].entity;
      }
      // Partners already known from the relations are left to them, whether they were accepted or
      // relaxed. The set is only read here, so repeats among found relationships are left for the
      // caller to drop.
      if (partner == kNullTag || facePartners.contains(partner)) continue;
      partners.push_back(partner);
      planes.push_back(plane.entity);
      ++count;
    }
  }
  return count;
}

// Grows each piece from one face across shared edges until no neighbour from the lump is left to
// add, then tests it. A piece that fails a test is dropped and the others of the same lump are
// still tried. A lump without faces gives no piece.
void CutAndPaster::SplitRigidLumps(const std::vector<RigidLump>& lumps) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const RigidLump& lump : lumps) {
    std::set<Tag> remaining(lump.faces.begin(), lump.faces.end());
    while (!remaining.empty()) {
      std::vector<Tag> piece{*remaining.begin()};
      std::set<Tag> inPiece{piece.front()};
      std::set<Tag> boundaryEdges, boundaryFaces;
      // `piece` is both the result and the work queue: faces appended in the loop are visited by
      // it later. Indexing is needed because appending may reallocate the vector.
      for (size_t i = 0; i < piece.size(); ++i) {
        const Tag face = piece[i];
        std::vector<Tag> edges;
        utils.FaceGetEdges(face, edges);
        for (const Tag edge : edges) {
          std::vector<Tag> edgeFaces;
          utils.EdgeGetFaces(edge, edgeFaces);
          for (const Tag other : edgeFaces) {
            if (other == face) continue;
            // The piece's own faces stay in `remaining` until it is complete. Were they erased as
            // they are visited, the edges between them would look like boundary. Faces of earlier
            // pieces cannot turn up here, since sharing an edge would have put them in the same
            // piece.
            if (remaining.contains(other)) {
              if (inPiece.insert(other).second) piece.push_back(other);
            } else {
              boundaryEdges.insert(edge);
              boundaryFaces.insert(face);
            }
          }
        }
      }
      // Dependent blends and mirror partners join a lump without being checked against the faces
      // to change, so a piece may consist of such faces alone; cutting it would not help the
      // change.
      const bool touchesChange =
          std::ranges::any_of(piece, [&](Tag face) { return facesToChange_.contains(face); });
      int convexity = 0;
      // No boundary edges means that nothing outside the piece adjoins it, so there is nothing to
      // cut it from. AnalyseBoundaryFacesOfLump comes last because it alters `boundaryFaces` and
      // `boundaryBlendCounts_`; pieces rejected by the earlier tests leave no counts behind.
      if (!boundaryEdges.empty() && touchesChange && !ContainsPartOfRigidFeature(inPiece) &&
          AnalyseBoundaryEdgesOfLump(boundaryEdges, &convexity) &&
          AnalyseBoundaryFacesOfLump(inPiece, boundaryFaces)) {
        const int group = convexity == SLB_EDGE_convexity_convex_c ? CutAndPasteLump::kGroupConvex
                                                                   : CutAndPasteLump::kGroupConcave;
        CutAndPasteLump cutLump(this, lump.transform, piece, group);
        std::set<Tag> neighbours;
        for (const Tag edge : boundaryEdges) {
          std::vector<Tag> edgeFaces;
          utils.EdgeGetFaces(edge, edgeFaces);
          neighbours.insert(edgeFaces.begin(), edgeFaces.end());
        }
        cutLump.SetBoundaryEdges(boundaryEdges);
        cutLump.SetBoundaryNeighbourFaces(std::move(neighbours));
        lumps_.push_back(std::move(cutLump));
      }
      for (const Tag face : piece) remaining.erase(face);
    }
  }
}

// A feature wholly inside the set is fine, as it moves along complete, and so is one that has no
// face in it. The answer is true as soon as one of the first topols of a feature met here lies
// outside.
bool CutAndPaster::ContainsPartOfRigidFeature(const std::set<Tag>& faces) const {
  std::set<Tag> features;
  for (const Tag face : faces) {
    if (const Tag feature = interaction_->TopolGetRigidFeature(face)) features.insert(feature);
  }
  for (const Tag feature : features) {
    std::vector<Tag> topols;
    ToolkitFeatAskFirstTopols(feature, interaction_->GetFeatureMultipleBodyParameters(feature),
                              topols);
    if (std::ranges::any_of(topols, [&](Tag topol) { return !faces.contains(topol); })) {
      return true;
    }
  }
  return false;
}

// Walks from edge to edge through shared vertices and accepts only if the walk returns to its
// start having used every edge. Convexity is looked at afterwards, and `convexity` is written only
// on success.
bool CutAndPaster::AnalyseBoundaryEdgesOfLump(const std::set<Tag>& edges, int* convexity) const {
  if (edges.empty()) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag first = *edges.begin();
  std::vector<Tag> ends;
  utils.GetEdgeVertices(first, ends);
  // An edge without two ends, such as a full circle, closes on itself, so it must be the whole
  // boundary.
  if (ends.size() < 2) {
    if (edges.size() != 1) return false;
  } else {
    Tag vertex = ends[0];
    Tag edge = first;
    size_t visited = 1;
    while (true) {
      std::vector<Tag> around;
      utils.VertexGetOrientedEdges(vertex, around);
      // A closed edge is listed at its vertex once for each end, so that alone it closes a loop.
      std::vector<Tag> onBoundary;
      std::ranges::copy_if(around, std::back_inserter(onBoundary),
                           [&](Tag candidate) { return edges.contains(candidate); });
      // One boundary edge at the vertex means an open chain, and more than two a branch or loops
      // that touch; neither has a single way on.
      if (onBoundary.size() != 2) return false;
      const Tag next = onBoundary[0] == edge ? onBoundary[1] : onBoundary[0];
      if (next == first) {
        // For a square with edges A(1,2), B(2,3), C(3,4) and D(4,1), starting at A the walk leaves
        // by vertex 1, takes D, C and B, and meets A again at vertex 2, its other end, with 4
        // edges visited. Were there a second, separate loop, `visited` would be smaller than the
        // number of edges and the boundary would be refused.
        if (vertex != ends[1] || visited != edges.size()) return false;
        break;
      }
      std::vector<Tag> nextEnds;
      utils.GetEdgeVertices(next, nextEnds);
      if (nextEnds.size() < 2) return false;
      if (nextEnds[0] == vertex) {
        vertex = nextEnds[1];
      } else if (nextEnds[1] == vertex) {
        vertex = nextEnds[0];
      } else {
        return false;
      }
      edge = next;
      // Bounds the walk, so that a chain that never comes back to `first` cannot loop forever.
      if (++visited > edges.size()) return false;
    }
  }

  int group = 0;
  for (const Tag edge : edges) {
    int edgeGroup = 0;
    if (!IsOneConvexityClass(utils.EdgeGetConvexity(edge), edgeGroup)) return false;
    if (group == 0) group = edgeGroup;
    if (edgeGroup != group) return false;
  }
  if (convexity) *convexity = group;
  return true;
}

// `boundaryFaces` holds the piece's own faces that carry a boundary edge, and is changed in place.
// Each dependent blend or chamfer among them gives way to its ordinary neighbours within the
// piece. Those neighbours are also entered in `boundaryBlendCounts_`, which CheckBlendStatusOfLump
// needs for comparing blends before the cut and after the paste.
bool CutAndPaster::AnalyseBoundaryFacesOfLump(const std::set<Tag>& faces,
                                              std::set<Tag>& boundaryFaces) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> blends, neighbours;
  for (const Tag face : boundaryFaces) {
    if (!dependentBlendsAndChamfers_.contains(face)) continue;
    blends.insert(face);
    std::set<Tag> adjacent;
    utils.FaceGetAdjacentFaceSet(face, adjacent);
    for (const Tag neighbour : adjacent) {
      if (!faces.contains(neighbour) || dependentBlendsAndChamfers_.contains(neighbour)) continue;
      neighbours.insert(neighbour);
      // The first blend beside a face enters 1 and each further one adds 1, so a face between two
      // boundary blends ends with 2.
      auto [entry, isNew] = boundaryBlendCounts_.try_emplace(neighbour, 1);
      if (!isNew) ++entry->second;
    }
  }
  for (const Tag neighbour : neighbours) {
    // Has to run before the neighbours are merged into `boundaryFaces` below; afterwards every one
    // of them would be found there and no count would become -1.
    if (!boundaryFaces.contains(neighbour)) boundaryBlendCounts_[neighbour] = -1;
  }
  for (const Tag blend : blends) boundaryFaces.erase(blend);
  boundaryFaces.insert(neighbours.begin(), neighbours.end());
  if (boundaryFaces.empty()) return false;

  // A lone flat face is refused, since its only boundary face coincides with itself, while the
  // four sides of a box are accepted at the first side that lies on another plane. If the first
  // face is not a plane, any_of stops there with true, so `firstPlane` is compared only when it
  // really is a plane.
  const Tag firstPlane = utils.GetGeometry(*boundaryFaces.begin());
  return std::ranges::any_of(boundaryFaces, [&](Tag face) {
    return utils.GetGeometryClassOfTopol(face) != EntityClass::kPlane ||
           !utils.GeomIsCoincidentTags(utils.GetGeometry(face), firstPlane);
  });
}

// Takes each lump's original faces, not its alternates. As the result is a set, the number
// returned is that of distinct faces, and it is 0 when no lump is active.
int CutAndPaster::GetFacesToCut(std::set<Tag>& faces) const {
  faces.clear();
  for (const CutAndPasteLump& lump : lumps_) {
    if (lump.IsActive()) faces.insert(lump.GetFaces().begin(), lump.GetFaces().end());
  }
  return static_cast<int>(faces.size());
}

// Both sets go into the one member, which does not tell chamfers from blends, and add to what is
// there. FormCutAndPasteLumps clears that member, so a test has to call the later steps directly
// for these entries to count.
void CutAndPaster::TestSetChamfersAndBlends(const std::set<Tag>& chamfers,
                                            const std::set<Tag>& blends) {
  dependentBlendsAndChamfers_.insert(chamfers.begin(), chamfers.end());
  dependentBlendsAndChamfers_.insert(blends.begin(), blends.end());
}

}  // namespace ZELMOUNIT017
