// Records for the faces that must change with a face that a modelling operation changes: the other
// faces of its coincident group, the faces offset from it, the blends remade over it and the
// chamfers that stand on it. Each builder gives a face at most one record of its kind.

#include <algorithm>

#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/solution_change_data.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The faces that the toolkit must keep on one surface with the face, the face among them.
std::vector<Tag> CoincidentGroup(const ConfigureConnectionArray& connections, Tag face) {
  // A face outside any coincident control forms a group of one, so callers need no special case.
  CoincidentControlData data;
  if (connections.ContainsCoincidentControlFace(face, data)) return data.GetCoincidentFaces();
  return {face};
}

}  // namespace

// Gives each member of the face's coincident group a record of the kind filed in `set`, unless it
// has one. `make` answers the record, or null for a member that takes none.
template <typename MakeRecord>
void FaceChanger::AddToCoincidentGroup(Tag face, FaceChangeSet set, MakeRecord make) {
  if (packet_.FaceSet(set).contains(face)) return;
  for (const Tag member : CoincidentGroup(*connections_, face)) {
    // Must come before the member is filed: AddDependentOffsetOperations returns at once for a
    // face in the kOffsetBuilder set, which may be `set` itself. The offsets of `face` are left to
    // the caller.
    if (member != face) AddDependentOffsetOperations(member);
    packet_.FaceSet(FaceChangeSet::kAnyChange).insert(member);
    // Filed before `make` is asked, so a member for which it answers null also counts as settled
    // and is not asked again.
    if (!packet_.FaceSet(set).insert(member).second) continue;
    if (GYXFaceChangeOperationData* record = make(member)) AddOperation(member, record);
  }
}

void FaceChanger::AddBlendOperations(Tag face, double radius, double newRadius,
                                     const BlendDataUnit* blend) {
  AddToCoincidentGroup(face, FaceChangeSet::kBlend, [&](Tag member) -> GYXFaceChangeOperationData* {
    // Checked for each member, so a coincident face outside the propagation gets no blend record
    // though its neighbours in the group do.
    if (!connections_->IsPropagationTarget(member)) return nullptr;
    Tag edge = member;
    // ProfileUpdate() is tested first, so update_ is used only in a profile update. The mapping
    // works on a local copy, which leaves `member` as it is.
    const bool swept = ProfileUpdate() && update_->MapToProfileEdgeIfEntityIsSweptFace(edge);
    GYXFaceChangeOperationData* record = CreateRecord();
    GYXFaceChangeOperationData::GenerateBlendDataOperation(*record, blend, radius, newRadius, swept,
                                                           false);
    return record;
  });
}

// Unlike AddDependentChamferOperations, this makes a record for every member not yet filed,
// whether or not it is a propagation target.
void FaceChanger::AddChamferEditOperations(const ChamferDataUnit& chamfer) {
  AddToCoincidentGroup(chamfer.GetChamferEntity(), FaceChangeSet::kChamfer, [&](Tag) {
    GYXFaceChangeOperationData* record =
        GYXFaceChangeOperationData::CreateChamferEditOperation(*this, true, &chamfer);
    if (settings_.recordChanges) record->GetEntityChange().SetChamferEdited();
    return record;
  });
}

void FaceChanger::AddDependentChamferOperations(Tag face, const ChamferDataUnit* chamfer) {
  AddToCoincidentGroup(
      face, FaceChangeSet::kChamfer, [&](Tag member) -> GYXFaceChangeOperationData* {
        if (!connections_->IsPropagationTarget(member)) return nullptr;
        return GYXFaceChangeOperationData::CreateDependentChamferOperation(*this, false, chamfer);
      });
}

// Files the faces in kOffsetBuilder, after which AddDependentOffsetOperations ignores them. A
// caller that wants the faces offset from `face` to follow must therefore call that method first,
// as SetupOffsetSheet does.
void FaceChanger::AddOffsetOperations(Tag face, double distance, GYX_offset_type alignment,
                                      const GYX_FACE_change_offset_o_s* options) {
  AddToCoincidentGroup(face, FaceChangeSet::kOffsetBuilder, [&](Tag member) {
    GYXFaceChangeOperationData* record = CreateRecord();
    SetOffsetOperation(*record, member, options, alignment, distance);
    return record;
  });
}

