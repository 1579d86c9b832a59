// Rigid procedural features in the collection. A rigid feature that owns a reached face moves as
// one piece with all its topology; one that stands on a reached face is tied to it as an under,
// rigidly where its unders allow. Complex features met here wait for the level loop.

#include <optional>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// The rigid features of the coordinate systems, kind rigid feature, that the candidates give.
void AppendRigidFeatureOfSystem(const CoordinateSystem* system, int version,
                                std::vector<Tag>& candidates) {
  // A null system, a kind that cannot be read and a kind other than rigid feature each leave the
  // list as it was. The starting value counts for nothing, because a failed lookup returns before
  // the kind is compared.
  CoordinateSystemKind kind = CoordinateSystemKind::kJoint;
  if (!system || !system->GetEntityKind(kind) || kind != CoordinateSystemKind::kRigidFeature) {
    return;
  }
  const Tag feature = system->GetCoordinateSystemEntity();
  // The kind on the system is not enough by itself: the toolkit must also report the entity as a
  // rigid feature of this version before it becomes a candidate.
  if (ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c)) candidates.push_back(feature);
}

// The frame stored on a feature's attribute, when it reads back and either a coordinate system was
// made from it or it sits on the face.
std::optional<CSysAttribData> ReadFeatureFrame(Interaction& interaction, Tag feature, Tag face) {
  // The checks run from cheap to dear. Without an attribute nothing is read, and the face is only
  // validated when no coordinate system is found for the feature. Callers must test the optional
  // before using the frame.
  const Tag attribute = CoordinateSystem::FindAttribute(&interaction, feature);
  if (attribute == kNullTag) return std::nullopt;
  CSysAttribData data(attribute, &interaction);
  if (!data.ReadAttributeData() ||
      !(interaction.FindCoordinateSystem(feature) || data.ValidateData(face))) {
    return std::nullopt;
  }
  return data;
}

}  // namespace

// Works in three steps that share the caller's lists: features that own or carry the entity, then
// features that stand on it, then coincident unders. A failure in the first step ends the call.
// The result of the second is held back until the coincident step has run, so that step happens
// whatever the second returned.
ResultType ConfigureManager::AddProceduralFeatureData(int level, const RefDefPair& seed,
                                                      RefDefPairs& expansion, RefDefPairs& related,
                                                      bool includeFoundObjects,
                                                      std::vector<Tag>* deferredFeatures) {
  Interaction* interaction = GetInteraction();
  const Tag entity = seed.entity;
  OperationsManager* operations = GetOperationsManager();
  // A sheet metal thickness change switches off two tests on fixed entities: the early return just
  // below, and the search for a free under in AddDependentFeatureData. Features on fixed faces are
  // therefore still collected during that operation.
  const bool offsetting =
      operations && operations->HasOperationOfType(OperationTypeChangeSheetMetalThickness);
  if (!offsetting && fixedReferenceCache_.IsFixed({entity, nullptr})) return ResultTypeOk;
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(seed.entity, seed.instance, references);
  // An entity with no reference or exactly one goes on. With two or more the call returns Ok and
  // records nothing.
  if (references.size() > 1) return ResultTypeOk;

  // The bundle is const, but expansion and related are references to the caller's lists, so the
  // steps that receive it still append to them.
  const FeatureCollection collection{level, expansion, related, includeFoundObjects,
                                     deferredFeatures};
  // The candidates come first because both passes mark features in selectedRigidFeatures_. A
  // feature selected here has already had its own topologies followed, so the dependent pass adds
  // only its unders.
  ResultType result = AddCandidateFeatureData(
      collection, entity, CollectProceduralFeatureCandidates(entity, references));
  if (result != ResultTypeOk) return result;
  result = AddDependentFeatureData(collection, entity, offsetting);
  AddCoincidentFeatureUnderData(level, entity, expansion, related);
  return result;
}

