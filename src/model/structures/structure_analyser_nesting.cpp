// Applications often describe a symmetric model flatly: an outer mirror lists every reference of a
// side, although some of them make up a smaller mirror. Nesting gives the other side its copy of
// that mirror, and lets the outer one hold the two.

#include <optional>

#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/structures/structure_analyser.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Members = StructureObject::Members;
using Places = std::vector<std::size_t>;

// Nothing when one of the objects is missing, or is not in the list.
template <typename T>
std::optional<Places> FindPlaces(const std::vector<T*>& objects, const Members& list) {
  std::unordered_map<const Object*, std::size_t> firstPlaceOf;
  for (std::size_t place = 0; place < list.size(); ++place)
    firstPlaceOf.emplace(list[place], place);
  Places places;
  for (const Object* object : objects) {
    const auto entry = firstPlaceOf.find(object);
    if (!object || entry == firstPlaceOf.end()) return std::nullopt;
    places.push_back(entry->second);
  }
  return places;
}

// What stands in `target` where the sides of the child stand in `source`.
bool FindCounterpartSides(const Mirror& child, const Members& source, const Members& target,
                          StructureObject::Occurrences& sides) {
  for (const Members& side : child.GetOccurrences()) {
    const std::optional<Places> places = FindPlaces(side, source);
    if (!places) return false;
    Members& counterparts = sides.emplace_back();
    for (const std::size_t place : *places) counterparts.push_back(target[place]);
  }
  return true;
}

// Their leaves are in the lists already.
void AppendNestedMirrorsToRecord(StructureRecord& record, const std::vector<Mirror*>& bySide) {
  for (int side = 0; side < std::ssize(bySide); ++side) {
    Reference* plane = bySide[side]->GetMirrorPlaneReference();
    record.referenceLists[side].push_back(plane);
    for (Object* member : Members{bySide[side], plane}) {
      record.memberLists[side].push_back(member);
      record.AddMember(member, side);
    }
  }
}

bool ReplaceLeavesByChildren(Mirror& parent, std::size_t side, const std::vector<Mirror*>& bySide) {
  std::vector<Reference*> leaves;
  bySide[side]->GetAllLeafReferences(leaves, /*includeMirrorPlanes=*/false);
  SortAndRemoveDuplicates(leaves);  // One that is its own image is listed twice.
  std::optional<Places> places = FindPlaces(leaves, parent.GetOccurrences()[side]);
  return places && parent.GroupMembersIntoChildren(*places, {bySide.begin(), bySide.end()});
}

}  // namespace

bool StructureAnalyser::NestMirrorIntoParent(StructureObject* parentObject,
                                             StructureObject* childObject, bool restructure,
                                             std::vector<StructureObject*>& created) {
  Mirror* parent = AsMirror(parentObject);
  Mirror* child = AsMirror(childObject);
  if (!parent || !child || !GetStructureRecord(parent) || !GetStructureRecord(child)) return false;
  StructureRecord& record = recordMap_.at(parent);

  // The copy of the child will hold copies of the mirrors inside it, so those come first.
  for (Object* member : GetStructureRecord(child)->members) {
    if (!AsMirror(member) || record.Holds(member)) continue;
    if (!NestMirrorIntoParent(parent, AsMirror(member), /*restructure=*/false, created)) break;
  }

  const auto holder = record.firstOccurrenceOf.find(child->GetFirstLeafReference());
  if (holder == record.firstOccurrenceOf.end() || holder->second < 0) return false;
  const std::size_t side = holder->second;
  StructureObject::Occurrences sides;
  if (!FindCounterpartSides(*child, record.memberLists[side], record.memberLists[1 - side],
                            sides)) {
    return false;
  }
  Mirror* copy = CreateReflectedMirror(*parent, *child, sides);
  if (!copy) return false;

  std::vector<Mirror*> bySide(2, copy);
  bySide[side] = child;
  AppendNestedMirrorsToRecord(record, bySide);
  members_.insert(members_.end(), {copy, copy->GetMirrorPlaneReference()});
  references_.push_back(copy->GetMirrorPlaneReference());
  AddStructureRecords({copy});
  created.push_back(copy);
  return !restructure || ReplaceLeavesByChildren(*parent, side, bySide);
}

Mirror* StructureAnalyser::CreateReflectedMirror(const Mirror& parent, const Mirror& child,
                                                 const StructureObject::Occurrences& sides) const {
  const Reference* outer = parent.GetMirrorPlaneReference();
  const Reference* inner = child.GetMirrorPlaneReference();
  if (!outer || !inner) return nullptr;

  // Either plane may be given by a face.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Vec origin;
  Dir normal;
  Tag innerPlane = kNullTag;
  utils.GetGeometryData(inner->GetEntityTag(), {.geometry = &innerPlane});
  Xform reflection;
  Tag image = kNullTag;
  if (utils.GetGeometryData(outer->GetEntityTag(), {.position = &origin, .direction = &normal}) !=
          EntityClass::kPlane ||
      !reflection.MakeReflection(origin, normal) ||
      !utils.GeomTransformByMatrix(innerPlane, reflection, image)) {
    return nullptr;
  }

  const ZELMOBody body = interaction_->EntityGetParentBody(inner->GetEntityTag());
  if (!body.IsNull() && !body.AddGeoms({image})) return nullptr;
  Reference* plane = Reference::Create(interaction_, image, inner->GetInstance());
  if (!plane) return nullptr;
  return Mirror::Create(interaction_, plane, sides[Mirror::kSide1], sides[Mirror::kSide2]);
}

}  // namespace ZELMOUNIT017
