// The three searches of the chain finder and what they share: the entities of a body, the
// thresholds of a search, the copies of records that the finder keeps, and the geometric
// searches on which chaining relies.

#include "features/chamfer_chain_finder.h"

#include <map>

#include "features/chamfer_chain_threshold_options.h"
#include "features/chamfer_finder.h"
#include "features/identify_chamfers_options.h"
#include "foundation/analytic_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/parts/profile.h"
#include "model/parts/zelmo_part.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;

struct Shape {
  EntityClass type = EntityClass::kNone;
  Vec position;
  Dir direction;
  double radius = 0.0;
  double halfAngle = 0.0;
};

Shape ShapeOf(const SLBUtils& utils, Tag entity) {
  Shape shape;
  shape.type = utils.GetGeometryData(entity, {.position = &shape.position,
                                              .direction = &shape.direction,
                                              .radius = &shape.radius,
                                              .halfAngle = &shape.halfAngle});
  return shape;
}

// The edges among which offsets are looked for: those of the profile, or of the edge's body.
Tags NeighbourhoodEdges(Interaction& interaction, Tag edge) {
  // For a profile edge, the edges of all the profile's wire bodies count, so an offset may be
  // found in another wire body. The result can include the edge itself, which FindOffsets skips.
  Tags edges;
  Profile* profile = nullptr;
  if (interaction.IsProfileEntity(edge, &profile) && profile) {
    for (const ZELMOBody& body : profile->GetWireBodies()) {
      body.GetEdges(interaction.GetVersion(), &edges);
    }
    return edges;
  }
  GetOwningBody(edge).GetEdges(interaction.GetVersion(), &edges);
  return edges;
}

}  // namespace

// ---- Records with their chains ----

ChamferDataUnit* ChamferChainList::Adopt(std::unique_ptr<ChamferDataUnit> record) {
  // The pointer handed out is to the record on the heap, so it holds good when the list of records
  // grows.
  records.push_back(std::move(record));
  return records.back().get();
}

ChamferDataUnit* ChamferChainList::AdoptCopy(const ChamferDataUnit& record) {
  return Adopt(std::make_unique<ChamferDataUnit>(record));
}

// The chains point into the records, so they go first.
void ChamferChainList::Clear() {
  chains.clear();
  records.clear();
}

void ChamferChainFinder::CopyChainDataFromLocal(const Chain& from, Chain& to,
                                                ChamferChainList& owner) {
  for (const ChamferDataUnit* record : from) {
    if (record) to.push_back(owner.AdoptCopy(*record));
  }
}

// Appends, so chains that the list already holds stay ahead of the new ones. Null records are left
// out of the copies, and a source chain with no records still gives an empty chain.
void ChamferChainFinder::CopyChainsFromLocal(const Chains& from, ChamferChainList& to) {
  for (const Chain& chain : from) {
    Chain copy;
    CopyChainDataFromLocal(chain, copy, to);
    to.chains.push_back(std::move(copy));
  }
}

// ---- The temporary geometric finder ----

ChamferChainFinder::TemporaryGeometricFinder::TemporaryGeometricFinder(Interaction& interaction)
    : interaction_(interaction) {}

// Looks through the faces of the owning body for those on the same plane or cone. A seed of any
// other class adds nothing. Sorting first makes the results come in ascending tag order, whatever
// order the body lists its faces in.
void ChamferChainFinder::TemporaryGeometricFinder::FindIdentical(Tag face, Tags& identical) const {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  const Shape seed = ShapeOf(utils, face);
  if (seed.type != EntityClass::kPlane && seed.type != EntityClass::kCone) return;
  Tags faces;
  GetOwningBody(face).GetFaces(interaction_.GetVersion(), &faces);
  std::ranges::sort(faces);
  for (Tag other : faces) {
    if (other == face) continue;
    const Shape shape = ShapeOf(utils, other);
    if (shape.type != seed.type) continue;
    const bool same =
        seed.type == EntityClass::kPlane
            ? ArePlanesCoincident(seed.position, seed.direction, shape.position, shape.direction)
            : AreConesCoincident(seed.position, seed.direction, seed.halfAngle, seed.radius,
                                 shape.position, shape.direction, shape.halfAngle, shape.radius);
    if (same) identical.push_back(other);
  }
}

