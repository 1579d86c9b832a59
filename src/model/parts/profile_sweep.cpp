// Sweeping a profile's wire into a sheet, telling the profile's own edges in it, and turning it
// back.

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "corvane/attribute.h"
#include "corvane/topology.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

constexpr char kAttDefName[] = "HARLUND/ZELMO_PROFILE_ENTITY";
constexpr int kMarkerField = 0;

std::vector<Tag> EdgesOf(int version, const ZELMOBody& body) {
  std::vector<Tag> edges;
  body.GetEdges(version, &edges);
  return edges;
}

// The groups, the attributes and the listed geometry of a body's part, in that order.
std::vector<Tag> AttachmentsOf(int version, const ZELMOBody& body) {
  std::array<std::vector<Tag>, 3> kinds;
  body.GetGroups(kinds[0]);
  body.GetAttribsOfAllDefs(version, /*ownOnly=*/false, kinds[1]);
  body.GetGeoms(version, kinds[2]);
  std::vector<Tag> all;
  for (const std::vector<Tag>& kind : kinds) all.insert(all.end(), kind.begin(), kind.end());
  return all;
}

// The sweep copies whatever hangs on an edge to the far side of the sheet, where it means nothing.
void DeleteNewAttachments(const Interaction& interaction, const ZELMOBody& body,
                          const std::vector<Tag>& before) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  const std::set<Tag> known(before.begin(), before.end());
  for (const Tag attachment : AttachmentsOf(interaction.GetVersion(), body)) {
    if (!known.contains(attachment) && utils.IsEntity(attachment)) utils.EntityDelete(attachment);
  }
}

void MarkEdges(Interaction& interaction, const ZELMOBody& body,
               const std::vector<TagPair>& laterals) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  const Tag definition = interaction.GetProfileEntityAttDefTag();
  const std::map<Tag, Tag> swept(laterals.begin(), laterals.end());
  for (const Tag edge : EdgesOf(interaction.GetVersion(), body)) {
    Tag attribute = utils.EntityGetFirstAttrib(edge, definition);
    if (attribute == kNullTag) utils.AttribCreateEmpty(edge, definition, attribute);
    utils.AttribSetInts(attribute, kMarkerField,
                        {swept.contains(edge) ? Profile::kProfileEdge : Profile::kMadeBySweep});
  }
}

// The marker decides; `getPlane` is asked only for an edge that has none.
template <typename GetPlane>
bool IsProfileEdge(Interaction* interaction, Tag edge, GetPlane getPlane) {
  const int marker = Profile::GetProfileEntityMarker(interaction, edge);
  if (marker == Profile::kProfileEdge || marker == Profile::kMadeBySweep) {
    return marker == Profile::kProfileEdge;
  }
  return interaction->GetSLBUtils().EdgeLiesOnGeom(edge, getPlane());
}

// Replaces the list by those of its edges that are, or are not, the profile's own.
void KeepEdges(const Profile& profile, bool profileEdges, std::vector<Tag>& edges) {
  const TemporaryGeometry plane(EntityClass::kPlane, profile.GetPlanePosition(),
                                profile.GetPlaneNormal());
  std::erase_if(edges, [&](Tag edge) {
    return IsProfileEdge(profile.GetInteraction(), edge, [&] { return plane.GetTag(); }) !=
           profileEdges;
  });
}

// In a sheet the edges carry the labels and the offset groups; in a wire the curves do.
void MoveLabelsToCurves(const SLBUtils& utils, const std::vector<Tag>& edges) {
  std::vector<OffsetCurveGroupMembers> offsets;
  for (const Tag edge : edges) {
    OffsetCurveGroupMembers members;
    utils.GetOffsetCurveGroupMembers(edge, members);
    if (members.base != kNullTag && members.offset != kNullTag) offsets.push_back(members);
  }

  std::map<Tag, Tag> curves;
  for (const Tag edge : edges) {
    curves[edge] = utils.EdgeGetCurve(edge);
    utils.CopyLabelledData(edge, curves[edge], /*removeOriginal=*/true);
  }
  for (const OffsetCurveGroupMembers& members : offsets) {
    utils.MakeOffsetCurveGroup(curves[members.base], curves[members.offset]);
    utils.DissolveOffsetCurveGroups(members.offset);
  }
}

}  // namespace

const char* Profile::GetAttDefName() { return kAttDefName; }

