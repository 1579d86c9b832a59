// Identification of chamfers among given entities, or of those that stand on them, and the test
// of one entity. The face tests themselves are in the other chamfer_finder_*.cpp files.

#include "features/chamfer_finder.h"

#include <algorithm>

#include "foundation/tolerance.h"
#include "gyx/features.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferFinder::Tags;

// Both faces and their unders go through this test, in ChamferValidateFaceData and at the end of
// FaceIsChamfer.
bool IsVariational(Version version, Tag topol) {
  return ToolkitTopolHasFeatOfType(version, topol, GYX_feat_complex_c);
}

// The class that all entities share; kNone when one is dead or of another class.
EntityClass CommonClass(const SLBUtils& utils, const Tags& entities) {
  // An empty list never enters the loop and yields kNone, so IdentifyChamfers may call
  // entities.front() once the class has been accepted. A face followed by an edge also yields
  // kNone.
  EntityClass common = EntityClass::kNone;
  for (Tag entity : entities) {
    const EntityClass type =
        utils.IsEntity(entity) ? utils.GetEntityClass(entity) : EntityClass::kNone;
    if (type == EntityClass::kNone || (common != EntityClass::kNone && type != common)) {
      return EntityClass::kNone;
    }
    common = type;
  }
  return common;
}

// The faces that touch the face at an edge or a vertex, or the edges that meet the edge at a
// vertex.
std::set<Tag> TouchingEntities(const SLBUtils& utils, Tag seed, EntityClass type) {
  std::set<Tag> touching;
  // Whatever is not kFace is handled as an edge, so the caller must have ruled out other classes
  // first.
  if (type == EntityClass::kFace) {
    utils.FaceInsertFacesAtVertices(seed, touching);
    utils.FaceInsertAdjacentFaces(seed, touching);
  } else {
    Tags edges;
    utils.EdgeGetAdjacentEdges(seed, edges);
    touching.insert(edges.begin(), edges.end());
  }
  // A seed must not count as its own neighbour, whether or not the calls above put it in the set.
  touching.erase(seed);
  return touching;
}

}  // namespace

ChamferFinder::ChamferFinder(Interaction* interaction) : interaction_(interaction) {}

ChamferFinder::~ChamferFinder() = default;

// Fetched through interaction_ on each call, because IdentifyChamfers can point the finder at
// another interaction.
const SLBUtils& ChamferFinder::Utils() const { return interaction_->GetSLBUtils(); }

void ChamferFinder::Clear() {
  // The groups hold bare pointers to the records in owned_, so the two must be emptied together.
  // The cache of two-under answers is left as it is.
  groups_.clear();
  owned_.clear();
}

// Stores a copy and returns its address. Each record has its own allocation, so the pointers in
// groups_ stay good while owned_ grows.
ChamferDataUnit* ChamferFinder::Keep(const ChamferDataUnit& record) {
  owned_.push_back(std::make_unique<ChamferDataUnit>(record));
  return owned_.back().get();
}

// ---- Identification ----

int ChamferFinder::IdentifyChamfers(Interaction& interaction, const Tags& entities,
                                    ChamferType type, ChamferIdentifyType identifyType,
                                    const std::set<Tag>& skipped, bool findOnSheetMetal,
                                    ResultType& result) {
  Clear();
  interaction_ = &interaction;
  type_ = type;
  // A private copy, because IdentifyChamfersWithin adds each chamfer it finds to the set.
  // Assigning it afresh keeps the finds of one run from hiding chamfers in the next.
  skipped_ = skipped;
  findOnSheetMetal_ = findOnSheetMetal;
  const Version version = interaction.GetVersion();

  const EntityClass common = CommonClass(Utils(), entities);
  if (common != EntityClass::kFace && common != EntityClass::kEdge) return 0;

  const ZELMOBody firstBody = interaction.EntityGetParentBody(entities.front());
  const Profile* firstProfile = interaction.GetProfile(firstBody);
  for (Tag entity : entities) {
    const ZELMOBody body = interaction.EntityGetParentBody(entity);
    // Entities of several bodies are accepted as long as the bodies share one profile. When the
    // first body has no profile, nothing is compared here.
    if (body != firstBody && firstProfile && interaction.GetProfile(body) != firstProfile) {
      result = ResultTypeNotSupported;
      return 0;
    }
  }
  if (common == EntityClass::kEdge && !firstProfile) return 0;

  const EntityType entityType =
      common == EntityClass::kEdge ? EntityType::kEdge : EntityType::kFace;
  switch (identifyType) {
    case ChamferIdentifyTypeWithin:
      return IdentifyChamfersWithin(version, entities, entityType, type, result);
    case ChamferIdentifyTypeDependent:
      return IdentifyChamfersDependent(version, entities, entityType, type, result);
    default:
      result = ResultTypeNotSupported;
      return 0;
  }
}

