// Checks of chamfer records, which the engine's own identification confirms where it must; of
// changes of connector neutral factors and of sheet thickness; and of a contour flange's grid.

#include <map>
#include <set>

#include "api/validation/validator_frame.h"
#include "cache/chamfer_data_unit.h"
#include "features/feature_finder.h"
#include "features/identify_chamfers_options.h"
#include "foundation/tolerance.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "toolkit/items.h"
#include "toolkit/plates.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::ChamferData;

// Any other value fails, ChamferOrientationTypeUnknown included. The two-unders check does not use
// this test and has its own rule for that value.
bool IsOrientation(ZELMO::ChamferOrientationType type) {
  return type == ZELMO::ChamferOrientationTypeInFront ||
         type == ZELMO::ChamferOrientationTypeBehind;
}

ResultType Usage(const ValidatorFrame& frame, Tag entity) {
  return ZELMO::InterfaceManager::CheckEntityForInteractionUsage(frame.InterfaceTag(), entity);
}

// The plates of one body's part with id 0: all alike in thickness, each with layer or border faces
// of which the first is part of an offset.
ResultType CheckBodyPlates(Interaction& interaction, int version, Tag body) {
  std::vector<Tag> plates;
  ResultType answer = ResultTypeOk;
  ZELMOBody(body).FindPlatesById(version, 0, &plates, &answer);
  // A failed search reports its own code. This comes before the test for an empty list, because a
  // failure could leave the list empty as well.
  if (answer != ResultTypeOk) return answer;
  if (plates.empty()) return ResultTypeBadInput;
  // The first plate is the measure for all the others. Comparing each with it, and not with its
  // neighbour, keeps small differences within the tolerance from adding up along the list.
  const double thickness = ToolkitPlateAskThickness(version, plates.front());
  for (Tag plate : plates) {
    std::vector<Tag> faces;
    ToolkitPlateAskLayerAndBorderFaces(version, plate, faces);
    // The test for an empty list has to stand first, since front() must not be called on an empty
    // vector.
    if (faces.empty() || !interaction.FaceIsInOffset(faces.front()) ||
        !IsLinearEqual(ToolkitPlateAskThickness(version, plate), thickness)) {
      return ResultTypeBadInput;
    }
  }
  return ResultTypeOk;
}

// With several bodies, each is placed by the same instances.
bool AreInstancedAlike(Interaction& interaction, const Array<int>& bodies) {
  // A set makes the lookup per body cheap and lets a tag that was given twice count once.
  const std::set<Tag> given(bodies.begin(), bodies.end());
  std::map<Tag, std::set<int>> instancesOf;
  for (const Instance* instance : interaction.GetInstances()) {
    for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) {
      if (given.count(body.GetTag())) instancesOf[body.GetTag()].insert(instance->GetId());
    }
  }
  // With no entries the loop does not run, so begin() is never dereferenced on an empty map. If
  // instances 1 and 2 place body 4 but only instance 1 places body 5, the sets {1, 2} and {1}
  // differ and the check fails.
  for (const auto& [body, ids] : instancesOf) {
    if (ids != instancesOf.begin()->second) return false;
  }
  return true;
}

// Every contour flange that uses a reference to a layer face of the plate holds that reference
// among its base faces.
bool AreLayerFacesBaseFaces(Interaction& interaction, Tag plate) {
  std::vector<Tag> faces;
  ToolkitPlateAskLayerFaces(interaction.GetInterfaceVersion(), plate, faces);
  // A layer face that no reference points to, or whose references no contour flange uses, puts no
  // condition on the plate.
  for (Tag face : faces) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(&interaction, face, references);
    for (Reference* reference : references) {
      for (const ContourFlange* flange : reference->GetUsers<ContourFlange>()) {
        const auto& bases = flange->GetBaseFaceReferences();
        // The flange is known to use the reference. Not finding it among the base faces means the
        // flange uses it in some other role, and that fails.
        if (std::find(bases.begin(), bases.end(), reference) == bases.end()) return false;
      }
    }
  }
  return true;
}

