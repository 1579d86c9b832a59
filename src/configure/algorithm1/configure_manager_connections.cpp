// The collection steps for the facts about a face that the model data cache and the toolkit
// know: its offsets, its coincident-control faces, the reblend chain it is in, the blends and
// chamfers that depend on it, its laminar edge controls and its face patterns. Most of them both
// add found data and register a connection, so that faces that must move together are changed
// together. Each works once per face.

#include <set>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "features/identify_chamfers_options.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// Turns what the model data cache and toolkit report about one face into found data, connections
// and further faces to visit. The face steps share a shape: leave early for a non-face or a face
// in that step's handled set, fetch the facts, register them, then push partner faces into
// expansion so the search goes on from them. Partners that the solver must treat also go into
// related. Offsets and coincident control take that decision from IsRequiredInSolver, while the
// blend and chamfer steps call the laminar edge step for the faces they find. Handled sets often
// receive a whole group, so later calls for its other members do nothing.
bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

}  // namespace

// Decides by the number of faces in impure, not by the return value of the purity check. The set
// is not cleared here, so it must arrive empty if the count is to describe this face alone. The
// unnamed bool has no effect.
bool ConfigureManager::IsRequiredInSolver(Tag face, std::set<Tag>& impure,
                                          bool includeFoundObjects, bool, Tag plate) {
  if (!GetInteraction()->GetSLBUtils().IsFace(face)) return false;
  IsPureIncludingCoincidentFaces(face, impure, false, includeFoundObjects, true, true, true,
                                 nullptr, plate);
  // No impure face gives false and two give true without a toolkit query. Exactly one is decided
  // by whether a coincident face is among the operation's faces.
  return impure.size() >= 2 || (impure.size() == 1 && HasCoincidentFaceInBlendSet(face));
}

// The set searched holds the operation's non-blend faces. Both configure entry points pass it to
// GetBlendData before they build found data, so the answer depends on that order.
bool ConfigureManager::HasCoincidentFaceInBlendSet(Tag face) {
  std::vector<Tag> coincident;
  ToolkitFaceCollectCoincident(GetInteraction()->GetVersion(), face, coincident, true, true);
  const std::set<Tag>& blends = GetOperationNonBlendFaces();
  for (Tag other : coincident) {
    if (blends.count(other)) return true;
  }
  return false;
}

// A face can have several offset records, and each one is judged by itself. A record that is
// skipped marks no face as handled, so its faces can be looked at again from a later call.
void ConfigureManager::AddOffsetData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                                     RefDefPairs& related, bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  // The handled set is read only here, before the loop. Following the first record already marks
  // this face, and a test inside the loop would lose the remaining records.
  if (!interaction->GetSLBUtils().IsFace(face) || offsetFaces_.count(face)) return;
  std::vector<ZELMOOffsetData> offsets;
  interaction->FaceGetOffsetData(face, offsets);
  for (const ZELMOOffsetData& offset : offsets) {
    std::vector<Tag> ownSide;
    std::vector<Tag> otherSide;
    offset.GetFaces(face, ownSide, otherSide);
    const OffsetData data(ownSide, otherSide, offset.GetThickness(),
                          ToToolkitOffsetType(offset.GetAllignmentType()));
    const Tag plate =
        interaction->FaceIsThicknessFace(face) ? interaction->FaceGetPlate(face) : kNullTag;
    std::set<Tag> impure;
    // The first face stands for its whole side. The empty test must come first, because front() on
    // an empty vector is undefined; an empty side counts as not required.
    const bool required = !ownSide.empty() &&
                          IsRequiredInSolver(ownSide.front(), impure, includeFoundObjects, false,
                                             plate);
    // An offset the solver does not need is reported as rigid without further checks. For a needed
    // one, both sides are tested together: two own faces and one opposite face make one query of
    // three pairs.
    bool rigid = true;
    if (required) {
      RefDefPairs all;
      for (Tag member : ownSide) all.push_back({member, nullptr});
      for (Tag member : otherSide) all.push_back({member, nullptr});
      rigid = AreReferencesRigid(all, true);
    }
    if (interaction->FaceIsLayerFace(face)) continue;
    // Data turned away as relaxed must not leave a connection or followed partners behind, so the
    // rest of the record is skipped and the next one is tried.
    if (!AddFoundDataUnlessRelaxed(
            ConfigureFoundData(ConfigureFoundDataTypeOffset, data, false, level, rigid))) {
      continue;
    }
    connections_->AddOffsetData(data);
    // Marks the member before anything else, so the starting face is recorded too although it is
    // not expanded again. Only a non-rigid offset puts its members into related.
    auto follow = [&](Tag member, bool exceptOwn) {
      offsetFaces_.insert(member);
      if (exceptOwn && member == face) return;
      ExpandEntityToRefDefPairs({member, nullptr}, expansion, true);
      if (!rigid) AddToRelatedList(member, nullptr, related);
    };
    for (Tag member : ownSide) follow(member, true);
    for (Tag member : otherSide) follow(member, false);
  }
}

