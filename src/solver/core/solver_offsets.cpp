// An offset found in the model takes part in the solve by bonds when every face of its second side
// is analytic: each side stays coincident with its first face, and one thin wall keeps the
// thickness between the two first faces. Otherwise its faces are held rigid.

#include "configure/framework/offset_data.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

void Solver::AddOffset(const OffsetData& data, Interaction* interaction) {
  const std::vector<Tag> side1 = data.GetSide1Faces();
  const std::vector<Tag> side2 = data.GetSide2Faces();
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction, own);
  bool analytic = true;
  for (Tag face : side2) analytic = analytic && kernel.HasAnalyticSurface(face);

  if (!analytic) {
    bool changedByConstruction = false;
    for (const std::vector<Tag>* side : {&side1, &side2}) {
      for (Tag face : *side) changedByConstruction = changedByConstruction || IsOffsetDataFace(face);
    }
    if (changedByConstruction) {
      MakeRigidGroup(side1);
      MakeRigidGroup(side2);
    } else {
      std::vector<Tag> all = side1;
      all.insert(all.end(), side2.begin(), side2.end());
      MakeRigidGroup(all);
    }
    return;
  }

  auto nodesOf = [&](const std::vector<Tag>& faces) {
    std::vector<Geometry*> nodes;
    for (Tag face : faces) {
      AddEntityToBodyStar(face);
      Geometry* node = FindGeometry(RefDefPair{face});
      ZELMO_ASSERT(node && "an offset's face has its node before the offset is added");
      nodes.push_back(node);
    }
    return nodes;
  };
  const std::vector<Geometry*> nodes1 = nodesOf(side1);
  const std::vector<Geometry*> nodes2 = nodesOf(side2);
  for (const std::vector<Geometry*>* nodes : {&nodes1, &nodes2}) {
    for (size_t i = 1; i < nodes->size(); ++i) {
      if ((*nodes)[0] && (*nodes)[i]) MakeSameSideCoincidentBond((*nodes)[0], (*nodes)[i]);
    }
  }
  if (nodes1.empty() || nodes2.empty() || !nodes1[0] || !nodes2[0]) return;
  std::vector<Bond*> companions;
  if (Bond* thickness = MakeThinWallBonds(nodes1[0], nodes2[0], data.GetThickness(),
                                          data.GetAlignment(), /*computeHalfSpaces=*/true,
                                          /*useRelationSenses=*/false, companions)) {
    AddBondToGLR(thickness);
  }
  for (Bond* bond : companions) AddBondToGLR(bond);
}

bool Solver::MakeSameSideCoincidentBond(Geometry* first, Geometry* second) {
  if (TypedBond* bond = TypedBond::Create(dimSys_.get(), DimSysDTypeCoincident, {first, second})) {
    AddBondToGLR(bond);
    bond->SetInfoString("same side coincident");
  }
  return true;
}

}  // namespace ZELMOUNIT017