// All members of the group get the same surface and sense, which keeps them coincident; null
// options give a default block.
void FaceChanger::AddReplaceSurfaceOperations(Tag face, Tag surface, bool sense,
                                              const GYX_FACE_change_replace_o_s* options) {
  AddToCoincidentGroup(face, FaceChangeSet::kReplace, [&](Tag) {
    GYXFaceChangeOperationData* record = CreateRecord();
    record->SetFaceChangeType(GYXFaceChangeTypeReplace);
    record->GetChange().kind =
        GYX_FACE_change_replace_s{.data = {.surface = surface, .sense = sense},
                                  .options = options ? *options : GYX_FACE_change_replace_o_s{}};
    return record;
  });
}

void FaceChanger::AddTaperFaceOperations(Tag face, const Vec& direction, double angle,
                                         const Tags& edges,
                                         const GYX_FACE_change_taper_o_s& options) {
  AddToCoincidentGroup(face, FaceChangeSet::kTaper, [&](Tag) {
    GYXFaceChangeOperationData* record = CreateRecord();
    SetTaperOperation(*record, direction, angle, edges, options);
    return record;
  });
}

// Gives the partner's whole coincident group offset records against the reference face. No FaceSet
// is consulted here; when AddDependentOffsetOperations is the caller, packet_.offsets stops the
// same offset from being handled twice. The result says that the group has members, not that a
// record was added.
bool FaceChanger::AddDependentOffsetRecords(Tag face, Tag referenceFace, double value,
                                            GYX_offset_type alignment) {
  const std::vector<Tag> group = CoincidentGroup(*connections_, face);
  if (!connections_->IsPropagationTarget(referenceFace)) return !group.empty();
  for (const Tag member : group) {
    if (!connections_->IsPropagationTarget(member)) continue;
    GYXFaceChangeOperationData* record = CreateRecord();
    GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
        *record, value, alignment, referenceFace, GYXFaceChangeTypeOffset);
    AddOperation(member, record);
  }
  return !group.empty();
}

void FaceChanger::SetTaperOperation(GYXFaceChangeOperationData& record, const Vec& direction,
                                    double angle, const Tags& edges,
                                    const GYX_FACE_change_taper_o_s& options) const {
  record.SetFaceChangeType(GYXFaceChangeTypeTaper);
  record.GetChange().kind =
      GYX_FACE_change_taper_s{.data = {.direction = {direction.x, direction.y, direction.z},
                                       .angle = angle,
                                       .references = edges},
                              .options = options};
}

// Spreads a change of the face through its offsets: each offset not yet handled gives records to
// the faces on its opposite side, then the walk goes on from the related faces.
void FaceChanger::AddDependentOffsetOperations(Tag face) {
  if (packet_.FaceSet(FaceChangeSet::kOffsetBuilder).contains(face)) return;
  std::vector<const OffsetData*> offsets;
  connections_->GetOffsetDataConst(face, offsets);
  bool made = false;
  for (const OffsetData* offset : offsets) {
    // An offset is handled once per packet. This also ends the recursion below, since a face whose
    // offsets are all known makes nothing.
    if (!packet_.offsets.insert(*offset).second) continue;
    const std::vector<Tag>& side1 = offset->GetSide1Faces();
    const std::vector<Tag>& side2 = offset->GetSide2Faces();
    // A face that is not found on side 1 is treated as lying on side 2.
    const bool onFirst = std::ranges::find(side1, face) != side1.end();
    const std::vector<Tag>& own = onFirst ? side1 : side2;
    const std::vector<Tag>& other = onFirst ? side2 : side1;
    double thickness = offset->GetThickness();
    // The thickness is measured from side 1. For an aligned offset of 3, a face on side 2 sees its
    // partners at -3, while one on side 1 sees them at 3; for other alignments the value stays 3
    // from both sides.
    if (!onFirst && offset->GetAlignment() == GYX_offset_aligned_c) thickness = -thickness;
    // The reference is the first propagation target on the face's own side, which need not be
    // `face`. Without one the offset is passed over, but it stays marked as handled.
    const auto reference = std::ranges::find_if(
        own, [&](Tag candidate) { return connections_->IsPropagationTarget(candidate); });
    if (reference == own.end()) continue;
    for (const Tag partner : other) {
      if (!connections_->IsPropagationTarget(partner)) continue;
      // The call stands left of the ||, so it runs for each partner even once `made` is true.
      made =
          AddDependentOffsetRecords(partner, *reference, thickness, offset->GetAlignment()) || made;
    }
  }
  // Only a face that led to something is followed further.
  if (!made) return;
  std::vector<Tag> related;
  connections_->GetOffsetsFaces(face, related);
  for (const Tag other : related) {
    if (other != face) AddDependentOffsetOperations(other);
  }
}