// Gathers features from three sources: the owner of the entity, the coordinate system of its only
// reference, and the systems whose auxiliary body contains the face. The owner may be of any type,
// while the other two sources give rigid features only. One feature can appear twice, and
// AddCandidateFeatureData drops repeats of rigid ones.
std::vector<Tag> ConfigureManager::CollectProceduralFeatureCandidates(
    Tag entity, const std::vector<Reference*>& references) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  std::vector<Tag> candidates;
  if (const Tag owner = interaction->TopolGetFeature(entity); owner != kNullTag) {
    candidates.push_back(owner);
  }
  if (references.size() == 1) {
    std::vector<CoordinateSystem*> systems;
    references.front()->GetCoordinateSystems(systems);
    // Exactly one system is required. With none, or with two, the reference contributes no
    // candidate.
    if (systems.size() == 1) AppendRigidFeatureOfSystem(systems.front(), version, candidates);
  }
  if (interaction->GetSLBUtils().IsFace(entity)) {
    // The map is keyed by body, so each face of an auxiliary body leads to the same list of
    // systems, and through it to their rigid features.
    auto systems = auxiliaryBodySystems_.find(interaction->EntityGetParentBody(entity));
    if (systems != auxiliaryBodySystems_.end()) {
      for (CoordinateSystem* system : systems->second) {
        AppendRigidFeatureOfSystem(system, version, candidates);
      }
    }
  }
  return candidates;
}

// Splits the candidates two ways. Rigid ones are recorded at once; anything else takes the complex
// path, and only while the entity remains variational. On that path modelObjectsFlag_ decides
// between collecting now and putting the feature off.
ResultType ConfigureManager::AddCandidateFeatureData(const FeatureCollection& collection,
                                                     Tag entity,
                                                     const std::vector<Tag>& candidates) {
  Interaction* interaction = GetInteraction();
  ResultType result = ResultTypeOk;
  for (Tag feature : candidates) {
    if (ToolkitFeatIsOfType(interaction->GetVersion(), feature, GYX_feat_rigid_c)) {
      // The insertion doubles as the test for a first visit. If three faces of one feature are
      // reached in turn, the first inserts it and writes the record, and the other two find it
      // present and do nothing.
      if (selectedRigidFeatures_.insert(feature).second) {
        AddSelectedRigidFeatureData(collection, feature);
      }
    } else if (interaction->TopolIsRemainVariational(entity)) {
      if (!modelObjectsFlag_) {
        result = AddComplexProceduralFeatureData(collection.level, feature, collection.expansion,
                                                 collection.related, collection.includeFoundObjects,
                                                 nullptr);
      } else {
        DeferComplexFeature(feature, collection.deferredFeatures);
      }
    }
  }
  return result;
}

// Records the feature, gathers its topologies, adds the rules that need its first analytic face,
// and finally follows the topologies into the caller's lists. The caller must have inserted the
// feature into selectedRigidFeatures_, since nothing here guards against a second record.
void ConfigureManager::AddSelectedRigidFeatureData(const FeatureCollection& collection,
                                                   Tag feature) {
  Interaction* interaction = GetInteraction();
  ConfigureFoundData record(ConfigureFoundDataTypeProceduralFeature, feature, false,
                            collection.level);
  record.SetIsImpliedNCSRPF(impliedNcsRpfs_.count(feature) > 0);
  GetFoundData().AddData(record);
  std::vector<Tag> topologies;
  ToolkitFeatAskFirstTopols(feature, interaction->GetFeatureMultipleBodyParameters(feature),
                            topologies);
  // The system's reference entities and auxiliary body faces join the list before the selection
  // test below, so that test sees them as well as the feature's own topologies.
  AppendFeatureSystemEntities(feature, topologies);
  Tag firstFace = kNullTag;
  // A feature without an analytic face still gets its record and still has its topologies
  // followed. It only goes without a potential fixed entity and coordinate system rules.
  if (interaction->GetRigidFeatureFirstAnalyticFace(feature, firstFace)) {
    if (RPFHasNoSelectedModellingTopology(feature, topologies)) {
      AddPotentialFixedEntity(firstFace, collection.level);
    }
    BuildRPFCsysRules(feature, firstFace, collection.level);
  }
  FollowFeatureTopologies(topologies, collection.expansion, collection.related);
}