// The connection is registered before the validity check, so it stays in place when incompatible
// faces are returned. In that case no found data is added and no face is marked as handled.
ResultType ConfigureManager::AddCoincidentControlData(int level, const RefDefPair& pair,
                                                      RefDefPairs& expansion,
                                                      RefDefPairs& related,
                                                      bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  if (!interaction->GetSLBUtils().IsFace(face)) return ResultTypeOk;
  std::set<Tag>& handled = coincidentControlFaces_;
  std::vector<Tag> faces;
  // The handled lookup runs first and spares the cache query. Refusing an empty list means the
  // data below is built from at least one face, which the later front() relies on.
  if (handled.count(face) || !interaction->FaceGetCoiControlFaces(face, faces) || faces.empty()) {
    return ResultTypeOk;
  }
  CoincidentControlData data(faces);
  connections_->AddCoincidentControlData(data);
  if (!data.AreFacesValidForConfigure(interaction)) return ResultTypeIncompatibleFaces;

  const Tag plate =
      interaction->FaceIsThicknessFace(face) ? interaction->FaceGetPlate(face) : kNullTag;
  std::set<Tag> impure;
  const bool required = IsRequiredInSolver(data.GetCoincidentFaces().front(), impure,
                                           includeFoundObjects, false, plate);
  // The last argument is the rigid flag, so a group the solver does not need goes in as rigid. The
  // result is ignored: unlike with offsets, the partners are followed even if the data is relaxed.
  AddFoundDataUnlessRelaxed(
      ConfigureFoundData(ConfigureFoundDataTypeCoincidentControl, data, false, level, !required));
  // Reaching a group of faces A, B and C from A marks all three and expands B and C, so a later
  // call for B or C returns at once.
  for (Tag member : data.GetCoincidentFaces()) {
    handled.insert(member);
    if (member == face) continue;
    ExpandEntityToRefDefPairs({member, nullptr}, expansion, true);
    if (required) AddToRelatedList(member, nullptr, related);
  }
  return ResultTypeOk;
}

// With force set, a face already handled is worked through again. A face that is no reblend is
// marked as well, which saves asking IsReblend about it on later calls.
void ConfigureManager::AddReblendData(int level, Tag face, RefDefPairs& expansion,
                                      RefDefPairs& related, bool includeFoundObjects,
                                      bool force) {
  if (reblendFaces_.count(face) && !force) return;
  double radius = 0.0;
  if (!IsReblend(face, &radius, nullptr)) {
    reblendFaces_.insert(face);
    return;
  }
  std::vector<Tag> chain;
  GetInteraction()->EntityGetBlendExcChainWithMutuallyDependent(face, chain);
  connections_->AddReblendChain(ReblendChain(chain, radius));
  // The whole chain is marked before its data is added, so any unforced call for one of its
  // members from then on ends at the first test.
  reblendFaces_.insert(chain.begin(), chain.end());
  AddReblendChainData(level, face, chain, radius, expansion, related, includeFoundObjects);
}

