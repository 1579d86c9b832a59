// The members of DimSys3D that work on the relationship manager. It reports what it makes and
// finds through callbacks, which learn from the call context where to put it.

#include <algorithm>

#include "foundation/text.h"
#include "foundation/timer.h"
#include "solver/graph/bond.h"
#include "solver/graph/call_context.h"
#include "solver/graph/dim_sys_3d.h"
#include "solver/graph/dim_sys_3d_utils.h"

namespace ZELMOUNIT017 {

using namespace DimSys3DUtils;

namespace {

constexpr int kLibraryCallTimer = 2;
constexpr PEXOL_ZOB_compliance kExact = PEXOL_ZOB_compliance::kExact;

std::array<double, 3> ArrayOf(const Vec& vector) { return {vector.x, vector.y, vector.z}; }

int CountOf(const std::vector<PEXOL_ZOB_pointer_s>& entities) {
  return static_cast<int>(entities.size());
}

// GetRigid has to succeed before its answer counts, so a bond whose rigidity cannot be read is no
// driver. For the rest, one matching type is enough.
bool IsDriver(const Bond* bond, std::initializer_list<DimSysDType> types) {
  bool rigid = true;
  return bond->GetRigid(rigid) && !rigid &&
         std::ranges::any_of(types, [bond](DimSysDType type) { return bond->IsOfDType(type); });
}

}  // namespace

// The context ties the library's callbacks to this call: while get_bonds runs,
// bond_for_relationship appends each bond to `bonds` and gives it `label`. The guard must
// therefore outlive the library calls, and `label`, held by pointer, must outlive the guard.
// Whatever `bonds` held before is cleared.
void DimSys3D::CollectBonds(Bonds& bonds, const std::string& label) {
  const CallContextGuard guard({.dimSys = this, .bonds = &bonds, .bondLabel = &label});
  bonds.clear();
  relationships_->get_bonds(static_cast<DimSys*>(this));
  // Makes the library forget the changes just reported, so that the next collection does not bring
  // them again. The nodes stay in the graph.
  relationships_->reset_changes();
}

// ---- Desired motions

bool DimSys3D::AddDesiredMotion(Node* node, const std::string& name, const MotionCall& add,
                                std::initializer_list<DimSysDType> driverTypes, Bonds& drivers) {
  const CallContextGuard guard;
  // A node without a handle cannot be named to the library, so the motion is refused before any
  // call.
  if (!HandleOf(node)) return false;
  // The timer lives until the end of the if statement, so it measures the library call and not the
  // collection after it. On failure `drivers` is left as it was.
  if (const NamedTimer timer(kLibraryCallTimer, "ZOB::" + name);
      add(HandleOf(node)) != PEXOL_ZOB_result::kOk) {
    return false;
  }
  // The other bonds hold the freedoms that the motion does not use.
  Bonds bonds;
  CollectBonds(bonds, name);
  // `drivers` is added to, not cleared, so several motions can gather theirs in one list. For a
  // translation, a distance that is not rigid goes in, while a rigid distance or a parallel does
  // not.
  for (Bond* bond : bonds) {
    if (IsDriver(bond, driverTypes)) drivers.push_back(bond);
  }
  return true;
}

bool DimSys3D::AddDesiredTranslation(Node* node, const Vec& direction, Bonds& drivers) {
  const auto add = [&](PEXOL_g_node* handle) {
    // The array is a temporary that lasts until the end of this full expression, so its pointer is
    // good for the length of the call. Taking the pointer in an earlier statement would leave it
    // dangling.
    return relationships_->add_desired_translation(handle, ArrayOf(direction).data(), kExact);
  };
  return AddDesiredMotion(node, "add_desired_translation", add, {DimSysDTypeDistance}, drivers);
}

bool DimSys3D::AddDesiredPlanarTranslate(Node* node, const Vec& normal, Bonds& drivers) {
  const auto add = [&](PEXOL_g_node* handle) {
    return relationships_->add_desired_planar_translate(handle, ArrayOf(normal).data(), kExact);
  };
  return AddDesiredMotion(node, "add_desired_planar_translate", add, {DimSysDTypeDistance},
                          drivers);
}

bool DimSys3D::AddDesiredRotation(Node* node, const Vec& axisPoint, const Vec& axis,
                                  Bonds& drivers) {
  const auto add = [&](PEXOL_g_node* handle) {
    return relationships_->add_desired_rotation(handle, ArrayOf(axisPoint).data(),
                                                ArrayOf(axis).data(), kExact);
  };
  return AddDesiredMotion(node, "add_desired_rotation", add, {DimSysDTypeAngle}, drivers);
}

// Such a motion can both move and turn the node, so distances and angles are both taken as
// drivers.
bool DimSys3D::AddDesiredGeneralTransform(Node* node, Bonds& drivers) {
  const auto add = [&](PEXOL_g_node* handle) {
    return relationships_->add_desired_general_transform(handle, kExact);
  };
  return AddDesiredMotion(node, "add_desired_general_transform", add,
                          {DimSysDTypeDistance, DimSysDTypeAngle}, drivers);
}

// ---- Relationships

bool DimSys3D::AddBonds(const ZOBRelationship& relationship, Bonds& bonds) {
  // This context names the system but no list of bonds; CollectBonds sets its own context, with
  // the list and the label, once the relationship has been accepted.
  const CallContextGuard guard({.dimSys = this});
  const std::optional<PEXOL_ZOB_dnode_data_s> data = DimSysTypeToPEXOLType(relationship);
  // A relationship with an end that has no handle is not sent. `bonds` keeps its contents on this
  // return and the next, as it is cleared in CollectBonds.
  if (!data) return false;
  if (const NamedTimer timer(kLibraryCallTimer, "ZOB::add_bonds(r:1 b:0)");
      relationships_->add_bonds(&*data, 1, nullptr, 0) != PEXOL_ZOB_result::kOk) {
    return false;
  }
  CollectBonds(bonds, relationship.name);
  return true;
}

bool DimSys3D::FindRelationships(const Entities& first, const Entities& second,
                                 const Entities& third, const ZOBFindRelationsOptions& options,
                                 int tag, std::vector<ZOBFoundRelationship>& found) {
  // relationship_found appends to `found` during the library call, so the guard must be in place
  // before it and last until it returns.
  const CallContextGuard guard({.dimSys = this, .foundRelationships = &found});
  found.clear();

  const std::vector seeds = DimSysTypeToPEXOLType(first), partners = DimSysTypeToPEXOLType(second),
                    excluded = DimSysTypeToPEXOLType(third);
  // `settings` holds bare pointers into these two vectors, so they must stay alive and unchanged
  // until find_relationships has returned.
  std::vector planes = DimSysTypeToPEXOLType(options.symmetryPlanes),
              references = DimSysTypeToPEXOLType(options.coplaxisReferences);
  const PEXOL_ZOB_fr_option_s settings{.symmetry_planes = planes.data(),
                                       .n_symmetry_planes = CountOf(planes),
                                       .coplaxis_references = references.data(),
                                       .n_coplaxis_references = CountOf(references),
                                       .similar_match_axes = options.similarMatchAxes,
                                       .symmetry_match_exact = options.symmetryMatchExact,
                                       .within_first_list = options.withinFirstList};

  const NamedTimer timer(kLibraryCallTimer, FormatString("ZOB::find_relationships(f:%d t:%d)",
                                                         CountOf(seeds), CountOf(partners)));
  const PEXOL_ZOB_result result = relationships_->find_relationships(
      LinearTolerance, AngularTolerance, &settings, seeds.data(), CountOf(seeds), partners.data(),
      CountOf(partners), excluded.data(), CountOf(excluded), nullptr, nullptr, nullptr);
  // The callback is not told the tag, so it is put on afterwards. This happens whatever the
  // result: when false is returned, `found` may still hold relationships reported before the
  // failure.
  for (ZOBFoundRelationship& relationship : found) relationship.tag = tag;
  return result == PEXOL_ZOB_result::kOk;
}

bool DimSys3D::SetFindRelationshipsOption(FindRelationType relation, FindGeometryType a,
                                          FindGeometryType b, bool on) {
  // Any answer from the library other than 1 counts as false.
  return relationships_->set_fr_option(DimSysTypeToPEXOLType(relation), DimSysTypeToPEXOLType(a),
                                       DimSysTypeToPEXOLType(b), on) == 1;
}

}  // namespace ZELMOUNIT017