// Tests the entities in the order given and puts each chamfer in a group of its own. It neither
// clears earlier groups nor resets the result, so both must be in order before the call.
int ChamferFinder::IdentifyChamfersWithin(Version version, const Tags& entities,
                                          EntityType entityType, ChamferType type,
                                          ResultType& result) {
  int count = 0;
  for (Tag entity : entities) {
    if (skipped_.contains(entity)) continue;
    ChamferDataUnit record;
    if (!EntityIsChamfer(version, entity, entityType, type, record, &result)) continue;
    // Marking the find as skipped means an entity listed twice is reported once. Entities that
    // fail are not marked and are tested again if they recur.
    skipped_.insert(entity);
    groups_.push_back({Keep(record)});
    ++count;
  }
  return count;
}

// Works in two passes: find the chamfers among the neighbours of the seeds, then keep those that
// really stand on a seed. The result must be ResultTypeOk on entry, since any other value is taken
// as a failure of the first pass.
int ChamferFinder::IdentifyChamfersDependent(Version version, const Tags& entities,
                                             EntityType entityType, ChamferType type,
                                             ResultType& result) {
  std::set<Tag> seeds;
  Tags within;
  GetWithinSeedsForDependentSeeds(entities, seeds, within);
  // For edges the neighbourhood is the whole condition. Faces need the second pass, because a face
  // that touches a seed only at a vertex need not have it as an under.
  if (entityType == EntityType::kEdge) {
    return IdentifyChamfersWithin(version, within, entityType, type, result);
  }
  IdentifyChamfersWithin(version, within, entityType, type, result);
  if (result != ResultTypeOk) return 0;

  Groups kept;
  int count = 0;
  for (const auto& group : groups_) {
    if (group.size() != 1) {
      result = ResultTypeFailure;
      count = 0;
      continue;
    }
    const bool depends = DependsOnSeeds(version, *group.front(), type, seeds, result);
    if (result != ResultTypeOk) {
      // The records of the groups already dropped must not stay reachable.
      Clear();
      return 0;
    }
    if (!depends) continue;
    kept.push_back(group);
    ++count;
  }
  // Only the list of pointers is replaced. The records of dropped groups stay in owned_ until the
  // next Clear.
  groups_ = std::move(kept);
  return count;
}

// A vertex chamfer's unders are chamfers; it depends on a seed through their unders too.
bool ChamferFinder::DependsOnSeeds(Version version, const ChamferDataUnit& record, ChamferType type,
                                   const std::set<Tag>& seeds, ResultType& result) {
  Tags unders = record.GetFlatUnders();
  if (record.GetChamferType() == ChamferTypeVertex) {
    // A separate finder is used because the caller is iterating over this one's groups_, which a
    // nested identification here would extend. Example: vertex face V has unders C, D and E, and C
    // is a chamfer between S and T. With S as the seed, V depends on it through C, although S is
    // not among V's own unders.
    ChamferFinder underFinder(interaction_);
    underFinder.IdentifyChamfersWithin(version, Tags(unders), EntityType::kFace, type, result);
    if (result != ResultTypeOk) return false;
    Tags more;
    underFinder.GetUndersOfAllIdentifiedChamfers(more);
    unders.insert(unders.end(), more.begin(), more.end());
  }
  return std::ranges::any_of(unders, [&](Tag under) { return seeds.contains(under); });
}

