/*
 * Keeps a list of thickness-face references as one cut, and works out from it which plates the
 * faces lie on and which joints connect those plates. Plates and joints are not stored: each query
 * derives them again through the interaction and the toolkit. The validity check runs in stages,
 * first the faces and their two plates, then the pairing of faces over the bend, then continuity,
 * and stops at the first stage that fails. The cut is a using object of a reference once for each
 * place in the list, so creation, reading, removal and destruction must keep those uses in step
 * with the list.
 */
#include "model/sheet_metal/wrap_cut.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "gyx/sheet_metal.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/plates.h"

// The wrap cut as an object: its faces, the plates and joints they span, its life and its
// snapshot form.

namespace ZELMOUNIT017 {
namespace {

// Reading and writing share these names, so a changed one no longer matches snapshots already
// written.
constexpr const char* kElement = "WrapCut";
constexpr const char* kReferenceElement = "CutFaceReference";
constexpr const char* kReferenceAttribute = "referenceRef";

// The first reference's interaction: the checks are static and take the list alone.
Interaction* InteractionOf(const std::vector<Reference*>& references) {
  for (const Reference* reference : references) {
    if (reference) return reference->GetInteraction();
  }
  // Reached for an empty list or one holding only nulls; CheckNeutralFactorSetOnAllConnectors then
  // has nothing to check and answers Ok.
  return nullptr;
}

// The distinct plates under the faces, ascending by tag. Null references and faces without a plate
// are left out. A null interaction gives an empty set, which is what keeps callers from
// dereferencing it afterwards.
std::set<Tag> PlatesOf(Interaction* interaction, const std::vector<Reference*>& references) {
  std::set<Tag> plates;
  if (!interaction) return plates;
  for (const Reference* reference : references) {
    if (!reference) continue;
    const Tag plate = interaction->FaceGetPlate(reference->GetEntityTag());
    if (plate != kNullTag) plates.insert(plate);
  }
  return plates;
}

// A set, so neither the order of the references nor a repeated face shows in the result; Compare
// depends on that.
std::set<int> FaceIdentifiers(const SLBUtils& kernel, const std::vector<Reference*>& references) {
  std::set<int> identifiers;
  for (const Reference* reference : references) {
    if (reference) identifiers.insert(kernel.EntityGetIdentifier(reference->GetEntityTag()));
  }
  return identifiers;
}

}  // namespace

WrapCut::WrapCut(Interaction* interaction) : Undoable(interaction, ObjectTypeWrapCut) {}

void WrapCut::ValidityIssueTracker::Record(InvalidityType type) const {
  Interaction::AddProblemEntity(issueCount, entities, types, wrapCut, type);
}

// ---- Making

WrapCut* WrapCut::Create(Interaction* interaction, const std::vector<Reference*>& references,
                         ResultType& result) {
  // Creation checks nothing about the faces, so the result is Ok even for a list that IsSatisfied
  // would turn down.
  result = ResultTypeOk;
  auto* wrapCut = new WrapCut(interaction);
  wrapCut->fields_.references = references;
  if (interaction) wrapCut->NotifyCreated();
  wrapCut->NotifyAdded();
  // One use per place: a reference listed twice is given two uses, and RemoveReference and Destroy
  // take back the same number.
  for (Reference* reference : references) {
    if (reference) reference->AddUsingObject(wrapCut);
  }
  return wrapCut;
}

WrapCut* WrapCut::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  if (io.IsWriting()) return nullptr;
  WrapCut* wrapCut = ReadAndRegister(new WrapCut(interaction), io);
  if (!wrapCut) return nullptr;
  // Uses are added only once the read has succeeded, since DoIO fills the list without touching
  // them.
  for (Reference* reference : wrapCut->fields_.references) {
    if (reference) reference->AddUsingObject(wrapCut);
  }
  return wrapCut;
}

// ---- What it holds and spans

int WrapCut::GetCutFaceRefs(std::vector<Reference*>& references) const {
  // Replaces the caller's list, nulls included, whereas GetCutFaces, GetPlates and GetConnectors
  // append to theirs and return its whole size, earlier entries counted.
  references = fields_.references;
  return static_cast<int>(references.size());
}