// Walks the features that depend on the entity, directly or through others, and takes those with
// something left to move. Rigid and complex features are handled; other types are passed over.
ResultType ConfigureManager::AddDependentFeatureData(const FeatureCollection& collection,
                                                     Tag entity, bool offsetting) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  ResultType result = ResultTypeOk;
  std::vector<Tag> dependents;
  interaction->EntityGetDependentFeaturesRecursive(entity, dependents);
  for (Tag dependent : dependents) {
    const GYX_feat_type type = ToolkitFeatAskType(version, dependent);
    std::vector<Tag> unders;
    ToolkitFeatAskUnders(dependent, interaction->GetFeatureMultipleBodyParameters(dependent),
                         unders);
    // One free under is enough. With unders A fixed and B free the feature is taken; with both
    // fixed it is skipped. A feature that reports no unders is skipped too, unless a thickness
    // change set the flag from the start.
    bool anyFree = offsetting;
    for (Tag under : unders) {
      anyFree = anyFree || !fixedReferenceCache_.IsFixed({under, nullptr});
    }
    if (!anyFree) continue;
    if (type == GYX_feat_rigid_c) {
      AddRigidDependentFeatureData(collection, dependent, unders);
    } else if (type == GYX_feat_complex_c) {
      if (!modelObjectsFlag_) {
        result = AddComplexProceduralFeatureData(collection.level, dependent, collection.expansion,
                                                 collection.related, collection.includeFoundObjects,
                                                 nullptr);
      } else if (collection.deferredFeatures) {
        // The feature is only queued on this branch. Its plates stay as they are, unlike for a
        // candidate, which goes through DeferComplexFeature.
        collection.deferredFeatures->push_back(dependent);
      }
    }
  }
  return result;
}

// Writes one under record for a feature standing on the entity, then follows its unders together
// with its own topologies. The record says whether the feature can be tied rigidly to all its
// unders.
void ConfigureManager::AddRigidDependentFeatureData(const FeatureCollection& collection,
                                                    Tag dependent, const std::vector<Tag>& unders) {
  Interaction* interaction = GetInteraction();
  Tag firstFace = kNullTag;
  // The insertion is evaluated before the face lookup, so a feature with no analytic face is also
  // marked and is not looked up again on a later visit.
  if (!recordedRigidFeatures_.insert(dependent).second ||
      !interaction->GetRigidFeatureFirstAnalyticFace(dependent, firstFace)) {
    return;
  }
  std::vector<Tag> topologies;
  // The feature's own topologies are fetched only if no earlier step selected it. Otherwise they
  // have been followed already, and the list starts empty and receives the unders alone.
  if (selectedRigidFeatures_.insert(dependent).second) {
    ToolkitFeatAskFirstTopols(dependent, interaction->GetFeatureMultipleBodyParameters(dependent),
                              topologies);
  }
  topologies.insert(topologies.end(), unders.begin(), unders.end());
  ConfigureFoundData record(ConfigureFoundDataTypeRPFUnder, dependent, false, collection.level);
  record.SetIsImpliedNCSRPF(impliedNcsRpfs_.count(dependent) > 0);
  // The tie is rigid only if each under allows it, and the loop stops at the first refusal. With
  // unders A allowing, B refusing and C, the value ends false and C is never asked.
  bool rigid = true;
  for (Tag under : unders) {
    if (!(rigid = CanDefineRPFUnderRigidity(under, dependent, true, false))) break;
  }
  record.SetDefineRPFUnderRigidity(rigid);
  GetFoundData().AddData(record);
  BuildRPFCsysRules(dependent, firstFace, collection.level);
  AppendFeatureSystemEntities(dependent, topologies);
  FollowFeatureTopologies(topologies, collection.expansion, collection.related);
}