// Only the first seed's class is examined, so the seeds must already be of one class. On false
// both outputs are left untouched.
bool ChamferFinder::GetWithinSeedsForDependentSeeds(const std::vector<Tag>& seeds,
                                                    std::set<Tag>& dependentSet,
                                                    std::vector<Tag>& withinSeeds) {
  if (seeds.empty()) return false;
  // A static method has no interaction to borrow the utilities from, so it makes its own.
  const SLBUtils utils;
  const EntityClass type = utils.GetEntityClass(seeds.front());
  if (type != EntityClass::kFace && type != EntityClass::kEdge) return false;
  dependentSet = std::set<Tag>(seeds.begin(), seeds.end());
  for (Tag seed : dependentSet) {
    const std::set<Tag> touching = TouchingEntities(utils, seed, type);
    // A neighbour of two seeds is appended twice, and a seed that touches another seed is appended
    // too. Repeats do no harm in IdentifyChamfersWithin, which reports a chamfer once.
    withinSeeds.insert(withinSeeds.end(), touching.begin(), touching.end());
  }
  return true;
}

std::size_t ChamferFinder::GetUndersOfAllIdentifiedChamfers(Tags& unders) const {
  unders.clear();
  std::set<Tag> met;
  for (const auto& group : groups_) {
    for (const ChamferDataUnit* record : group) {
      for (Tag under : record->GetFlatUnders()) {
        // The set decides whether an under is new, while the vector keeps the order of first
        // meeting.
        if (met.insert(under).second) unders.push_back(under);
      }
    }
  }
  return unders.size();
}

// ---- One entity ----

bool ChamferFinder::EntityIsChamfer(Version version, Tag entity, EntityType entityType,
                                    ChamferType type, ChamferDataUnit& record, ResultType* result) {
  // Remembered beyond this call: ChamferIsValid later measures the neighbours of a vertex chamfer
  // in this sense.
  type_ = type;
  // Reset for faces as well, so that the condition of an earlier edge test is not taken for this
  // one's.
  edgeFailCondition_ = EdgeIsChamferFailCondition::kRecognised;
  switch (entityType) {
    case EntityType::kEdge:
      return EdgeIsChamfer(version, entity, type, record, result);
    case EntityType::kFace:
      return FaceIsChamfer(version, entity, type, record, result);
    default:
      if (result) *result = ResultTypeNotSupported;
      return false;
  }
}

// A false return with the result untouched means that the face is simply no chamfer; only a tag
// that is not a face sets ResultTypeBadInput. The entity and type fields of the record are filled
// even when the answer is no.
bool ChamferFinder::FaceIsChamfer(Version version, Tag face, ChamferType type,
                                  ChamferDataUnit& record, ResultType* result) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kFaceIsChamfer);
  if (!Utils().IsFace(face)) {
    if (result) *result = ResultTypeBadInput;
    return false;
  }
  const DebugCheckForLeakingGeometries guard(*interaction_);
  type_ = type;
  record.SetChamferEntity(face);
  record.SetChamferType(type);
  record.SetChamferEntityType(EntityType::kFace);

  if (!findOnSheetMetal_ &&
      (interaction_->FaceIsLayerFace(face) || interaction_->FaceIsThicknessFace(face))) {
    return false;
  }
  if (!ChamferValidateFaceData(version, /*checkRigid=*/true, face)) return false;
  // The tests run from the most particular to the most general, and the first that passes decides.
  // The vertex and corner cone tests write to the record only after their own conditions hold, so
  // a refusal hands it on unchanged to the next.
  if (!IsVertexChamfer(version, record) && !IsCornerConeChamfer(record) &&
      !ChamferRecognizePlaneChamferFace(version, record)) {
    return false;
  }
  const Tags unders = record.GetFlatUnders();
  // The unders are known only after recognition, so their check has to come here, whereas the face
  // itself was checked before the costly tests.
  if (std::ranges::any_of(unders, [&](Tag under) { return IsVariational(version, under); })) {
    return false;
  }
  record.SortUnderSidesByArea();
  return true;
}