int WrapCut::GetCutFaces(std::vector<Tag>& faces) const {
  for (const Reference* reference : fields_.references) {
    // A null reference still yields a null tag, so the appended tags keep the positions of the
    // references.
    faces.push_back(reference ? reference->GetEntityTag() : kNullTag);
  }
  return static_cast<int>(faces.size());
}

int WrapCut::GetPlates(std::vector<Tag>& plates) const {
  const std::set<Tag> found = PlatesOf(GetInteraction(), fields_.references);
  plates.insert(plates.end(), found.begin(), found.end());
  return static_cast<int>(plates.size());
}

int WrapCut::GetConnectors(std::vector<Tag>& connectors) const {
  return GetConnectors(GetInteraction(), fields_.references, connectors);
}

int WrapCut::GetConnectors(Interaction* interaction, const std::vector<Reference*>& references,
                           std::vector<Tag>& connectors) {
  const std::set<Tag> plates = PlatesOf(interaction, references);
  // A joint between two plates of the cut turns up twice, once from each plate; the set keeps it
  // once and puts the result in ascending order.
  std::set<Tag> found;
  for (const Tag plate : plates) {
    const int version = interaction->GetInterfaceVersion();
    std::vector<Tag> joints;
    ToolkitPlateAskJoints(version, plate, &joints);
    for (const Tag joint : joints) {
      Tag a = kNullTag, b = kNullTag;
      ToolkitJointAskPlates(version, joint, &a, &b);
      // The joint counts only when its other plate carries a cut face too. With cut plates 10 and
      // 11, a joint 10-11 is kept and a joint 10-12 is dropped.
      if ((a == plate && plates.contains(b)) || (b == plate && plates.contains(a))) {
        found.insert(joint);
      }
    }
  }
  connectors.insert(connectors.end(), found.begin(), found.end());
  return static_cast<int>(connectors.size());
}

Tag WrapCut::TestGetBasePlateTag() const {
  Interaction* interaction = GetInteraction();
  std::map<int, Tag> byIdentifier;
  for (const Tag plate : PlatesOf(interaction, fields_.references)) {
    // The plate with the lowest identifier becomes the base. Should two plates share an
    // identifier, the one with the higher tag replaces the other, as plates come in ascending
    // order.
    byIdentifier[ToolkitPlateAskIdentifier(interaction->GetInterfaceVersion(), plate)] = plate;
  }
  return byIdentifier.empty() ? kNullTag : byIdentifier.begin()->second;
}

void WrapCut::GetPlatePlateConnectorTree(std::vector<std::vector<Tag>>& tree) const {
  Interaction* interaction = GetInteraction();
  const std::set<Tag> plates = PlatesOf(interaction, fields_.references);
  const Tag base = TestGetBasePlateTag();
  if (base == kNullTag) return;
  const int version = interaction->GetInterfaceVersion();
  std::set<Tag> visited = {base};
  std::deque<Tag> queue = {base};
  // Breadth-first walk from the base plate, adding {parent, child, joint} for each plate when it
  // is first reached. If base 10 joins 11 and 11 joins 12, the entries are {10, 11, joint} and
  // {11, 12, joint}. Plates that joints within the cut do not link to the base get no entry.
  while (!queue.empty()) {
    const Tag plate = queue.front();
    queue.pop_front();
    std::vector<Tag> neighbours;
    ToolkitPlateAskJointPartners(version, plate, &neighbours);
    for (const Tag neighbour : neighbours) {
      // Marking a plate as visited in the same test that admits it stops a ring of plates from
      // looping or giving a plate two parents.
      if (!plates.contains(neighbour) || !visited.insert(neighbour).second) continue;
      tree.push_back({plate, neighbour, ToolkitPlatesAskJoint(version, plate, neighbour)});
      queue.push_back(neighbour);
    }
  }
}