// Groups the lines parallel to a line edge by their distance from it. For a seed on the x axis,
// parallels at y = 2, y = -2 and z = 5 give two groups, 2 with two edges and 5 with one, since the
// side does not count. A seed that is not a line adds nothing.
void ChamferChainFinder::TemporaryGeometricFinder::FindOffsets(
    Tag edge, std::vector<std::pair<double, Tags>>& offsets) const {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  const Shape seed = ShapeOf(utils, edge);
  if (seed.type != EntityClass::kLine) return;
  std::map<double, Tags> byDistance;
  for (Tag other : NeighbourhoodEdges(interaction_, edge)) {
    if (other == edge) continue;
    const Shape shape = ShapeOf(utils, other);
    if (shape.type != EntityClass::kLine || !shape.direction.IsParallel(seed.direction)) continue;
    const double distance = DistancePointToLine(shape.position, seed.position, seed.direction);
    // Collinear edges lie on the seed's own line and are no offset.
    if (IsLinearZero(distance)) continue;
    // Starting one tolerance lower lets a group be found whose key is slightly below the new
    // distance. With a key of 5 and a distance half a tolerance above it, a search from the
    // distance itself would pass the key and open a second group.
    auto entry = byDistance.lower_bound(distance - LinearTolerance);
    if (entry != byDistance.end() && IsLinearEqual(entry->first, distance)) {
      entry->second.push_back(other);
    } else {
      byDistance[distance].push_back(other);
    }
  }
  // The map yields the groups by ascending distance; each bears the distance of the edge that
  // opened it.
  for (auto& [distance, edges] : byDistance) {
    std::ranges::sort(edges);
    offsets.emplace_back(distance, std::move(edges));
  }
}

// Made at the first call and then kept, also across Reset, so it stays bound to the interaction
// given then.
ChamferChainFinder::TemporaryGeometricFinder& ChamferChainFinder::GetOrMakeTemporaryGeometricFinder(
    Interaction& interaction) {
  if (!temporaryGeometricFinder_) {
    temporaryGeometricFinder_ = std::make_unique<TemporaryGeometricFinder>(interaction);
  }
  return *temporaryGeometricFinder_;
}

// ---- Life ----

ChamferChainFinder::ChamferChainFinder(ChamferFinder* chamferFinder)
    : chamferFinder_(chamferFinder) {}

ChamferChainFinder::~ChamferChainFinder() = default;

// Destroys the records of the last result, so pointers to them that a caller still holds become
// invalid.
void ChamferChainFinder::Reset() { chains_.Clear(); }

namespace {

ChamferChainFinderThresholdOptions MakeThresholds(Interaction& interaction,
                                                  const EntityIdentifyChamfersOptions& options) {
  ChamferChainFinderThresholdOptions thresholds(interaction);
  thresholds.SetOptionalThresholdUnderAngleRange(options.minUnderAngle, options.maxUnderAngle);
  thresholds.SetOptionalThresholdOffsetRange(options.minOffset, options.maxOffset);
  thresholds.SetMinimumUnderRatio(options.minUnderRatio);
  return thresholds;
}

// The reference returned is to the caller's options or to fallback, so whichever is used has to
// outlive it.
const EntityIdentifyChamfersOptions& OptionsOrDefault(Interaction& interaction,
                                                      const EntityIdentifyChamfersOptions* options,
                                                      EntityIdentifyChamfersOptions& fallback) {
  if (options) return *options;
  fallback = interaction.GetDefaultEntityIdentifyChamfersOptions();
  return fallback;
}

}  // namespace

// ---- Searches ----

void ChamferChainFinder::GetBodyEntities(Interaction& interaction, const ZELMOBody& body,
                                         Tags& entities, bool& supported) {
  // Adds to entities without clearing them, which lets a caller gather several bodies in one list.
  // A profile body gives its edges, another body its own faces; those faces are added even when
  // supported comes back false.
  const Version version = interaction.GetVersion();
  if (interaction.GetProfile(body)) {
    body.GetEdges(version, &entities);
    supported = true;
    return;
  }
  body.GetFaces(version, &entities, /*ownOnly=*/true);
  supported = body.IsMinimum() || body.IsSheet();
}

std::size_t ChamferChainFinder::FindAllChamferChains(Interaction& interaction,
                                                     const EntityIdentifyChamfersOptions* options,
                                                     const std::vector<ZELMOBody>& bodies,
                                                     ResultType& result) {
  Reset();
  return FindAllChamferChains(interaction, options, bodies, chains_, result);
}

std::size_t ChamferChainFinder::FindAllChamferChains(Interaction& interaction,
                                                     const EntityIdentifyChamfersOptions* options,
                                                     const std::vector<ZELMOBody>& bodies,
                                                     ChamferChainList& out, ResultType& result) {
  const std::size_t before = out.chains.size();
  // Bodies are searched part by part, in the order in which the parts first appear. For bodies A1,
  // B1, A2 of parts A and B, partOf is A, B, A: A1 and A2 are searched together, then B1, and the
  // last A finds its group emptied.
  std::map<ZELMOPart, std::vector<ZELMOBody>> byPart;
  std::vector<ZELMOPart> partOf;
  for (const ZELMOBody& body : bodies) {
    partOf.emplace_back(&interaction, body, false);
    byPart[partOf.back()].push_back(body);
  }
  for (const ZELMOPart& part : partOf) {
    std::vector<ZELMOBody>& group = byPart[part];
    if (group.empty()) continue;
    // A failure does not end the loop, but a later call that receives the failed result returns
    // before it identifies anything. Chains from earlier parts stay in out and in the count.
    FindChamferChainsInBodies(interaction, options, group, out, result);
    group.clear();
  }
  return out.chains.size() - before;
}