// A fixed face is passed over without being marked, so it is the fixed reference cache that
// decides again on each call. The only result other than ok is an abort.
ResultType ConfigureManager::AddDependentBlendData(const RefDefPair& pair,
                                                   RefDefPairs& expansion,
                                                   bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  if (!interaction->GetSLBUtils().IsFace(face)) return ResultTypeOk;
  if (dependentBlendFaces_.count(face) || fixedReferenceCache_.IsFixed({face, nullptr})) {
    return ResultTypeOk;
  }
  ResultType result = ResultTypeOk;
  std::vector<Tag> blends;
  std::vector<Tag> dependent;
  interaction->EntityGetDependentBlends(face, blends);
  for (Tag blend : blends) {
    // The abort is polled once per blend. Breaking out keeps the blends gathered so far: they are
    // still registered below and the face is still marked, so the caller learns of the abort from
    // the result alone.
    if (IsAbortedAt(CodePositionCoincidentControl)) {
      result = ResultTypeAborted;
      break;
    }
    dependent.push_back(blend);
    AddLaminarEdgeControlData({blend, nullptr}, expansion, includeFoundObjects);
    std::set<Tag> impure;
    const bool pure = IsPureIncludingCoincidentFaces(blend, impure, true, includeFoundObjects,
                                                     true, true, false, nullptr, kNullTag);
    std::set<Tag> coincident;
    AddCoincidentFaces(blend, coincident);
    // A pure blend with no coincident face and no chamfer under it is covered by the dependent
    // chain alone. Any of the three conditions makes it a face to search from in its own right.
    if (!pure || !coincident.empty() || interaction->FaceIsChamferUnder(blend)) {
      ExpandEntityToRefDefPairs({blend, nullptr}, expansion, true);
    }
  }
  if (!dependent.empty()) {
    // No radius is read for these blends, so the 0.0 is not a measured value.
    connections_->AddDependentReblendChain(face, ReblendChain(dependent, 0.0));
  }
  dependentBlendFaces_.insert(face);
  return result;
}

void ConfigureManager::AddDependentChamferData(const RefDefPair& pair, RefDefPairs& expansion,
                                               bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  if (!interaction->GetSLBUtils().IsFace(face)) return;
  if (dependentChamferFaces_.count(face) || fixedReferenceCache_.IsFixed({face, nullptr})) return;
  std::vector<std::vector<ChamferDataUnit>> chains;
  interaction->EntityIdentifyChamfers({face}, ChamferIdentifyTypeDependent,
                                      interaction->GetDefaultEntityIdentifyChamfersOptions(),
                                      nullptr, &chains);
  for (const std::vector<ChamferDataUnit>& chain : chains) {
    for (const ChamferDataUnit& chamfer : chain) {
      const Tag chamferFace = chamfer.GetChamferEntity();
      // Such a chamfer is passed over entirely: no laminar edge controls, no connection and no
      // expansion.
      if (interaction->TopolHasComplexFeature(chamferFace)) continue;
      AddLaminarEdgeControlData({chamferFace, nullptr}, expansion, includeFoundObjects);
      std::set<Tag> impure;
      const bool pure = IsPureIncludingCoincidentFaces(
          chamferFace, impure, true, includeFoundObjects, true, true, false, nullptr, kNullTag);
      // Only a pure chamfer gets a connection, and the lookup keeps it to one per chamfer face
      // when several faces lead to the same chamfer. The new object is handed to connections_ and
      // not kept here.
      if (pure && !connections_->GetDependentChamferConnectionOfChamferEntity(chamferFace)) {
        connections_->AddDependentChamferConnection(new DependentChamferConnection(chamfer));
      }
      std::set<Tag> coincident;
      AddCoincidentFaces(chamferFace, coincident);
      // The same test as for dependent blends, with a blend under the chamfer in place of a
      // chamfer under the blend.
      if (!pure || !coincident.empty() || interaction->EntityIsBlendUnder(chamferFace)) {
        ExpandEntityToRefDefPairs({chamferFace, nullptr}, expansion, true);
      }
    }
  }
  dependentChamferFaces_.insert(face);
}

