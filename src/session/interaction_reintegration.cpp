// Putting a rigid procedural feature that the application has rebuilt in place of the old one: old
// and new faces are paired by their labels, and the face changer is set up to exchange them.

#include <algorithm>
#include <optional>

#include "foundation/tolerance.h"
#include "kernel/kernel_guards.h"
#include "options/replace_faces.h"
#include "session/interaction_state.h"
#include "session/reintegrate_data.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "update/mapping_data.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// Each face of one or more features with its label.
using LabelledFaces = std::map<Tag, int>;

// Adds to the map without clearing it, so the faces of several features can be gathered by
// repeated calls. False means that the toolkit gave no answer, which differs from true with no
// faces added.
bool AddFacesOf(Interaction& session, Tag feature, LabelledFaces& faces) {
  Tags topols;
  std::vector<int> labels;
  if (!ToolkitFeatAskTopols(feature, session.GetFeatureMultipleBodyParameters(feature), topols,
                            labels)) {
    return false;
  }
  // The two vectors run in parallel: labels[i] belongs to topols[i]. Entities that are not faces
  // are dropped together with their labels.
  for (std::size_t i = 0; i < topols.size(); ++i) {
    if (session.GetSLBUtils().IsFace(topols[i])) faces.emplace(topols[i], labels[i]);
  }
  return true;
}

// Moves the body itself, although it is passed as const. An identity placement succeeds without
// creating a transform.
bool Place(const SLBUtils& utils, const ZELMOBody& body, const Xform& placement) {
  if (placement.IsIdentity()) return true;
  // Named so that the transform stays alive until the call below has used it.
  const TemporaryEntity transform(utils.TransfCreateFromXform(placement));
  return body.Transform(transform.GetTag(), LinearTolerance);
}

// An empty remap means that labels are unchanged; a filled one must name the label. With {3: 7},
// label 3 gives 7 and label 4 gives nothing, while with an empty remap 4 gives 4.
std::optional<int> NewLabelOf(int oldLabel, const RPFReintegrateData& data) {
  if (data.labelRemap.empty()) return oldLabel;
  const auto entry = data.labelRemap.find(oldLabel);
  return entry == data.labelRemap.end() ? std::nullopt : std::optional(entry->second);
}

// Old faces without a counterpart are simply missing from the result. With old face 10 labelled 3,
// new face 50 labelled 7 and the remap {3: 7}, the result is {10: 50}.
std::map<Tag, Tag> PairFaces(const LabelledFaces& oldFaces, const LabelledFaces& newFaces,
                             const RPFReintegrateData& data, bool allowUnmapped) {
  std::map<Tag, Tag> pairs;
  // Without a remap, equal labels count as a match only if the caller allows it.
  if (data.labelRemap.empty() && !allowUnmapped) return pairs;
  std::map<int, Tag> newFaceByLabel;
  // If several new faces carry one label, emplace keeps the first, which is the one with the
  // lowest tag.
  for (const auto& [face, label] : newFaces) newFaceByLabel.emplace(label, face);
  for (const auto& [face, oldLabel] : oldFaces) {
    const std::optional<int> label = NewLabelOf(oldLabel, data);
    if (label && newFaceByLabel.contains(*label)) pairs[face] = newFaceByLabel.at(*label);
  }
  return pairs;
}

// False when a label lies in two shells.
bool FindShellsOfLabels(const SLBUtils& utils, const LabelledFaces& newFaces,
                        const RPFReintegrateData& data, std::map<int, Tag>& shells) {
  // emplace leaves an existing entry as it is, so this is true for a new label or a repeated
  // shell. Label 5 with shell 20 and then with shell 21 gives false.
  const auto record = [&shells](int label, Tag shell) {
    return shells.emplace(label, shell).first->second == shell;
  };
  // Shells named by the application take precedence, and the new faces are then not examined.
  if (!data.labelShells.empty()) {
    return std::ranges::all_of(
        data.labelShells, [&](const auto& entry) { return record(entry.first, entry.second); });
  }
  // Both sides of a face are recorded under its label, so a face with different shells on its two
  // sides also fails.
  return std::ranges::all_of(newFaces, [&](const auto& entry) {
    TagPair sides;
    return utils.FaceAskShells(entry.first, sides) && record(entry.second, sides.first) &&
           record(entry.second, sides.second);
  });
}

