// A profile's bodies, plane and life. The sweep and its reversal are in profile_sweep.cpp.

#include "model/parts/profile.h"

#include <algorithm>
#include <array>

#include "corvane/topology.h"
#include "foundation/line_plane_geometry.h"
#include "io/object_io.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/part.h"
#include "session/interaction.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

ResultType CheckBodies(const Interaction& interaction, const std::vector<ZELMOBody>& bodies,
                       const Vec& position, const Dir& normal) {
  if (bodies.empty()) return ResultTypeFailure;
  const TemporaryGeometry plane(EntityClass::kPlane, position, normal);
  if (plane.GetTag() == kNullTag) return ResultTypeFailure;

  const SLBUtils& utils = interaction.GetSLBUtils();
  const int version = interaction.GetVersion();
  const auto liesInPlane = [&](const ZELMOBody& body) {
    if (body.IsWire()) return utils.BodyEdgesLieOnGeom(version, body, plane.GetTag());
    std::vector<Tag> vertices;
    return body.GetType() == SLB_BODY_type_minimum_c && body.GetVertices(version, &vertices) > 0 &&
           IsPointOnPlane(utils.VertexGetPoint(vertices.front()), position, normal);
  };
  return std::ranges::all_of(bodies, liesInPlane) ? ResultTypeOk : ResultTypeBadWireBody;
}

std::array<double, 9> NumbersOf(const ProfileFields& plane) {
  const Vec& p = plane.position;
  const Dir& n = plane.normal;
  const Dir& x = plane.xDirection;
  return {p.x, p.y, p.z, n.x, n.y, n.z, x.x, x.y, x.z};
}

}  // namespace

Profile* Profile::Create(Interaction* interaction, const std::vector<ZELMOBody>& wireBodies,
                         const Vec& position, const Dir& normal, const Dir& xDirection,
                         ResultType* result) {
  auto* profile = new Profile(interaction);
  profile->Wireframe::fields_.wireBodies = wireBodies;
  profile->fields_ = {position, normal, xDirection};
  profile->NotifyCreated();
  profile->NotifyAdded();
  if (result) *result = ResultTypeOk;
  return profile;
}

bool Profile::CheckWireBodiesInPlane(Interaction* interaction, const std::vector<ZELMOBody>& bodies,
                                     const Vec& position, const Dir& normal, ResultType* result) {
  const ResultType verdict = CheckBodies(*interaction, bodies, position, normal);
  if (result) *result = verdict;
  return verdict == ResultTypeOk;
}

bool Profile::UniteWireBodies() {
  std::vector<ZELMOBody> wires;
  std::ranges::copy_if(GetWireBodies(), std::back_inserter(wires), &ZELMOBody::IsWire);
  if (wires.size() < 2) return true;

  for (const ZELMOBody& other : wires | std::views::drop(1)) {
    if (!Model::BodyCombineIntoRegion(GetInteraction(), wires.front(), other)) return false;
  }
  Wireframe::Modify().wireBodies = {wires.front()};
  if (GetPart()) GetPart()->RefreshInstances();
  return true;
}

// ---- The plane

void Profile::GetPlaneDefinition(Vec& position, Dir& normal, Dir& xDirection) const {
  position = fields_.position;
  normal = fields_.normal;
  xDirection = fields_.xDirection;
}

Tag Profile::GetOrMakePlaneGeometry() {
  if (fields_.planeGeometry != kNullTag) return fields_.planeGeometry;
  const Tag plane = SLBUtils().PlaneCreate(fields_.position, fields_.normal);
  Modify().planeGeometry = plane;
  if (GetInteraction() && plane != kNullTag) GetInteraction()->AddUnreferenceableEntity(plane);
  return plane;
}

// ---- Life and snapshots

void Profile::Destroy() {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  DestroyObjectsOnBodies();
  if (GetPart()) GetPart()->RemoveProfile(this);
  for (const ZELMOBody& body : GetWireBodies()) DeleteMarkers(interaction, body);

  if (fields_.planeGeometry != kNullTag) {
    interaction->RemoveUnreferenceableEntity(fields_.planeGeometry);
    utils.EntityDelete(std::exchange(Modify().planeGeometry, kNullTag));
  }
  TaggedEntity::Destroy();
}

int Profile::Compare(TaggedEntity* entity, CompareMode mode) {
  const int order = TaggedEntity::Compare(entity, mode);
  auto* other = dynamic_cast<Profile*>(entity);
  if (order != 0 || !other) return order;
  if (const int planeOrder = ComparePlanes(*other, mode)) return planeOrder;
  return CompareWireBodies(*other, mode);
}

int Profile::ComparePlanes(const Profile& other, CompareMode mode) const {
  const ProfileFields& a = fields_;
  const ProfileFields& b = other.fields_;
  const bool samePlane = mode == CompareMode::kTypeAndId
                             ? a.position.IsCoincident(b.position) && a.normal.IsEqual(b.normal)
                             : ArePlanesCoincident(a.position, a.normal, b.position, b.normal);
  if (samePlane && a.xDirection.IsEqual(b.xDirection)) return 0;
  if (GetInteraction() == other.GetInteraction()) return GetId() - other.GetId();
  return NumbersOf(a) < NumbersOf(b) ? -1 : 1;
}

bool Profile::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "Profile");
  return element && SerializableObject::DoIO(io) &&
         io.DoIO(fields_.position, "PlanePosition", /*asElement=*/true) &&
         io.DoIO(fields_.normal, "PlaneNormal", /*asElement=*/true) &&
         io.DoIO(fields_.xDirection, "PlaneXDirection", /*asElement=*/true) && DoIOWireBodies(io);
}

Profile* Profile::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Profile(interaction), io) : nullptr;
}

// ---- Test support

bool Profile::TestAddWireBodiesToExistingProfile(Interaction* interaction,
                                                 const std::vector<ZELMOBody>& bodies,
                                                 bool& combined) {
  if (!interaction ||
      !CheckWireBodiesInPlane(interaction, bodies, fields_.position, fields_.normal)) {
    return false;
  }
  std::vector<ZELMOBody>& wires = Wireframe::Modify().wireBodies;
  combined = wires.size() == 1;
  if (!combined) {
    wires.insert(wires.end(), bodies.begin(), bodies.end());
    return true;
  }
  return std::ranges::all_of(bodies, [&](const ZELMOBody& body) {
    return CombineBodiesIntoRegion(GetVersion(), wires.front(), body.GetTag());
  });
}

void Profile::TestTransformProfile(const Xform& xform) {
  const TemporaryEntity transform(SLBUtils().TransfCreateFromXform(xform));
  for (const ZELMOBody& body : GetWireBodies()) body.Transform(transform.GetTag(), LinearTolerance);
  xform.TransformPoint(fields_.position);
  fields_.normal = xform.TransformDirection(fields_.normal);
  fields_.xDirection = xform.TransformDirection(fields_.xDirection);
}

}  // namespace ZELMOUNIT017