void ConfigureManager::AddLaminarEdgeControlData(const RefDefPair& pair, RefDefPairs&, bool) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  if (!interaction->GetSLBUtils().IsFace(face)) return;
  // One insert both tests and marks. The blend and chamfer steps can bring the same face here
  // repeatedly, and its controls would otherwise be added twice.
  if (!laminarEdgeControlFaces_.insert(face).second) return;
  std::vector<LaminarEdgeControlDataUnit> controls;
  interaction->EntityGetLaminarEdgeControls(face, controls);
  for (const LaminarEdgeControlDataUnit& control : controls) laminarEdgeControls_.Add(control);
}

// Works on two scales. Without rigid occurrences, each pattern remembers the entities it has
// handled; with them, the pattern is handled once as a whole, whichever entity led to it. Entities
// other than faces are accepted too.
void ConfigureManager::AddPatternData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                                      RefDefPairs& related) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetPatterns().empty() || fixedReferenceCache_.IsFixed(pair)) return;
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference) return;
  std::vector<Pattern*> patterns;
  reference->GetFilteredFacePatterns(patterns);
  if (patterns.empty()) return;
  if (IsReblendPureIncludingFound(pair.entity, nullptr, true)) return;

  const bool isFace = interaction->GetSLBUtils().IsFace(pair.entity);
  for (Pattern* pattern : patterns) {
    std::vector<Reference*> collected;
    if (!pattern->GetRigidOccurrences()) {
      // Indexing creates an empty set the first time a pattern is met. An entity already in it
      // skips this pattern only, not the others.
      std::set<Tag>& handled = patternEntities_[pattern];
      if (!handled.insert(pair.entity).second) continue;
      // A non-face is recorded with occurrence -1 and no counterparts, and nothing is expanded
      // from it.
      if (!isFace) {
        GetFoundData().AddData(ConfigureFoundData(ConfigureFoundDataTypePattern, pattern, -1,
                                                  std::vector<Reference*>(), false, level));
        continue;
      }
      int occurrence = -1;
      std::vector<Reference*> patterned;
      pattern->GetPatternedFaces(pair.entity, occurrence, patterned, true);
      // The list is stored as returned, null entries included; only the loop below leaves them
      // out.
      GetFoundData().AddData(ConfigureFoundData(ConfigureFoundDataTypePattern, pattern,
                                                occurrence, patterned, false, level));
      for (Reference* face : patterned) {
        if (!face) continue;
        // Marking the counterparts stops each from reporting the same set again: with three faces
        // in the list, later visits to those three skip this pattern.
        handled.insert(face->GetEntityTag());
        collected.push_back(face);
      }
    } else {
      // Every filtered face and direction reference is followed in one go, so a second visit to
      // the pattern would only repeat the work.
      if (!InsertProcessedObject(pattern)) continue;
      GetFoundData().AddData(ConfigureFoundData(ConfigureFoundDataTypePattern, pattern, -1,
                                                std::vector<Reference*>(), false, level));
      pattern->GetFilteredFaces(collected);
      pattern->AppendDirectionReferences(collected);
    }
    for (Reference* member : collected) {
      if (!member) continue;
      // The member's own pair is used so that its instance goes along, where the other steps pass
      // a null instance.
      const RefDefPair memberPair = member->GetRefDefPair();
      ExpandEntityToRefDefPairs(memberPair, expansion, true);
      AddToRelatedList(memberPair.entity, memberPair.instance, related);
    }
  }
}

}  // namespace ZELMOUNIT017