// Queues the feature if the caller gave a list. The plates of its layer faces are barred either
// way, so a null list still changes the state of this manager.
void ConfigureManager::DeferComplexFeature(Tag feature, std::vector<Tag>* deferredFeatures) {
  Interaction* interaction = GetInteraction();
  if (deferredFeatures) deferredFeatures->push_back(feature);
  std::vector<Tag> topologies;
  std::vector<int> labels;
  ToolkitFeatAskTopols(feature, interaction->GetFeatureMultipleBodyParameters(feature), topologies,
                       labels);
  // While the complex feature waits, its plates are neither listed nor fixed.
  for (Tag topology : topologies) {
    // Only layer faces lead to a plate worth barring. Two layer faces of one plate repeat the same
    // removal and insertion, and the set keeps a single entry.
    if (!interaction->FaceIsLayerFace(topology)) continue;
    const Tag plate = interaction->FaceGetPlate(topology);
    potentialFixedPlateList_.RemovePlate(plate);
    barredPlates_.insert(plate);
  }
}

// Adds to the list without clearing it, so callers can fill it before or after this call. A
// feature with no coordinate system leaves it unchanged.
void ConfigureManager::AppendFeatureSystemEntities(Tag feature, std::vector<Tag>& topologies) {
  CoordinateSystem* system = GetInteraction()->FindCoordinateSystem(feature);
  if (!system) return;
  system->AppendReferenceEntities(topologies);
  system->AppendAuxiliaryBodyFaces(topologies);
}

void ConfigureManager::FollowFeatureTopologies(const std::vector<Tag>& topologies,
                                               RefDefPairs& expansion, RefDefPairs& related) {
  // Topologies are followed without an instance, both as pairs to expand from and as related
  // entities.
  for (Tag topology : topologies) {
    ExpandEntityToRefDefPairs({topology, nullptr}, expansion, true);
    AddToRelatedList(topology, nullptr, related);
  }
}

// The answer is true unless the operation is a drag by transform. Then one topology that is
// selected, lies in the feature's own body and has modelling behaviour is enough to make it false,
// and AddSelectedRigidFeatureData leaves the first face out of the potential fixed entities.
bool ConfigureManager::RPFHasNoSelectedModellingTopology(Tag feature,
                                                         const std::vector<Tag>& topologies) {
  OperationsManager* operations = GetOperationsManager();
  if (!operations || !operations->HasOperationOfType(OperationTypeDragByTransform)) return true;
  Interaction* interaction = GetInteraction();
  const ZELMOBody body = interaction->EntityGetParentBody(feature);
  for (Tag topology : topologies) {
    // Modelling is the starting assumption and stands if the lookup leaves the variable untouched.
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction, topology, behaviour);
    if (selectedEntities_.count(topology) && interaction->EntityGetParentBody(topology) == body &&
        behaviour == ReferenceBehaviourModelling) {
      return false;
    }
  }
  return true;
}

bool ConfigureManager::CanDefineRPFUnderRigidity(Tag face, Tag feature, bool checkPurity,
                                                 bool checkSystem) {
  // The key holds the feature first and the face second, the reverse of the parameter order.
  // Refusals are stored as well as approvals, so a pair is worked out once and then read back.
  const std::pair<Tag, Tag> key{feature, face};
  auto known = underRigidity_.find(key);
  if (known != underRigidity_.end()) return known->second;
  Interaction* interaction = GetInteraction();
  // The tests form a chain in which each runs only while the answer is still true: plate query,
  // purity, stored frame, then the unders. An early refusal spares the later ones, of which purity
  // walks the most topology.
  bool answer = QueryPlateOfFace(interaction->GetInterfaceVersion(), face, feature);
  if (answer && checkPurity) answer = IsPureRPFObjectCheck(feature, true);
  if (answer && checkSystem) {
    const std::optional<CSysAttribData> frame = ReadFeatureFrame(*interaction, feature, face);
    answer = frame && frame->constrainingType == CoordinateSystemConstrainingTypeRigidToNCS;
  }
  if (answer) {
    std::vector<Tag> unders;
    ToolkitFeatAskUnders(feature, interaction->GetFeatureMultipleBodyParameters(feature), unders);
    // The feature's whole set of unders is checked, not just the face asked about: a replacement
    // of one of them rules out rigidity for this pair too.
    for (Tag under : unders) {
      if (IsEntityBeingReplaced(under)) {
        answer = false;
        break;
      }
    }
  }
  underRigidity_[key] = answer;
  return answer;
}