// The first or last column of an open flange: it must continue the grid of one flange that is
// open, whose end column it is and whose rows it matches, and stand on the others' columns.
bool IsEndColumnValid(Interaction& interaction, const Array<int>& column, int firstColumnRows) {
  // The flange whose grid is continued can be chosen only at the first entry of the column, and it
  // stays the same for all later rows. The column index is remembered with it, because later rows
  // are compared with that column.
  const ContourFlange* chosen = nullptr;
  int chosenColumn = 0;
  for (int k = 0; k < column.GetSize(); ++k) {
    auto* reference = dynamic_cast<Reference*>(interaction.FindTaggedEntityFromTag(column[k]));
    const Tag plate = reference ? interaction.FaceGetPlate(reference->GetEntityTag()) : kNullTag;
    // A tag that is no reference gives an empty list, so it is treated below like a reference that
    // no flange uses.
    const auto flanges =
        reference ? reference->GetUsers<ContourFlange>() : std::vector<ContourFlange*>();
    if (flanges.empty()) {
      // Once a flange has been chosen, each further entry must be used by some flange. Before
      // that, an unused entry is skipped. If the first entry is unused, no flange is ever chosen,
      // and the later ones need only stand on base plates.
      if (chosen) return false;
      continue;
    }
    for (const ContourFlange* flange : flanges) {
      const int columns = flange->GetColumnCount();
      // At the first entry each flange must either stand on the plate through a base column or
      // become the chosen one. A second flange that merely holds the plate in its grid is not
      // chosen, and so fails unless it is also attached.
      if (k == 0) {
        bool attached = false;
        bool chosenNow = false;
        for (int c = 0; c < columns; ++c) {
          if (flange->GetColumnBasePlate(c) == plate) {
            attached = true;
          } else if (!chosen && flange->GetPlate(c, 0) == plate) {
            // The grid can be continued only at its ends: with 4 columns, only column 0 or 3 will
            // do. A plate found in an inner column, in a flange that is not open or in one with
            // another number of rows fails the whole column at once.
            if (!flange->GetIsOpen() || (c != 0 && c != columns - 1) ||
                flange->GetNumRows() != firstColumnRows) {
              return false;
            }
            chosen = flange;
            chosenColumn = c;
            chosenNow = true;
          }
        }
        if (!attached && !chosenNow) return false;
        continue;
      }
      if (flange == chosen) {
        // Row k of the new column must be on the same plate as row k of the chosen flange's end
        // column.
        if (flange->GetPlate(chosenColumn, k) != plate) return false;
        continue;
      }
      // A flange other than the chosen one may share the plate only as a base for one of its
      // columns.
      bool stands = false;
      for (int c = 0; c < columns; ++c) stands = stands || flange->GetColumnBasePlate(c) == plate;
      if (!stands) return false;
    }
  }
  return true;
}

}  // namespace

// Compares the sides of an identified chamfer with those of a given record. The order of the
// groups and the order within a group do not matter, but the numbers of groups and of orientations
// must agree.
bool ChamferDataUndersMatch(const std::vector<std::vector<Tag>>& foundUnders,
                            const std::vector<ChamferOrientationType>& foundOrientations,
                            const Array<Array<int>>& givenUnders,
                            const Array<ZELMO::ChamferOrientationType>& givenOrientations) {
  if (foundUnders.size() != static_cast<std::size_t>(givenUnders.GetSize()) ||
      foundOrientations.size() != static_cast<std::size_t>(givenOrientations.GetSize())) {
    return false;
  }
  // Orientations belong to the sides in order; a given group is matched to a found side by its
  // members, and must then have the found side's orientation.
  for (int g = 0; g < givenUnders.GetSize(); ++g) {
    // Take found sides {11} in front and {12} behind. Given groups {12} behind and {11} in front
    // match, though their order is reversed. The same groups with the orientations exchanged do
    // not.
    bool matched = false;
    for (std::size_t f = 0; f < foundUnders.size() && !matched; ++f) {
      // An empty side means that there is no orientation to compare, as with a vertex chamfer. The
      // faces alone then decide.
      const Array<ZELMO::ChamferOrientationType> givenSide =
          g < givenOrientations.GetSize()
              ? Array<ZELMO::ChamferOrientationType>{givenOrientations[g]}
              : Array<ZELMO::ChamferOrientationType>{};
      const std::vector<ChamferOrientationType> foundSide =
          f < foundOrientations.size() ? std::vector<ChamferOrientationType>{foundOrientations[f]}
                                       : std::vector<ChamferOrientationType>{};
      // The sizes are compared first because this form of is_permutation reads as many members
      // from the given group as the found one has, and would run past the end of a shorter group.
      // The orientations come from two different enumerations and are compared by number, so the
      // values of the two must stay in step.
      matched = foundUnders[f].size() == static_cast<std::size_t>(givenUnders[g].GetSize()) &&
                std::is_permutation(foundUnders[f].begin(), foundUnders[f].end(),
                                    givenUnders[g].begin()) &&
                (givenSide.IsEmpty() || foundSide.empty() ||
                 static_cast<int>(givenSide[0]) == static_cast<int>(foundSide[0]));
    }
    if (!matched) return false;
  }
  return true;
}

