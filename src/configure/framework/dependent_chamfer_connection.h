#pragma once

#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_connection.h"

namespace ZELMOUNIT017 {

class UpdateManager;

// A chamfer that is remade, from its record, when the flat faces that it stands on change. A copy
// keeps the whole state; the copy that goes into another array starts afresh from the record.
class DependentChamferConnection final : public NewConfigureConnection {
 public:
  explicit DependentChamferConnection(const ChamferDataUnit& chamfer);
  DependentChamferConnection(const DependentChamferConnection&) = default;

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

  const ChamferDataUnit& GetChamferData() const { return chamfer_; }
  // Moves the record's profile edges onto the faces swept from them.
  bool MapSweptDependentChamferConnections(UpdateManager& update);

 private:
  ChamferDataUnit chamfer_;
};

}  // namespace ZELMOUNIT017