bool ChamferFinder::ChamferValidateFaceData(Version version, bool checkRigid, Tag face) {
  if (IsVariational(version, face)) return false;
  if (!checkRigid) return true;
  Tags rigid;
  // A failed query refuses the face just as a non-empty list of rigid features does.
  return ToolkitTopolAskFeatsFiltered(version, face, GYX_feat_rigid_c,
                                      interaction_->GetFeatureMultipleBodyParameters(face),
                                      rigid) &&
         rigid.empty();
}

// ---- Validity ----

bool ChamferFinder::ChamferIsValid(Version version, ChamferDataUnit& chamfer) {
  const ChamferType type = chamfer.GetChamferType();
  const Tag entity = chamfer.GetChamferEntity();
  if (type == ChamferTypeVertex) {
    // The neighbours are measured in the finder's own sense; a vertex chamfer has none.
    ChamferDataUnit fresh;
    fresh.SetChamferEntity(entity);
    fresh.SetChamferType(type_ == ChamferTypeVertex ? ChamferTypeFaceOffset : type_);
    const Tags known = chamfer.GetFlatUnders();
    const Tags found = IsVertexChamfer(version, fresh) ? fresh.GetFlatUnders() : Tags{};
    // The order of the unders does not matter. A face that is no longer recognised gives an empty
    // list and fails on the size.
    return found.size() == 3 && std::ranges::all_of(found, [&](Tag under) {
             return std::ranges::find(known, under) != known.end();
           });
  }
  if (type != ChamferTypeFaceOffset && type != ChamferTypeEdgeOffset) return false;
  const SLBUtils& utils = Utils();
  if (!utils.IsEntity(entity) || chamfer.GetUnders().size() < 2) return false;

  const std::vector<double>& params = chamfer.GetParams();
  std::set<Tag> validFirst, validSecond;
  for (Tag first : chamfer.GetUnders()[0]) {
    // A side may hold several faces, so each face of the first is tried with each of the second.
    // Dead faces and those that no longer share an edge with the chamfer drop out.
    for (Tag second : chamfer.GetUnders()[1]) {
      if (!utils.IsEntity(first) || !utils.IsEntity(second)) continue;
      if (!utils.FacesGetCommonEdge(entity, first) || !utils.FacesGetCommonEdge(entity, second)) {
        continue;
      }
      ChamferDataUnit trial;
      trial.SetChamferEntity(entity);
      trial.SetChamferType(type);
      trial.SetUnderPair(first, second);
      if (!ChamferGetOffsets(trial) || params.size() < 2) continue;
      // The comparison goes by position, so the trial pair must keep the order of the sides. With
      // recorded parameters 2 and 3, a pair measuring 2 and 3 is kept, while one measuring 3 and 2
      // is not. A record with fewer than two parameters keeps no pair.
      if (!IsLinearEqual(trial.GetParams()[0], params[0]) ||
          !IsLinearEqual(trial.GetParams()[1], params[1])) {
        continue;
      }
      // One matching partner is enough to keep a face. Both sets are filled together, so testing
      // one for emptiness below covers both.
      validFirst.insert(first);
      validSecond.insert(second);
    }
  }
  if (validFirst.empty()) return false;
  const Tags firstSide(validFirst.begin(), validFirst.end());
  const Tags secondSide(validSecond.begin(), validSecond.end());
  // The sides are rewritten before the last test, so the record can come back narrowed even when
  // the answer is false. That test asks that the faces left on a side all lie on the same
  // geometry.
  chamfer.SetUnders({firstSide, secondSide});
  return utils.GeomsAllCoincident(firstSide) && utils.GeomsAllCoincident(secondSide);
}

}  // namespace ZELMOUNIT017