// The null tag unless the labels of the faces lead to just one shell.
Tag ShellOfGroup(const std::set<Tag>& group, const LabelledFaces& oldFaces,
                 const RPFReintegrateData& data, const std::map<int, Tag>& shellsOfLabels) {
  std::set<Tag> shells;
  for (Tag face : group) {
    const int oldLabel = oldFaces.at(face);
    // When the remap has no entry, the old label itself is tried. A label without a known shell
    // adds nothing, so one labelled face can decide for its whole group.
    const auto entry = shellsOfLabels.find(NewLabelOf(oldLabel, data).value_or(oldLabel));
    if (entry != shellsOfLabels.end()) shells.insert(entry->second);
  }
  // Two shells are as useless as none, because the group must move as a whole.
  return shells.size() == 1 ? *shells.begin() : kNullTag;
}

// Gives each old face the shell that replaces it. Faces that hang together go to the same one,
// unless the application has said where each label goes.
bool AssignShells(const LabelledFaces& oldFaces, const RPFReintegrateData& data,
                  const std::map<int, Tag>& shellsOfLabels, Tags& faces, Tags& shells) {
  std::set<Tag> unassigned;
  for (const auto& [face, label] : oldFaces) unassigned.insert(face);
  // Ends because each round erases at least the face it started from.
  while (!unassigned.empty()) {
    std::set<Tag> group = {*unassigned.begin()};
    // With shells given by label the group stays a single face, so neighbours may go to different
    // shells.
    if (data.labelShells.empty())
      Interaction::FindConnectedFaces(*group.begin(), unassigned, group);
    const Tag shell = ShellOfGroup(group, oldFaces, data, shellsOfLabels);
    // The output vectors may be partly filled at this point; SetUpExchange gives up without using
    // them.
    if (shell == kNullTag) return false;
    for (Tag face : group) {
      // Kept in step: faces[i] is to be replaced by shells[i].
      faces.push_back(face);
      shells.push_back(shell);
      unassigned.erase(face);
    }
  }
  return true;
}

// Uses the whole body as the tool, or one shell for each old face when a body with a single region
// has several shells. An empty shell vector marks the first way in the code below.
ResultType SetUpExchange(Interaction& session, const LabelledFaces& oldFaces,
                         const LabelledFaces& newFaces, const ZELMOBody& body,
                         const RPFReintegrateData& data, FaceChanger& faceChanger,
                         std::map<Tag, Tag>& pairs) {
  const bool isOpenSheet = body.HasSingleRegion(session.GetVersion());
  Tags faces, shells;
  if (isOpenSheet && body.GetShells(session.GetVersion(), nullptr) > 1) {
    std::map<int, Tag> shellsOfLabels;
    // Contradictory shells give a plain failure, whereas old faces that cannot be assigned give
    // the result for a failed reintegration.
    if (!FindShellsOfLabels(session.GetSLBUtils(), newFaces, data, shellsOfLabels)) {
      return ResultTypeFailure;
    }
    if (!AssignShells(oldFaces, data, shellsOfLabels, faces, shells)) {
      return ResultTypeReintegrationFailed;
    }
  } else {
    for (const auto& [face, label] : oldFaces) faces.push_back(face);
  }

  // With the whole body dependents are added in any case; with separate shells, only if no sheet
  // metal thickness change is among the operations.
  const bool addDependents = shells.empty() || !session.GetOperationsManager()->HasOperationOfType(
                                                   OperationTypeChangeSheetMetalThickness);
  // Exactly one kind of tool is filled in: the body's tag, or the shells with a null tag beside
  // them.
  const ResultType result =
      ReplaceFacesWithToolBody(&session, faces,
                               {.toolEntity = shells.empty() ? body.GetTag() : kNullTag,
                                .toolShells = shells,
                                .patch = {.addDependents = addDependents},
                                .faceChanger = &faceChanger,
                                .faceMap = &pairs,
                                .mappingData = data.mappingData});
  // For a body with a single region, any failure of the replacement is reported as a failed
  // reintegration; otherwise the result passes through.
  return result != ResultTypeOk && isOpenSheet ? ResultTypeReintegrationFailed : result;
}

// The null tag when there is none.
Tag FirstAlternateOf(Tag entity, SLB_class entityClass) {
  // If there are several alternates, the first is taken.
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, entityClass, alternates);
  return alternates.IsEmpty() ? kNullTag : alternates[0];
}