// Purity is tested on the coordinate system, then on the faces and other topologies, and last on
// the edges and vertices of the faces if asked for. The first entity that fails ends the search.
bool ConfigureManager::IsPureRPFObjectCheck(Tag feature, bool includeEdgesAndVertices) {
  Interaction* interaction = GetInteraction();
  CoordinateSystem* system = interaction->FindCoordinateSystem(feature);
  if (system && !IsPureCoordinateSystemObjectCheck(system)) return false;
  std::vector<Tag> topologies;
  std::vector<int> labels;
  ToolkitFeatAskTopols(feature, interaction->GetFeatureMultipleBodyParameters(feature), topologies,
                       labels);
  // Auxiliary body faces are added before both loops, so they and their boundaries must be pure as
  // well.
  if (system) system->AppendAuxiliaryBodyFaces(topologies);
  auto pure = [this](Tag entity) {
    return !IsInitialSeedEntity(entity) &&
           IsPureZELMOEntityObjectCheck(entity, false, nullptr, false, true);
  };
  for (Tag topology : topologies) {
    if (!pure(topology)) return false;
  }
  if (!includeEdgesAndVertices) return true;
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::set<Tag> looked;
  for (Tag topology : topologies) {
    if (!utils.IsFace(topology)) continue;
    std::vector<Tag> boundary;
    utils.FaceGetEdgesAndVertices(topology, boundary);
    for (Tag member : boundary) {
      // Neighbouring faces share edges and vertices, and the set lets each be tested once.
      // Skipping a known member is sound because an impure one would already have ended the
      // function.
      if (looked.insert(member).second && !pure(member)) return false;
    }
  }
  return true;
}

void ConfigureManager::AddCoincidentFeatureUnderData(int level, Tag seed, RefDefPairs& expansion,
                                                     RefDefPairs& related) {
  std::set<Tag> coincident;
  CollectCoincidentFeatureUnders(seed, coincident);
  // Coincidence needs at least two faces, so a set of none or one adds no group and no record.
  // Copying from the set gives the faces without duplicates and in tag order.
  if (coincident.size() < 2) return;
  const std::vector<Tag> faces(coincident.begin(), coincident.end());
  AddCoincidentUnderGroup(faces);
  GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeCoincidentFeatureUnders, faces, false, level));
  FollowFeatureTopologies(faces, expansion, related);
}