// Judges one record from what it states and from its faces, without asking the engine to identify
// the chamfer. The chain check builds on it and adds that step.
void Implementation::ValidateChamfer(const Interface& interface, const ChamferData& chamfer,
                                     ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  const Tag face = chamfer.GetChamferFace();
  const ChamferType type = chamfer.GetChamferType();
  const auto& unders = chamfer.GetUnders();
  const auto& orientations = chamfer.GetOrientations();
  // Usage is asked only for a tag known to be a face with an analytic surface. A vertex chamfer
  // must come without orientations, and the other types need one for each group: two groups with
  // one orientation fail.
  if (!frame.Check(utils.IsFace(face) && utils.HasAnalyticSurface(face), ResultTypeBadInput) ||
      !frame.Take(Usage(frame, face)) ||
      !frame.Check(type >= ChamferTypeFaceOffset && type <= ChamferTypeVertex &&
                       !unders.IsEmpty() &&
                       (type == ChamferTypeVertex ? orientations.IsEmpty()
                                                  : orientations.GetSize() == unders.GetSize()),
                   ResultTypeBadInput)) {
    return;
  }
  // Each side is exactly one face here. Within a group usage is asked before the surface is
  // tested, so a face that fails both is reported for its usage.
  for (const Array<int>& group : unders) {
    if (!frame.Check(group.GetSize() == 1 && utils.IsFace(group[0]), ResultTypeBadInput) ||
        !frame.Take(Usage(frame, group[0])) ||
        !frame.Check(utils.HasAnalyticSurface(group[0]), ResultTypeBadInput)) {
      return;
    }
  }
  // All orientations must equal the first one. A vertex chamfer has none, so the loop does not run
  // and orientations[0] is not read.
  for (ZELMO::ChamferOrientationType orientation : orientations) {
    if (!frame.Check(IsOrientation(orientation) && orientation == orientations[0],
                     ResultTypeBadInput)) {
      return;
    }
  }
  // A vertex chamfer carries no parameters and the other types carry two.
  frame.Check(chamfer.GetParams().GetSize() == (type == ChamferTypeVertex ? 0 : 2),
              ResultTypeBadInput);
}

void Implementation::ValidateChamferData(const Interface& interface,
                                         const Array<ChamferData>& chamfers, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The first record that fails ends the list and leaves its code in the result. An empty list
  // passes.
  for (const ChamferData& chamfer : chamfers) {
    ValidateChamfer(interface, chamfer, result);
    if (!frame.Passed()) return;
  }
}

void Implementation::ValidateChamferDataChains(const Interface& interface,
                                               const Array<Array<ChamferData>>& chains,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // Collects the faces of all chains, so that the engine is asked once for the whole call and not
  // once per chain.
  std::vector<Tag> faces;
  for (const Array<ChamferData>& chain : chains) {
    if (!frame.Check(!chain.IsEmpty(), ResultTypeBadInput)) return;
    for (const ChamferData& chamfer : chain) {
      // Each record has to pass on its own before the engine is asked to identify anything.
      ValidateChamfer(interface, chamfer, result);
      if (!frame.Passed()) return;
      faces.push_back(chamfer.GetChamferFace());
    }
  }
  // Starts from the interaction's defaults and changes only the two settings below, so the other
  // settings follow the interaction.
  EntityIdentifyChamfersOptions options = frame->GetDefaultEntityIdentifyChamfersOptions();
  options.identifyLabelledChamfers = true;
  options.keepChains = true;
  std::vector<std::vector<ChamferDataUnit>> identified;
  frame->EntityIdentifyChamfers(faces, ChamferIdentifyTypeWithin, options, nullptr, &identified,
                                &result);
  if (!frame.Passed()) return;
  // The map points into identified, which must therefore stay alive and unchanged until the last
  // lookup. If a face turns up in more than one unit, emplace keeps the first.
  std::map<Tag, const ChamferDataUnit*> byFace;
  for (const auto& chain : identified) {
    for (const ChamferDataUnit& unit : chain) byFace.emplace(unit.GetChamferEntity(), &unit);
  }
  for (const Array<ChamferData>& chain : chains) {
    for (const ChamferData& chamfer : chain) {
      // Records are matched by face alone, so how the engine divided the faces into chains plays
      // no part. A face that the engine did not identify as a chamfer fails like one whose sides
      // differ.
      const auto found = byFace.find(chamfer.GetChamferFace());
      if (!frame.Check(found != byFace.end() &&
                           ChamferDataUndersMatch(found->second->GetUnders(),
                                                  found->second->GetOrientations(),
                                                  chamfer.GetUnders(), chamfer.GetOrientations()),
                       ResultTypeBadInput)) {
        return;
      }
    }
  }
}