// The same mapping, from the faces of the alternate body.
MappingData* MakeAlternateMapping(Interaction& session, const MappingData& original) {
  auto* mapping = new MappingData(&session);
  for (const auto& [face, value] : original.GetEntries()) {
    // A dead face cannot be asked for its alternate, so its entry keeps the value and gets a null
    // tag as its source.
    const bool isAlive = session.GetSLBUtils().IsEntity(face);
    mapping->AddEntry(isAlive ? FirstAlternateOf(face, SLB_CLASS_face) : kNullTag, value,
                      /*validate=*/false);
  }
  return mapping;
}

}  // namespace

// Ok can also mean that nothing had to be done: no body, no faces on the old feature, or a feature
// that is not made of faces alone. The face changer and replacements are untouched then.
ResultType Interaction::SetupReintegrateOperations(Tag feature, const ZELMOBody& body,
                                                   const Xform& placement,
                                                   const RPFReintegrateData& data,
                                                   FaceChanger& faceChanger, bool allowUnmapped,
                                                   std::map<Tag, Tag>& replacements) {
  if (body.IsNull()) return ResultTypeOk;
  LabelledFaces oldFaces;
  if (!AddFacesOf(*this, feature, oldFaces)) return ResultTypeFailure;
  if (oldFaces.empty() ||
      !ToolkitFeatTopolsAreAllFaces(feature, GetFeatureMultipleBodyParameters(feature))) {
    return ResultTypeOk;
  }
  // Done after the checks that can end with nothing to do, so the body is not moved in vain.
  if (!Place(state_->utils, body, placement)) return ResultTypeFailure;

  Tags rebuilt;
  // The rebuilt feature is recognised by the identifier it shares with the old one. Several may be
  // found, and their faces are pooled below.
  body.FindFeatures(ToolkitFeatAskIdentifier(feature), GetFeatureMultipleBodyParameters(body),
                    rebuilt);
  if (rebuilt.empty()) return ResultTypeFailure;
  LabelledFaces newFaces;
  for (Tag each : rebuilt) AddFacesOf(*this, each, newFaces);

  std::map<Tag, Tag> pairs = PairFaces(oldFaces, newFaces, data, allowUnmapped);
  const ResultType result =
      SetUpExchange(*this, oldFaces, newFaces, body, data, faceChanger, pairs);
  // merge keeps an entry that is already in replacements and moves over just the faces not yet
  // there. After a failure nothing is added.
  if (result == ResultTypeOk) replacements.merge(pairs);
  return result;
}

// Finds the counterparts of the feature and its mapping on the alternate body, then does the
// ordinary set-up with them. Without a callback there is no alternate body to treat: the result is
// Ok and the output tags are not written.
ResultType Interaction::SetupReintegrateOperationsForPFOnAlternateBody(
    Tag feature, const ZELMOBody& body, const Xform& placement, const RPFReintegrateData& data,
    Tag& alternateFeature, Tag& mapping, FaceChanger& faceChanger, bool allowUnmapped,
    std::map<Tag, Tag>& replacements) {
  const auto getAlternateBody = ZELMO::StaticData::GetGetAlternateBodyCallback();
  if (!getAlternateBody) return ResultTypeOk;
  Tag alternateBody = kNullTag;
  getAlternateBody(GetOwningBodyTag(feature), alternateBody);
  if (alternateBody == kNullTag) return ResultTypeFailure;
  alternateFeature = FirstAlternateOf(feature, SLB_CLASS_group);
  if (alternateFeature == kNullTag) return ResultTypeFailure;

  const MappingData* original = FindMappingDataFromTag(data.mappingData);
  // The new mapping is handed back by tag; a null tag means that there was none to translate.
  mapping = original ? MakeAlternateMapping(*this, *original)->GetTag() : kNullTag;
  // A copy, so the caller's data keeps the original mapping. Labels and shells are used as given,
  // since just the mapping names faces of the first body.
  RPFReintegrateData alternateData = data;
  alternateData.mappingData = mapping;
  return SetupReintegrateOperations(alternateFeature, body, placement, alternateData, faceChanger,
                                    allowUnmapped, replacements);
}

// No mapping counts as one to one. An entry spoils it when one side is null and the other is a
// living entity; a null tag paired with a dead entity does not.
bool Interaction::IsFeatureProcedureMappingOneToOne(Tag mapping) const {
  const MappingData* data = FindMappingDataFromTag(mapping);
  return !data || std::ranges::none_of(data->GetEntries(), [this](const auto& entry) {
    const auto& [from, to] = entry;
    return (from == kNullTag && state_->utils.IsEntity(to)) ||
           (to == kNullTag && state_->utils.IsEntity(from));
  });
}

}  // namespace ZELMOUNIT017