bool WrapCut::FindCommonWrapCut(const std::vector<Reference*>& references, WrapCut** wrapCut) {
  std::set<Tag> common;
  bool first = true;
  for (const Reference* reference : references) {
    if (!reference) return false;
    std::set<Tag> own;
    for (const WrapCut* user : reference->GetUsers<WrapCut>()) own.insert(user->GetTag());
    if (own.empty()) return false;
    // The first reference seeds the set and later ones only narrow it: users {5, 8} and then {8,
    // 9} leave {8}.
    if (first) {
      common = std::move(own);
      first = false;
    } else {
      std::erase_if(common, [&](Tag tag) { return !own.contains(tag); });
    }
    if (common.empty()) return false;
  }
  // Exactly one shared cut is required; two shared cuts count as none. An empty list also ends
  // here, so the call to front() below has an element.
  if (common.size() != 1) return false;
  if (wrapCut) {
    *wrapCut = dynamic_cast<WrapCut*>(references.front()->FindTaggedEntityFromTag(*common.begin()));
  }
  return true;
}

// ---- Validity

bool WrapCut::IsSatisfied(Interaction* interaction, int* issueCount, std::vector<Tag>* entities,
                          std::vector<InvalidityType>* types) const {
  const Tag own = GetTag();
  return CheckReferencesForInvalidities(interaction, fields_.references, &own, issueCount, entities,
                                        types) == ResultTypeOk;
}

ResultType WrapCut::CheckReferencesForInvalidities(Interaction* interaction,
                                                   const std::vector<Reference*>& references,
                                                   const Tag* wrapCut, int* issueCount,
                                                   std::vector<Tag>* entities,
                                                   std::vector<InvalidityType>* types) {
  ValidityIssueTracker tracker;
  // Issues are recorded only when the cut's tag and all three outputs are given; with any of them
  // missing the same checks run silently.
  const bool tracking = wrapCut && issueCount && entities && types;
  if (tracking) tracker = {*wrapCut, issueCount, entities, types};
  const ValidityIssueTracker* reports = tracking ? &tracker : nullptr;

  auto result = static_cast<ResultType>(CheckCutFacesAndPlates(interaction, references, reports));
  if (result != ResultTypeOk) return result;
  // The pairing across the bend is built only after the faces are known to lie on two joined
  // plates.
  BendPartnerMapping mapping;
  GetBendPartnerFaceMappings(references, mapping, result);
  if (result != ResultTypeOk) return result;
  return CheckIsContinuousAcrossBend(interaction, mapping, reports);
}

int WrapCut::CheckCutFacesAndPlates(Interaction* interaction,
                                    const std::vector<Reference*>& references,
                                    const ValidityIssueTracker* tracker) {
  // Every failure sent through here gives BadInput, recorded if there is a tracker. A null
  // reference returns BadInput directly and is not recorded.
  const auto fail = [tracker](InvalidityType type) {
    if (tracker) tracker->Record(type);
    return ResultTypeBadInput;
  };
  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::set<Tag> plates;
  for (const Reference* reference : references) {
    if (!reference) return ResultTypeBadInput;
    const Tag face = reference->GetEntityTag();
    if (!kernel.IsFace(face) || !interaction->FaceIsThicknessFace(face)) {
      return fail(InvalidityTypeWrapCutBadFace);
    }
    plates.insert(interaction->FaceGetPlate(face));
  }
  if (plates.size() != 2) return fail(InvalidityTypeWrapCutNotOnTwoPlates);

  const int version = interaction->GetInterfaceVersion();
  // The set holds exactly two plates at this point, so its first and last elements are the pair.
  const Tag joint = ToolkitPlatesAskJoint(version, *plates.begin(), *plates.rbegin());
  if (joint == kNullTag) return fail(InvalidityTypeWrapCutPlatesNotJoined);
  ResultType result = ResultTypeOk;
  const GYX_joint_axis axis = ToolkitJointAskAxisType(version, joint, &result);
  if (axis != GYX_joint_axis_inside_offset_c) return fail(InvalidityTypeWrapCutBadConnector);
  // The right axis type with a failed query is recorded as a bad connector, but the toolkit's own
  // result is returned rather than BadInput.
  if (result != ResultTypeOk) fail(InvalidityTypeWrapCutBadConnector);
  return result;
}