void Implementation::ValidateChamferDataGroups(const Interface& interface,
                                               const Array<Array<ChamferData>>& groups,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!groups.IsEmpty(), ResultTypeBadInput)) return;
  // The set spans all groups, so a face may occur only once in the whole call.
  std::set<Tag> faces;
  for (const Array<ChamferData>& group : groups) {
    if (!frame.Check(!group.IsEmpty(), ResultTypeBadInput)) return;
    for (const ChamferData& chamfer : group) {
      ValidateChamferDataTwoUnders(interface, chamfer, result);
      // The record's own failure is looked at first. If face 31 is in the first group and again in
      // the second, the second insert reports false and the call ends with
      // ResultTypeDuplicateEntity.
      if (!frame.Passed() ||
          !frame.Check(faces.insert(chamfer.GetChamferFace()).second, ResultTypeDuplicateEntity)) {
        return;
      }
    }
  }
}

void Implementation::ValidateChamferDataTwoUnders(const Interface& interface,
                                                  const ChamferData& chamfer, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto& unders = chamfer.GetUnders();
  const auto& orientations = chamfer.GetOrientations();
  const Tag face = chamfer.GetChamferFace();
  const bool profile = frame->IsProfileEntity(face);
  // The sizes are tested before the entries they protect are read. The two orientations must be
  // equal, and on a profile entity they must also be unknown. On any other face the value itself
  // is not restricted here.
  if (!frame.Check(unders.GetSize() == 2 && unders[0].GetSize() == 1 && unders[1].GetSize() == 1 &&
                       orientations.GetSize() == 2 && orientations[0] == orientations[1] &&
                       (!profile || orientations[0] == ZELMO::ChamferOrientationTypeUnknown) &&
                       chamfer.GetParams().GetSize() == 2,
                   ResultTypeBadInput)) {
    return;
  }
  FeatureFinder finder(*frame);
  FeatureFinder::ChamferChains chains;
  // Only this one face is handed to the finder, so exactly one chamfer is expected back.
  const int found =
      finder.IdentifyChamfers(&*frame, {face}, ChamferIdentifyTypeWithin, {}, chains, result);
  // The result is tested before the count, so the finder's own code survives. The count is tested
  // before front() is called on the chains.
  if (!frame.Passed() || !frame.Check(found == 1 && !chains.front().empty(), ResultTypeBadInput)) {
    return;
  }
  std::vector<Tag> flat;
  chains.front().front()->GetFlatUnders(flat);
  const auto given = [&](Tag under) { return under == unders[0][0] || under == unders[1][0]; };
  // The first two flat unders of the identified chamfer must be among the given ones, in either
  // order. For given faces 41 and 42, flat unders 42, 41 pass and 42, 43 fail. Entries after the
  // second are not looked at.
  frame.Check(flat.size() >= 2 && given(flat[0]) && given(flat[1]), ResultTypeBadInput);
}

