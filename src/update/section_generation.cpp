// Cutting an instance anew: after the model has changed, or when it moves to alternate bodies.

#include <algorithm>

#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "update/alternates.h"
#include "update/model.h"
#include "update/section.h"
#include "update/section_succession.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Bodies = Section::Bodies;
using Tags = Section::Tags;

// A copy of the plane, in the coordinates of the instance's part.
Tag MakeTool(const SLBUtils& utils, Tag planeEntity, const Xform& placement) {
  const Tag plane = utils.GetGeometry(planeEntity);
  const Xform toPart = placement.Inverse();
  if (toPart.IsIdentity()) return utils.EntityCopy(plane);
  Tag tool = kNullTag;
  utils.GeomTransformByMatrix(plane, toPart, tool);
  return tool;
}

// Both give a wire body in the partition of what is cut; the null body for a miss or a failure.
ZELMOBody MakeSectionOfBodies(Interaction* interaction, const Bodies& bodies, Tag tool,
                              SLB_TOPOL_track_r_s& tracking) {
  const CurrentPartitionGuard partition(bodies.front().GetPartition());
  Bodies made;
  const SLB_error error = Model::BodyMakeSection(interaction, bodies, {tool}, made, tracking);
  return error || made.empty() ? ZELMOBody() : made.front();
}

ZELMOBody MakeSectionOfFaces(Interaction* interaction, Tags faces, Tag tool,
                             SLB_TOPOL_track_r_s& tracking) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::erase_if(faces, [&](Tag face) { return !utils.IsEntity(face); });
  if (faces.empty()) return {};

  const CurrentPartitionGuard partition(utils.EntityGetPartition(faces.front()));
  Bodies made;
  const SLB_error error =
      Model::BodyMakeSectionOnFaceset(interaction, faces, {tool}, made, tracking);
  return error || made.empty() ? ZELMOBody() : made.front();
}

// The kernel makes a general body of a cut whose edges branch; a section body is a wire, or a
// lone vertex once the plane has missed.
void SettleSectionBodyType(const ZELMOBody& body, int version) {
  if (!body.IsGeneral()) return;
  if (body.GetEdges(version, nullptr) > 0) {
    body.SetType(SLB_BODY_type_wire_c);
  } else if (body.GetVertices(version, nullptr) > 0) {
    body.SetType(SLB_BODY_type_minimum_c);
  }
}

// The wire body of an instance that has been cut before, as it changes from one cut to the next.
class SectionBody {
 public:
  explicit SectionBody(const Instance& section)
      : version_(section.GetVersion()), body_(section.GetZELMOPart().GetParentBodies().front()) {
    body_.GetEdges(version_, &oldEdges_);
  }

  // The null body stands for a cut that missed.
  bool Join(const ZELMOBody& cut) {
    if (cut.IsNull()) return true;
    acorn_ = GetAcornVertexOfSectionBody();
    return CombineBodiesIntoRegion(version_, body_, cut.GetTag());
  }

  void DeleteOldGeometry() const {
    const SLBUtils utils;
    if (!oldEdges_.empty() && utils.EdgeDeleteWireframe(oldEdges_) != SLB_ERROR_none_c) return;
    if (acorn_ != kNullTag && !utils.VertexDeleteAcorn(acorn_)) return;
    SettleSectionBodyType(body_, version_);
  }

 private:
  // A body cannot be empty, so after a miss it keeps one vertex.
  Tag GetAcornVertexOfSectionBody() const {
    Tags vertices;
    if (oldEdges_.empty() && body_.GetType() == SLB_BODY_type_minimum_c) {
      body_.GetVertices(version_, &vertices);
    }
    return vertices.empty() ? kNullTag : vertices.front();
  }

  int version_;
  ZELMOBody body_;
  Tags oldEdges_;
  Tag acorn_ = kNullTag;
};

}  // namespace

// ---- Generating

bool Section::GenerateSectionGeometry(Instance* cut) {
  const auto hasAlternate = [](const ZELMOBody& body) { return AlternateOf(body).IsNotNull(); };
  if (std::ranges::any_of(cut->GetZELMOPart().GetParentBodies(), hasAlternate)) return true;

  Regenerate(cut, [this](Instance* section, const SectionPairs& before, const SectionPairs& after) {
    SectionSuccession(*GetInteraction(), before, after).FixUpSectionReferences(section);
  });
  return true;
}

void Section::Regenerate(Instance* cut, const ReferenceMover& moveReferences) {
  Tags faces;
  Bodies bodies;
  if (!fields_.plane || !GetEntitiesToSection(cut, faces, bodies)) return;
  Interaction* interaction = GetInteraction();
  const TemporaryEntity tool(
      MakeTool(interaction->GetSLBUtils(), fields_.plane->GetEntityTag(), cut->GetXform()));
  if (tool.GetTag() == kNullTag) return;

  kernel_calls::TrackResult tracking;
  const ZELMOBody made = faces.empty()
                             ? MakeSectionOfBodies(interaction, bodies, tool.GetTag(), tracking)
                             : MakeSectionOfFaces(interaction, faces, tool.GetTag(), tracking);
  if (made.IsNull()) SLBUtils::TopolTrackResultFree(&tracking);

  const SectionMapping old = IsInstanceCut(cut) ? *FindMapping(cut) : SectionMapping();
  Modify().mappings.erase(cut);
  const SectionPairs pairs = RecordSectionEntities(tracking, tool.GetTag());
  if (!old.sectionInstance) {
    if (made.IsNull()) return;
    Instance* section = Instance::Create(interaction, made, cut->GetXform());
    fields_.mappings[cut] = {section, pairs};
    SettleSectionBodyType(made, section->GetVersion());
    return;
  }

  SectionSuccession(*interaction, old.pairs, pairs).TransferSectionEntityAttributes();
  SectionBody body(*old.sectionInstance);
  if (!body.Join(made)) return;
  fields_.mappings[cut] = {old.sectionInstance, pairs};
  moveReferences(old.sectionInstance, old.pairs, pairs);
  body.DeleteOldGeometry();
}