void Profile::FillAttDefForm(SLB_ATTDEF_sf_s& form) {
  form = {.name = kAttDefName,
          .attrib_class = SLB_ATTRIB_class_link_c,
          .owner_classes = {SLB_CLASS_edge, SLB_CLASS_vertex},
          .fields = {{SLB_field_integer_c, "ZELMOProfileEntityMarker"}}};
}

int Profile::GetProfileEntityMarker(Interaction* interaction, Tag entity) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag attribute =
      utils.EntityGetFirstAttrib(entity, interaction->GetProfileEntityAttDefTag());
  int marker = kNoMarker;
  const bool marked =
      attribute != kNullTag && utils.AttribGetNthInt(attribute, kMarkerField, 0, marker);
  return marked ? marker : kNoMarker;
}

void Profile::DeleteMarkers(Interaction* interaction, const ZELMOBody& body) {
  std::vector<Tag> markers;
  if (body.GetPartAttribs(interaction->GetProfileEntityAttDefTag(), markers) > 0) {
    interaction->GetSLBUtils().EntitiesDelete(markers);
  }
}

bool Profile::SweepToSheetBody(Interaction* interaction, const ZELMOBody& body,
                               const Dir& direction, double distance,
                               std::vector<TagPair>& laterals) {
  const std::vector<Tag> attachments = AttachmentsOf(interaction->GetVersion(), body);
  if (!body.Sweep(direction, distance, laterals)) return false;
  DeleteNewAttachments(*interaction, body, attachments);
  MarkEdges(*interaction, body, laterals);
  return true;
}

bool Profile::RevertToWireBody(Interaction* interaction, const ZELMOBody& body) {
  const Profile* profile = body.IsSheet() ? interaction->GetProfile(body) : nullptr;
  if (!profile) return false;

  const SLBUtils& utils = interaction->GetSLBUtils();
  const int version = interaction->GetVersion();
  std::vector<Tag> faces;
  if (body.GetFaces(version, &faces) == 0) return true;
  if (!utils.FaceDeleteFromSheet(faces, /*allowDisjoint=*/true)) return false;

  std::vector<Tag> surplus = EdgesOf(version, body);
  KeepEdges(*profile, /*profileEdges=*/false, surplus);
  if (!surplus.empty() && utils.EdgeDeleteWireframe(surplus) != SLB_ERROR_none_c) return false;

  body.SetType(SLB_BODY_type_wire_c);
  DeleteMarkers(interaction, body);
  MoveLabelsToCurves(utils, EdgesOf(version, body));
  return true;
}

bool Profile::IsWireBodyEdge(Tag edge) {
  std::vector<Tag> fins;
  GetInteraction()->GetSLBUtils().EdgeGetFins(edge, fins);
  if (fins.size() != 1) return fins.empty();
  return IsProfileEdge(GetInteraction(), edge, [this] { return GetOrMakePlaneGeometry(); });
}

Tag Profile::FindWireBodyEdgeForSweptFace(Tag face) const {
  std::vector<Tag> edges;
  GetInteraction()->GetSLBUtils().FaceGetLaminarEdges(face, edges);
  KeepEdges(*this, /*profileEdges=*/true, edges);
  return edges.empty() ? kNullTag : edges.front();
}

// ---- Test support

bool Profile::TestSweepToSheetBodies(double distance, std::vector<TagPair>& laterals) {
  return std::ranges::all_of(GetWireBodies(), [&](const ZELMOBody& body) {
    return body.IsWire() &&
           SweepToSheetBody(GetInteraction(), body, fields_.normal, distance, laterals);
  });
}

bool Profile::TestRevertToWireBodies() {
  return std::ranges::all_of(GetWireBodies(), [this](const ZELMOBody& body) {
    return RevertToWireBody(GetInteraction(), body);
  });
}

void Profile::TestGetWireBodyEdges(const ZELMOBody& body, std::vector<Tag>& edges) {
  edges = EdgesOf(GetVersion(), body);
  if (!body.IsWire()) std::erase_if(edges, [this](Tag edge) { return !IsWireBodyEdge(edge); });
}

void Profile::TestGetWireBodyVertices(const ZELMOBody& body, std::vector<Tag>& vertices) {
  vertices.clear();
  body.GetVertices(GetVersion(), &vertices);
  if (body.IsWire()) return;
  std::erase_if(vertices, [this](Tag vertex) {
    std::vector<Tag> edges;
    SLBUtils().VertexGetLaminarEdges(vertex, &edges);
    return std::ranges::none_of(edges, [this](Tag edge) { return IsWireBodyEdge(edge); });
  });
}

}  // namespace ZELMOUNIT017