// Remakes every blend face of the chain that holds `face`, not just that one. True means the face
// is filed in the blend set, before or by this call; a filed face that is not a propagation target
// has no record.
bool FaceChanger::AddReblendOperations(Tag face, const GeometryChangeForUpdate& change) {
  if (packet_.FaceSet(FaceChangeSet::kBlend).contains(face)) return true;
  ReblendChain chain;
  if (connections_->ContainsTagAsBlend(face, chain)) {
    // On a torus the rolling radius of the blend is the minor radius, so that is the one read.
    const bool toroidal =
        interaction_->GetSLBUtils().GetGeometryClassOfTopol(face) == EntityClass::kTorus;
    double value = toroidal ? change.GetRadiusMinor() : change.GetRadius();
    // A radius within tolerance of zero is passed on as exactly 0.0.
    if (IsLinearZero(value)) value = 0.0;
    const int count = chain.GetBlendFaces(nullptr);
    for (int i = 0; i < count; ++i) {
      const Tag blend = chain.GetFace(i);
      AddDependentOffsetOperations(blend);
      AddBlendOperations(blend, chain.GetRadius(), value, nullptr);
    }
  }
  return packet_.FaceSet(FaceChangeSet::kBlend).contains(face);
}

void FaceChanger::AddDependentBlendsAndChamfers() {
  // A work list apart from packet_.faces, which grows as records are added. Chamfers and blends
  // found on the way are appended, so that what stands on them is found too.
  Tags work = packet_.faces;
  const auto appendOnce = [&](Tag face) {
    // Keeps each face in the list once; without this, blends and chamfers that depend on each
    // other would keep the loop going for ever.
    if (std::ranges::find(work, face) == work.end()) work.push_back(face);
  };
  // The size is read anew on each pass because the body appends to the list.
  for (size_t i = 0; i < work.size(); ++i) {
    // Copied by value, since an append may move the list's storage.
    const Tag face = work[i];
    std::vector<ConfigureConnection*> chamfers;
    connections_->GetDependentObjectsOfType(face, ConfigureConnectionTypeDependentChamfer,
                                            &chamfers);
    for (const ConfigureConnection* connection : chamfers) {
      std::vector<Tag> entities;
      connection->GetConnectionEntities(entities);
      if (entities.empty()) continue;
      const Tag chamfer = entities.front();
      AddDependentOffsetOperations(chamfer);
      AddDependentChamferOperations(chamfer, nullptr);
      appendOnce(chamfer);
    }
    std::vector<ReblendChain*> chains;
    connections_->ContainsTagAsBlendUnder(face, chains);
    for (const ReblendChain* chain : chains) {
      std::vector<Tag> blends;
      chain->GetBlendFaces(&blends);
      for (const Tag blend : blends) {
        AddDependentOffsetOperations(blend);
        // Looks at the packet as it now stands, not at the work list: a blend that already has a
        // change there is given no blend record.
        if (std::ranges::find(packet_.faces, blend) == packet_.faces.end()) {
          AddBlendOperations(blend, chain->GetRadius(), 0.0, nullptr);
        }
        appendOnce(blend);
      }
    }
  }
}

}  // namespace ZELMOUNIT017