std::size_t ChamferChainFinder::FindChamferChainsInBodies(
    Interaction& interaction, const EntityIdentifyChamfersOptions* options,
    const std::vector<ZELMOBody>& bodies, ChamferChainList& out, ResultType& result) {
  Tags entities;
  for (const ZELMOBody& body : bodies) {
    bool supported = false;
    GetBodyEntities(interaction, body, entities, supported);
    if (!supported) {
      result = ResultTypeNotSupported;
      break;
    }
  }
  // Stops on an unsupported body and also on a failure passed in, so callers must start with
  // ResultTypeOk.
  if (result != ResultTypeOk) return 0;

  EntityIdentifyChamfersOptions fallback;
  const EntityIdentifyChamfersOptions& settings = OptionsOrDefault(interaction, options, fallback);
  const ChamferChainFinderThresholdOptions thresholds = MakeThresholds(interaction, settings);
  int found = 0;
  {
    const ScopedTimer timer(interaction.GetInfoCollector(), InfoCollectorType::kIdentifyChamfers);
    found = chamferFinder_->IdentifyChamfers(interaction, entities, settings.chamferType,
                                             ChamferIdentifyTypeWithin, {},
                                             settings.findChamfersOnSheetMetal, result);
  }
  if (found < 1 || result != ResultTypeOk) return 0;

  OperationsManager* operations = interaction.GetOperationsManager();
  Chain passing;
  for (const auto& group : chamferFinder_->GetIdentifiedChamfers()) {
    if (group.size() != 1) continue;
    if (ApplyQualityThresholdsToCandidateChamfer(operations, group.front(), thresholds)) {
      passing.push_back(group.front());
    }
  }
  const std::size_t before = out.chains.size();
  // The local chains are built from the chamfer finder's records; the list receives copies that it
  // owns.
  Chains local;
  MakeChainsFromChamfers(interaction, &GetOrMakeTemporaryGeometricFinder(interaction), passing,
                         local);
  CopyChainsFromLocal(local, out);
  return out.chains.size() - before;
}

std::size_t ChamferChainFinder::FindBestChamferChains(Interaction& interaction,
                                                      const EntityIdentifyChamfersOptions* options,
                                                      const std::vector<ZELMOBody>& bodies,
                                                      ResultType& result) {
  Reset();
  // The bodies are checked before the search, so one unsupported body gives an empty result and
  // not the chains of the parts before it. The entities collected here are dropped.
  for (const ZELMOBody& body : bodies) {
    Tags entities;
    bool supported = false;
    GetBodyEntities(interaction, body, entities, supported);
    if (!supported) {
      result = ResultTypeNotSupported;
      break;
    }
  }
  const DebugCheckForLeakingGeometries guard(interaction);
  if (result != ResultTypeOk) return 0;
  // This list owns the records of all the chains for the length of the call; the count returned is
  // that of chains_.
  ChamferChainList all;
  FindAllChamferChains(interaction, options, bodies, all, result);
  if (result != ResultTypeOk) return 0;
  std::set<Tag> rejected;
  FindBestChamferChainsInInput(interaction, options, all.chains, &rejected);
  return chains_.chains.size();
}

// Searches outward from the entities given, then splits each chain kept in chains_ by whether its
// records belong to the input. Both lists receive pointers to records in chains_, which the next
// Reset destroys.
std::size_t ChamferChainFinder::FindGeometricChamfersWithin(
    Interaction& interaction, const EntityIdentifyChamfersOptions* options, const Tags& entities,
    Chains& within, Chains& outside, std::set<Tag>& rejected, ResultType& result) {
  Reset();
  // Chains of profile edges need no further evidence, and profiles stay once they are made.
  if (!interaction.GetProfiles().empty()) validateCoincidentChains_ = false;
  const DebugCheckForLeakingGeometries guard(interaction);

  ChamferChainList connected;
  // Here rejected serves as the tested set: an entity already in it is skipped during expansion,
  // and those that fail are added.
  FindAllConnectedChamferChains(interaction, options, entities, connected, rejected, result);
  if (result != ResultTypeOk) return 0;
  FindBestChamferChainsInInput(interaction, options, connected.chains, &rejected);

  const std::set<Tag> inputs(entities.begin(), entities.end());
  for (const Chain& chain : chains_.chains) {
    // With inputs {5, 6}, a chain of 4, 5, 6 adds 5, 6 to within and 4 to outside. Empty halves
    // are not added.
    Chain inside, beyond;
    for (ChamferDataUnit* record : chain) {
      (inputs.contains(record->GetChamferEntity()) ? inside : beyond).push_back(record);
    }
    if (!inside.empty()) within.push_back(std::move(inside));
    if (!beyond.empty()) outside.push_back(std::move(beyond));
  }
  return within.size();
}

}  // namespace ZELMOUNIT017
