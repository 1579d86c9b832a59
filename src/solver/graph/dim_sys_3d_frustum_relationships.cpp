// The callbacks of the relationship manager: they give its bonds, and the geometry that it makes
// for them, nodes in the graph, and collect what it finds.

#include "solver/graph/analytic_nodes.h"
#include "solver/graph/call_context.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_3d_frustum.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/special_bonds.h"

namespace ZELMOUNIT017 {

using namespace DimSys3DUtils;

namespace {

// ---- Bonds

GeometryBase* MakeNodeForDefinition(DimSys* dimSys, const PEXOL_ZOB_dimension_end_s& end) {
  // The radius matters to a circle alone, and the direction is not used for a point. Each Create
  // is also given end.g_node, so that the new node goes with the handle the library already has
  // for this geometry. A type without a case falls through to null.
  const Vec position = ReadVec(end.definition.position);
  const Dir direction(ReadVec(end.definition.direction));
  switch (end.definition.type) {
    case PEXOL_ZOB_definition_type::kPoint:
      return GPoint::Create(dimSys, position, nullptr, end.g_node);
    case PEXOL_ZOB_definition_type::kLine:
      return GLine::Create(dimSys, position, direction, nullptr, end.g_node);
    case PEXOL_ZOB_definition_type::kCircle:
      return GCircle::Create(dimSys, position, end.definition.radius, direction, nullptr,
                             end.g_node);
    case PEXOL_ZOB_definition_type::kPlane:
      return GPlane::Create(dimSys, position, direction, nullptr, end.g_node);
  }
  return nullptr;
}

GeometryBase* MakeConstructionGeometryFromDefinition(const PEXOL_ZOB_dimension_end_s& end) {
  DimSys* dimSys = CallContextGuard::Current().dimSys;
  GeometryBase* geometry = MakeNodeForDefinition(dimSys, end);
  if (!geometry) return nullptr;
  // A set must know of it, or it would be left behind when that set is merged into another.
  Node* holder = nullptr;
  // The cast below gives null both when holder stays null and when it is some node other than a
  // Set. The geometry is then returned without being added to anything.
  dimSys->GetSetOfGeometry(geometry, &holder);
  if (auto* set = dynamic_cast<Set*>(holder)) set->AddGeometry(geometry);
  return geometry;
}

// An end is either a node that the application added, found again through its pointer, or geometry
// that the library made, for which a node is created here. `made` is written for the second kind
// alone. The pointer is cast to Node* before it becomes a void*, because NodeOf reads it back as a
// Node.
GeometryBase* GetGeometryForDimensionEnd(const PEXOL_ZOB_dimension_end_s& end, void** made) {
  if (end.kind != PEXOL_ZOB_end_kind::kMadeGeometry) {
    return end.reference_kind == PEXOL_ZOB_reference_kind::kApplicationNode
               ? NodeOf<GeometryBase>(end.application_pointer)
               : nullptr;
  }
  GeometryBase* geometry = MakeConstructionGeometryFromDefinition(end);
  if (!geometry) return nullptr;
  geometry->AddToGaltor();
  *made = static_cast<Node*>(geometry);
  return geometry;
}

// Three geometries turn an angle into a planar one; an angle between two, like the other types,
// becomes a plain TypedBond. A library type with no row in kDTypes arrives here as a distance.
TypedBond* MakeBond(const PEXOL_ZOB_dnode_data_s& data, const Bond::Geometries& geometries) {
  DimSys* dimSys = CallContextGuard::Current().dimSys;
  const DimSysDType type = DimSysTypeFromPEXOLType(data.dimension_type);
  TypedBond* bond =
      type == DimSysDTypeAngle && geometries.size() == 3
          ? PlanarAngleBond::Create(dimSys, type, geometries, data.value,
                                    /*makePerpendiculars=*/false, data.d_node)
          : TypedBond::Create(dimSys, type, geometries, data.value, nullptr, data.d_node);
  const bool rigid = data.rigid == 1;
  bond->SetRigid(rigid);

  // With its sides a driver keeps its sense when it is removed and added again.
  const bool keepsSides = !rigid && (type == DimSysDTypeDistance || type == DimSysDTypeAngle);
  // Sides and torus marks are taken from ends 0 and 1; the third end of a planar angle gives
  // neither. The torus mark does not depend on the type of the bond or on its rigidity.
  for (int i : {0, 1}) {
    if (keepsSides) bond->SetHalfSpaceForGeom(i, DimSysTypeFromPEXOLType(data.ends[i].half_space));
    if (data.ends[i].geometry_type == PEXOL_GLR3_g_type::kTorus)
      bond->SetEqualRadiusMinorRadiusForGeom(i);
  }
  return bond;
}

// DimSys3D::CollectBonds reaches this through get_bonds, and its context says which list takes the
// bond and which label it carries. Either may be absent; the bond is then still made and handed
// back.
void bond_for_relationship(const PEXOL_ZOB_dnode_data_s* data, void*, void** bondOut,
                           void** madeFirst, void** madeSecond, void** madeThird) {
  int count = SolverDTypeGeometryCount(data->dimension_type);
  if (count > 2) return;  // The library states every relationship in pairs.
  // The table gives an angle 2 geometries. A handle on the third end raises the count to 3, which
  // is how MakeBond comes to choose a planar angle. Midpoint and symmetric, listed with 3, have
  // already returned with *bondOut untouched.
  if (data->dimension_type == PEXOL_GLR3_d_type::kAngle && data->ends[2].g_node) ++count;

  void** const made[] = {madeFirst, madeSecond, madeThird};
  Bond::Geometries geometries;
  for (int i = 0; i < count; ++i) {
    if (GeometryBase* end = GetGeometryForDimensionEnd(data->ends[i], made[i]))
      geometries.push_back(end);
  }

  TypedBond* bond = MakeBond(*data, geometries);
  const CallContext& context = CallContextGuard::Current();
  if (context.bondLabel) bond->SetInfoString(*context.bondLabel);
  if (context.bonds) context.bonds->push_back(bond);
  *bondOut = static_cast<Node*>(bond);
}

// The bonds made so far stay in the graph when the library forgets them: their caller has them.
void ignored_zob_call(void*) {}

// ---- Entities

PEXOL_g_node* gnode_of_entity(int tag, void* instance) {
  // Without a system in the context, or an extension on the system, the answer is null and no
  // lookup is made.
  const DimSys* dimSys = CallContextGuard::Current().dimSys;
  DimSysUserExtension* extension = dimSys ? dimSys->GetUserExtension() : nullptr;
  return extension ? HandleOf(extension->FindGeometry(tag, static_cast<Instance*>(instance)))
                   : nullptr;
}

// In a find, an entity's pointer is its transform, not its instance.
void entity_transform(const PEXOL_ZOB_pointer_s* entity, double out[4][4]) {
  // The identity stands in for a null pointer, so `out` is filled in either case.
  TransformMatrix matrix = kIdentityMatrix;
  if (entity->pointer) static_cast<const Xform*>(entity->pointer)->GetTransform(matrix);
  WriteMatrix(matrix, out);
}

int set_entities(int* tags, void** instances, void* pointer) {
  const Set* set = NodeOf<Set>(pointer);
  if (!set) return 0;
  int count = 0;
  // `count`, not the place in the set, is the index: of three members with the second passed over,
  // entries 0 and 1 are filled and 2 is returned. If either array is null, the members are counted
  // and nothing is written.
  for (const GeometryBase* member : set->GetGeometry()) {
    const auto* geometry = dynamic_cast<const Geometry*>(member);
    if (!geometry) continue;
    if (tags && instances) {
      tags[count] = geometry->GetEntityTag();
      instances[count] = geometry->GetInstance();
    }
    ++count;
  }
  return count;
}

// Runs while DimSys3D::FindRelationships waits in the library, and appends to the list in its
// context. Without such a list the relationship is dropped.
void relationship_found(const PEXOL_ZOB_dnode_data_s* data) {
  if (auto* found = CallContextGuard::Current().foundRelationships)
    found->push_back(DimSysTypeFromPEXOLType(*data));
}

}  // namespace

void DimSys3DFrustum::Fill(PEXOL_ZOB_frustum_functions& table) {
  table.bond_for_relationship = kTimed<bond_for_relationship>;
  table.changes_reset = kTimed<ignored_zob_call>;
  table.gnode_of_entity = kTimed<gnode_of_entity>;
  table.entity_transform = kTimed<entity_transform>;
  table.set_entities = kTimed<set_entities>;
  table.relationship_found = kTimed<relationship_found>;
}

}  // namespace ZELMOUNIT017
