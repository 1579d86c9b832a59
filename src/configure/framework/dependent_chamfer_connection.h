#pragma once

#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_connection.h"

namespace ZELMOUNIT017 {

// A chamfer that is remade, from its record, when the faces that it stands on change.
class DependentChamferConnection final : public NewConfigureConnection {
 public:
  explicit DependentChamferConnection(const ChamferDataUnit& chamfer);

  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override;
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  void ConfigureConnectionGYXPropagationWithoutChainOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction* interaction) const override;
  bool IsRedundancySearchConnection() const override;
  void CopyToArray(ConfigureConnectionArray* array) const override;

  const ChamferDataUnit& GetChamfer() const { return chamfer_; }

 private:
  ChamferDataUnit chamfer_;
};

}  // namespace ZELMOUNIT017