void Implementation::ValidateChangeConnectorNeutralFactors(const Interface& interface,
                                                           const Array<int>& connectors,
                                                           const Array<double>& factors,
                                                           int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(reserved == 0 && !connectors.IsEmpty() &&
                                 connectors.GetSize() == factors.GetSize(),
                             ResultTypeBadInput)) {
    return;
  }
  for (Tag connector : connectors) {
    // The factor is read only to learn whether the connector has one, and its value is then
    // dropped. A tag that is no joint gives ResultTypeBadInput, and a joint without a factor gives
    // ResultTypeNoNeutralFactor.
    double factor = 0.0;
    if (!frame.Check(ToolkitIsJoint(frame.CallVersion(), connector), ResultTypeBadInput) ||
        !frame.Check(ConnectorProperties(&*frame, connector).GetConnectorNeutralFactor(factor),
                     ResultTypeNoNeutralFactor)) {
      return;
    }
  }
  // The new factors come after all connectors, so a bad connector is reported even when a factor
  // is out of range too.
  for (double factor : factors) {
    if (!frame.Check(IsInClosedUnitInterval(factor), ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateConnectorNeutralFactor(const Interface& interface, double factor,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (frame) frame.Check(IsInClosedUnitInterval(factor), ResultTypeBadInput);
}

void Implementation::ValidateChangeThickness(const Interface& interface, const Array<int>& bodies,
                                             const Array<double>& thicknesses, int reserved,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(reserved == 0 && !bodies.IsEmpty() && !thicknesses.IsEmpty(),
                             ResultTypeBadInput)) {
    return;
  }
  if (thicknesses.GetSize() == bodies.GetSize()) {
    for (double thickness : thicknesses) {
      if (!frame.Check(IsLinearEqual(thickness, thicknesses[0]), ResultTypeInconsistentValues)) {
        return;
      }
    }
    return;
  }
  if (!frame.Check(thicknesses.GetSize() == 1, ResultTypeInconsistentValues)) return;
  // The tags are confirmed as bodies here because the two checks below use them as bodies without
  // testing again.
  for (Tag body : bodies) {
    if (!frame.Check(frame.Utils().IsBody(body), ResultTypeBadInput)) return;
  }
  if (bodies.GetSize() >= 2 &&
      !frame.Check(AreInstancedAlike(*frame, bodies), ResultTypeBadInput)) {
    return;
  }
  // Each body is measured by its own first plate, so the plates must agree within a body but are
  // not compared between bodies. The first answer that is not ResultTypeOk ends the loop and is
  // passed on as it is.
  for (Tag body : bodies) {
    if (!frame.Take(CheckBodyPlates(*frame, frame.CallVersion(), body))) return;
  }
}

void Implementation::ValidateContourFlange(const Interface& interface,
                                           const Array<Array<int>>& columns,
                                           const Array<Array<int>>& thicknessFaces,
                                           const Array<int>& baseFaces, bool open,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int count = columns.GetSize();
  // Every column, the last too: the end checks below read its plates.
  std::vector<std::vector<Tag>> plates(count);
  // A bad tag does not leave the inner loop: the rest of its column is still read, and the loop
  // condition then stops before the next column.
  for (int c = 0; c < count && frame.Passed(); ++c) {
    for (Tag tag : columns[c]) {
      const auto* reference = frame.Find<ReferenceBase>(tag);
      // The plate is found through the face that the reference points to. A reference to something
      // that is no face, or to a face without a plate, counts as bad input just like an unknown
      // tag.
      const Tag plate = reference ? frame->FaceGetPlate(reference->GetEntityTag()) : kNullTag;
      if (!reference || !frame.Utils().IsFace(reference->GetEntityTag()) || plate == kNullTag) {
        result = ResultTypeBadInput;
      } else {
        plates[c].push_back(plate);
      }
    }
  }
  // Past this point each tag has given a plate, so plates has the same shape as columns.
  if (!frame.Passed()) return;
  // The end columns of an open flange are left to the end check below. With 4 columns the loop
  // covers 1 and 2 for an open flange and 0 to 3 for a closed one. An open flange with one or two
  // columns has no inner column, so the loop does not run.
  const int skip = open ? 1 : 0;
  for (int c = skip; c <= count - 1 - skip; ++c) {
    for (Tag plate : plates[c]) {
      if (!frame.Check(AreLayerFacesBaseFaces(*frame, plate), ResultTypeBadInput)) return;
    }
  }
  if (open && count > 0) {
    // Both ends are held to the row count of the first column. With a single column both calls
    // look at that same column.
    const int rows = columns[0].GetSize();
    if (!frame.Check(IsEndColumnValid(*frame, columns[0], rows) &&
                         IsEndColumnValid(*frame, columns[count - 1], rows),
                     ResultTypeBadInput)) {
      return;
    }
  }
  // The thickness faces and the base faces need only be tags of reference objects. What they point
  // to is not examined here.
  for (const Array<int>& group : thicknessFaces) {
    for (Tag tag : group) {
      if (!frame.Check(frame.FindObject(tag, ObjectTypeReference) != nullptr, ResultTypeBadInput)) {
        return;
      }
    }
  }
  for (Tag tag : baseFaces) {
    if (!frame.Check(frame.FindObject(tag, ObjectTypeReference) != nullptr, ResultTypeBadInput)) {
      return;
    }
  }
}

void Implementation::ValidateFaceIsChamfer(const Interface& interface, int face,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The query writes to a local, not to the result. Whatever code it gives, the caller sees
  // ResultTypeBadInput for a face that could not be confirmed as a chamfer.
  ResultType answer = ResultTypeOk;
  const bool chamfer = frame->FaceIsChamfer(face, &answer);
  frame.Check(chamfer && answer == ResultTypeOk, ResultTypeBadInput);
}

}  // namespace ZELMOUNIT017