ResultType WrapCut::CheckNeutralFactorSetOnAllConnectors(
    const std::vector<Reference*>& references) {
  Interaction* interaction = InteractionOf(references);
  if (!interaction) return ResultTypeOk;
  std::vector<Tag> connectors;
  GetConnectors(interaction, references, connectors);
  for (const Tag connector : connectors) {
    ResultType result = ResultTypeOk;
    // Only the result matters here, the factor itself being ignored; the first connector that
    // fails decides the answer.
    interaction->ConnectorGetNeutralFactor(connector, result);
    if (result != ResultTypeOk) return result;
  }
  return ResultTypeOk;
}

int WrapCut::CheckConnectorAxisTypes(WrapCut* wrapCut) {
  std::vector<Tag> connectors;
  wrapCut->GetConnectors(connectors);
  const int version = wrapCut->GetInteraction()->GetInterfaceVersion();
  for (const Tag connector : connectors) {
    ResultType result = ResultTypeOk;
    if (ToolkitJointAskAxisType(version, connector, &result) != GYX_joint_axis_inside_offset_c) {
      return ResultTypeBadInput;
    }
    if (result != ResultTypeOk) return result;
  }
  return ResultTypeOk;
}

// ---- Life and snapshots

int WrapCut::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<WrapCut*>(entity);
  if (!other) return 0;
  const auto& own = fields_.references;
  const auto& others = other->fields_.references;
  // The list sizes count repeated and null references, which the identifier sets below drop, so
  // lists of equal size can still give sets of different length.
  if (own.size() != others.size()) {
    return static_cast<int>(own.size()) - static_cast<int>(others.size());
  }
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  const std::set<int> a = FaceIdentifiers(kernel, own);
  const std::set<int> b = FaceIdentifiers(kernel, others);
  // Walks both sets in ascending order until the first difference: {3, 7} against {3, 9} gives -2.
  // A set that runs out first sorts first, so {3, 7} comes before {3, 7, 9}.
  for (auto i = a.begin(), j = b.begin(); i != a.end() || j != b.end(); ++i, ++j) {
    if (i == a.end()) return -1;
    if (j == b.end()) return 1;
    if (*i != *j) return *i - *j;
  }
  return 0;
}

void WrapCut::Destroy() {
  for (Reference* reference : fields_.references) {
    if (reference) reference->RemoveUsingObject(this);
  }
  TaggedEntity::Destroy();
}

void WrapCut::RemoveReference(ReferenceBase* reference) {
  const auto& references = fields_.references;
  if (std::ranges::find(references, reference) == references.end()) return;
  // Works on a copy, so the remaining faces can be tested before the cut's own list changes.
  std::vector<Reference*> rest = references;
  // The cut is a user of the reference once for each place that holds it.
  const auto places = std::erase(rest, reference);
  // Taking the only face on one of the two plates leaves a single plate, which fails this test and
  // empties the cut. The test runs without a tracker, so nothing is reported.
  if (CheckCutFacesAndPlates(GetInteraction(), rest, nullptr) == ResultTypeOk) {
    Modify().references = std::move(rest);
    for (std::size_t i = 0; i < places; ++i) reference->RemoveUsingObject(this);
    return;
  }
  // What is left no longer spans one bend: the cut keeps no faces at all.
  std::vector<Reference*> all = references;
  // The copy above is needed because the list is empty from here on, while each former place, the
  // removed reference's included, still has a use to give back.
  Modify().references.clear();
  for (Reference* each : all) {
    if (each) each->RemoveUsingObject(this);
  }
}

bool WrapCut::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !SerializableObject::DoIO(io)) return false;
  // The local list serves both directions: writing sends the current references from it, and only
  // reading stores it back.
  std::vector<Reference*> references = fields_.references;
  // An id that names no reference leaves the list as far as it was read; the object stays.
  DoIOObjectPointers(GetInteraction(), io, kReferenceElement, kReferenceAttribute, references);
  if (!io.IsWriting()) fields_.references = std::move(references);
  return true;
}

}  // namespace ZELMOUNIT017