bool Section::GetEntitiesToSection(Instance* cut, Tags& faces, Bodies& bodies) const {
  const Interaction& interaction = *GetInteraction();
  const SLBUtils& utils = interaction.GetSLBUtils();
  const Bodies& ofPart = cut->GetZELMOPart().GetParentBodies();

  std::set<ZELMOBody> touched;
  if (GetFaceSetFromInstanceToFacesTagMap(cut, faces) > 0) {
    for (const Tag face : faces) {
      if (utils.IsEntity(face)) touched.insert(interaction.EntityGetParentBody(face));
    }
  } else {
    bodies = fields_.bodiesToCut.contains(cut) ? fields_.bodiesToCut.at(cut) : ofPart;
    if (bodies.empty()) return false;
    touched.insert(bodies.begin(), bodies.end());
  }
  return std::ranges::all_of(touched, [&](const ZELMOBody& body) {
    return std::ranges::count(ofPart, body) > 0 &&
           body.GetPartition() == touched.begin()->GetPartition();
  });
}

// Where the plane runs along an edge, both its faces are sources, and the product stands twice.
SectionPairs Section::RecordSectionEntities(const SLB_TOPOL_track_r_s& tracking, Tag tool) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  SectionPairs pairs;
  for (const SLB_TOPOL_track_record_r_s& record : kernel_calls::Records(tracking)) {
    for (const Tag source : kernel_calls::Sources(record)) {
      if (utils.IsEdge(source)) {
        utils.EdgeGetFaces(source, pairs.sources);
      } else if (source != tool && utils.IsEntity(source)) {
        pairs.sources.push_back(source);
      }
    }
    for (const Tag product : kernel_calls::Products(record)) {
      Tags faces;
      if (utils.IsEdge(product)) utils.EdgeGetFaces(product, faces);
      pairs.sections.insert(pairs.sections.end(), faces.size() == 2 ? 2 : 1, product);
    }
  }
  fields_.sourceEntities = {pairs.sources.begin(), pairs.sources.end()};
  fields_.sectionEntities = {pairs.sections.begin(), pairs.sections.end()};
  IndexPairs(pairs);
  return pairs;
}

// ---- Alternates

void Section::SwapToAlternate() {
  if (!ZELMO::StaticData::GetGetAlternateBodyCallback()) return;
  TaggedSet<Instance> instances;
  GetCutInstances(instances);
  for (Instance* cut : instances) {
    const std::map<ZELMOBody, ZELMOBody> alternates = FindAlternateBodies(cut);
    if (!alternates.empty()) SwapCutToAlternates(cut, alternates);
  }
}

// The part may have been swapped already, for another of its instances or by another section. The
// sources still tell which bodies were cut.
std::map<ZELMOBody, ZELMOBody> Section::FindAlternateBodies(Instance* cut) const {
  const Bodies& ofPart = cut->GetZELMOPart().GetParentBodies();
  std::set<ZELMOBody> bodies(ofPart.begin(), ofPart.end());
  for (const Tag source : FindMapping(cut)->pairs.sources) {
    bodies.insert(GetInteraction()->EntityGetParentBody(source));
  }
  bodies.erase(ZELMOBody());

  std::map<ZELMOBody, ZELMOBody> alternates;
  for (const ZELMOBody& body : bodies) {
    if (const ZELMOBody alternate = AlternateOf(body); alternate.IsNotNull()) {
      alternates[body] = alternate;
    }
  }
  return alternates;
}

void Section::SwapCutToAlternates(Instance* cut, const std::map<ZELMOBody, ZELMOBody>& alternates) {
  if (Part* part = cut->GetZELMOPart().GetPart()) {
    part->SwapToAlternate(alternates);
  } else {
    cut->ReplaceBody(alternates.begin()->second);
  }
  if (fields_.facesToCut.contains(cut)) SwapFacesToAlternates(Modify().facesToCut.at(cut));
  if (fields_.bodiesToCut.contains(cut)) SwapBodiesToAlternates(Modify().bodiesToCut.at(cut));

  Interaction& interaction = *GetInteraction();
  Regenerate(cut, [&](Instance* section, SectionPairs before, const SectionPairs& after) {
    for (Tag& source : before.sources) {
      if (!alternates.contains(interaction.EntityGetParentBody(source))) continue;
      const Tags faces = AlternatesOfFace(source);
      source = faces.empty() ? kNullTag : faces.front();
    }
    SectionSuccession(interaction, before, after).FixUpSectionReferences(section);
  });
}

}  // namespace ZELMOUNIT017