// Turns the stored frame and a replacement of the first face into rules on the feature. With axis
// locking, Z present gives two rules and X present gives one; a replaced first face adds a
// translation rule. With all three the list holds four rules.
void ConfigureManager::BuildRPFCsysRules(Tag feature, Tag firstFace, int level) {
  Interaction* interaction = GetInteraction();
  std::vector<ConfigureRule> rules;
  auto make = [&](RuleType type, ConfigureRule::CSysRuleType part) {
    ConfigureRule rule(RefDefPair{feature, nullptr}, type, Vec(), level, part);
    // These rules are internal to the configure step, so each is hidden before it is stored.
    rule.SetExternallyVisible(false);
    rules.push_back(rule);
  };
  if (const std::optional<CSysAttribData> frame =
          ReadFeatureFrame(*interaction, feature, firstFace);
      frame && frame->constrainingType == CoordinateSystemConstrainingTypeAxisLocking) {
    constexpr int kX = 0;
    constexpr int kZ = 2;
    if (frame->axes[kZ].present) {
      make(RuleTypeDoNotMove, ConfigureRule::CSysRuleTypeAxisZ);
      make(RuleTypeDoNotRotate, ConfigureRule::CSysRuleTypeAxisZ);
    }
    if (frame->axes[kX].present) make(RuleTypeDoNotRotate, ConfigureRule::CSysRuleTypeAxisX);
  }
  Solver* solver = GetSolver();
  if (ReplacementLookup* lookup = solver ? solver->GetReplacementLookup() : nullptr) {
    Tag replacement = kNullTag;
    // Being replaced is not sufficient: a replacement face must also be known, or no translation
    // rule is made.
    if (lookup->IsBeingReplaced(firstFace, &replacement) && replacement != kNullTag) {
      make(RuleTypeTranslateInDir, ConfigureRule::CSysRuleTypeOrigin);
    }
  }
  AddRPFCsysRules(feature, rules);
}

// The test is not symmetric, because the starting face has to be a plane and acts as the under.
// Both directions are therefore tried, and one success is enough.
bool ConfigureManager::AreFacesConnectedByRPF(Tag first, Tag second) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const int version = interaction->GetVersion();
  auto definableFrom = [&](Tag from, Tag to) {
    if (utils.GetGeometryData(from) != EntityClass::kPlane) return false;
    auto joins = [&](Tag face) {
      std::vector<Tag> features;
      ToolkitFeatAskRigidFeaturesBetween(
          version, face, to, interaction->GetFeatureMultipleBodyParameters(face), features);
      for (Tag feature : features) {
        // Only features already recorded as dependents count, and the tie between face and feature
        // must also be rigid. The answer can thus change from false to true as the collection
        // proceeds.
        if (recordedRigidFeatures_.count(feature) &&
            CanDefineRPFUnderRigidity(face, feature, true, false)) {
          return true;
        }
      }
      return false;
    };
    if (joins(from)) return true;
    // If the face itself has no such feature, the other layer faces of its plate may stand in for
    // it. With layers P, Q and R and P as the start, Q and R are tried next and P is not asked
    // twice.
    if (!interaction->FaceIsLayerFace(from)) return false;
    std::vector<Tag> layers;
    ToolkitPlateAskLayerFaces(version, interaction->FaceGetPlate(from), layers);
    for (Tag layer : layers) {
      if (layer != from && joins(layer)) return true;
    }
    return false;
  };
  return definableFrom(first, second) || definableFrom(second, first);
}

// Takes out of the list the face itself and the faces that share a rigid feature with it. If R1
// owns the face, a list of the face, A owned by R1, B tied only to R2 and an edge E shrinks to B
// and E.
void ConfigureManager::RemoveRPFDependenciesToFace(Tag face, std::vector<Tag>& faces) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (!utils.IsFace(face)) return;
  // This comes before the search for features, so the face leaves the list even when it has none.
  std::erase(faces, face);
  auto featuresOf = [&](Tag member) {
    std::set<Tag> features;
    if (const Tag owner = interaction->TopolGetRigidFeature(member); owner != kNullTag) {
      features.insert(owner);
    }
    // Rigid features standing on a face are asked for only if it is a plane. Other faces count
    // just through the feature that owns them.
    if (utils.GetGeometryData(member) == EntityClass::kPlane) {
      std::vector<Tag> dependent;
      interaction->EntityGetDependentRigidFeatures(member, dependent);
      features.insert(dependent.begin(), dependent.end());
    }
    return features;
  };
  const std::set<Tag> own = featuresOf(face);
  if (own.empty()) return;
  std::erase_if(faces, [&](Tag member) {
    if (!utils.IsFace(member)) return false;
    for (Tag feature : featuresOf(member)) {
      if (own.count(feature)) return true;
    }
    return false;
  });
}

}  // namespace ZELMOUNIT017
