/*
 * Keeps a rigid set's member list, each member's pointer back to its set and the solver's own
 * grouping in step. Members may join before or after the set enters the solver: AddToGaltor moves
 * in those already listed, and AddGeometry moves later ones at once. The orientation helpers make
 * new lines, add them to the solver and then join them through AddGeometry.
 */
#include "solver/graph/set.h"

#include <algorithm>

#include "kernel/slb_utils.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

// The solver lets no offset curve into a set. It follows its base instead.
void TieOffsetCurveToBase(GeometryBase* geometry) {
  GeometryBase* base = nullptr;
  double distance = 0.0;
  if (!geometry->GetOffsetCurveData(&base, &distance)) return;
  // The bond is not kept here, since the dimension system owns it from creation.
  TypedBond::Create(geometry->GetDimSys(), DimSysDTypeDistance, {geometry, base}, distance)
      ->AddToGaltor();
}

bool FindLineDirection(Tag entity, Dir& direction) {
  Tag line = kNullTag;
  // The search must succeed before `line` is read, and the entity it finds must really be a
  // straight line.
  return Geometry::FindConstrainableGeomClassFromEntity(entity, nullptr, &line) &&
         SLBUtils().GetGeometryData(line, {.direction = &direction}) == EntityClass::kLine;
}

}  // namespace

Set* Set::Create(DimSys* dimSys, bool addNow) {
  auto* set = new Set(dimSys);
  if (addNow) set->AddToGaltor();
  return set;
}

bool Set::AddToGaltor() {
  if (NeedsAdding()) {
    SetGaltorNode(GetDimSys()->AddGeometry(this));
    if (!DoesGaltorNodeExist()) return false;
    for (GeometryBase* member : members_) GetDimSys()->MoveToSet(member, this);
  }
  return DoesGaltorNodeExist();
}

bool Set::GetGType(DimSysGType& type) const {
  type = DimSysGTypeSet;
  return true;
}

void Set::AddGeometry(GeometryBase* geometry) {
  // A repeated join must stop here; otherwise the geometry would be taken out and put back.
  if (geometry->GetSet() == this) return;
  // Leaving the other set clears the geometry's set pointer, so SetSet(this) has to come
  // afterwards.
  if (Set* other = geometry->GetSet()) other->RemoveGeometry(geometry);
  members_.insert(geometry);
  if (DoesGaltorNodeExist() && !GetDimSys()->MoveToSet(geometry, this))
    TieOffsetCurveToBase(geometry);
  geometry->SetSet(this);
}

void Set::RemoveGeometry(GeometryBase* geometry) {
  // A geometry that is not a member is left alone, so that its pointer to another set is not
  // cleared.
  if (members_.erase(geometry) == 0) return;
  if (DoesGaltorNodeExist()) GetDimSys()->MoveToSet(geometry, nullptr);
  geometry->SetSet(nullptr);
}

bool Set::AddingOrRemovingGeometryBreaksAddSupports(GeometryBase* geometry,
                                                    std::vector<GeometryBase*>* processed) const {
  std::vector<GeometryBase*> found;
  std::ranges::copy_if(members_, std::back_inserter(found), &GNode::HasSupportsProcessed);
  if (!members_.contains(geometry) && geometry->HasSupportsProcessed()) found.push_back(geometry);
  // The set's own supports count too, so the answer can be true with an empty list. When it is
  // false, `processed` keeps what it held.
  if (found.empty() && !HasSupportsProcessed()) return false;
  if (processed) *processed = std::move(found);
  return true;
}

bool Set::MakeOrientation(Tag first, Tag second, std::pair<GeometryBase*, GeometryBase*>& lines) {
  Dir a, b;
  // Both directions are checked before any node is made, so entities that are not straight, or are
  // parallel, leave the set unchanged.
  if (!FindLineDirection(first, a) || !FindLineDirection(second, b) || a.IsParallel(b))
    return false;
  Geometry* firstLine = Geometry::Create(GetDimSys(), {first});
  Geometry* secondLine = Geometry::Create(GetDimSys(), {second});
  if (!firstLine || !secondLine) return false;
  lines = {firstLine, secondLine};
  for (GeometryBase* line : {lines.first, lines.second}) {
    // The line goes into the solver before it joins, since a set already there moves its new
    // member at once.
    line->AddToGaltor();
    AddGeometry(line);
  }
  return true;
}

void Set::MakeOrientationLinesFromGeoms(const GLine* first, const GLine* second,
                                        const Xform& transform, std::pair<GLine*, GLine*>& lines) {
  const auto addCopy = [&](const GLine* line) {
    Vec position;
    Dir direction;
    // Position and direction are read outside model space, so `transform` has to start from that
    // same space.
    line->GetLocation(position, /*inModelSpace=*/false);
    line->GetDirection(direction, /*inModelSpace=*/false);
    GLine* copy = GLine::Create(GetDimSys(), transform.TransformedPoint(position),
                                transform.TransformDirection(direction));
    copy->AddToGaltor();
    AddGeometry(copy);
    return copy;
  };
  lines = {addCopy(first), addCopy(second)};
}

}  // namespace ZELMOUNIT017
