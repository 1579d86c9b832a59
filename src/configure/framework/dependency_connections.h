#pragma once

// Connections in which one group of faces follows another: the plate faces of a contour-flange
// column that follow the master column, the three face groups that meet at a labelled corner of
// sheet metal, and the entities of one pattern position that follow another position of the same
// pattern. They serve the configure walks (next steps, masters) and the purity path search; none
// takes part in the toolkit propagation. The dependent chamfer, the fourth kind of this family, is
// in dependent_chamfer_connection.h.
//
// Every next-step walk here appends (sets in ascending order, lists in their order) and answers
// true, whether or not it appended anything.

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "foundation/tag.h"
#include "model/structures/pattern_position.h"

namespace ZELMOUNIT017 {

class ContourFlange;
class Corner;

// What the kinds here share: no toolkit propagation, never configured, relaxed or evaluated on a
// path. The two propagation members do nothing.
class FaceGroupDependency : public NewConfigureConnection {
 public:
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger&, Tag, GYXFaceChangeOperationData*, std::vector<Tag>&,
      std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray&, FaceGroups&,
      FaceGroups&) const override {}
  void ConfigureConnectionGYXPropagationWithoutChainOperations(
      FaceChanger&, Tag, GYXFaceChangeOperationData*, std::vector<Tag>&,
      std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray&, FaceGroups&,
      FaceGroups&) const override {}
  bool ConfigureConnectionIsConfigured(Solver*) const override { return false; }
  bool IsRelaxed(Interaction*) const override { return false; }

 protected:
  explicit FaceGroupDependency(ConfigureConnectionType type) : NewConfigureConnection(type) {}
  FaceGroupDependency(const FaceGroupDependency&) = default;
};

// The faces of a dependent column of a contour flange at one row, which follow those of the
// master column. The row equal to the flange's number of rows stands for the thickness faces of
// its top row; both tests read the flange's number of rows at the time of the question.
class ContourFlangeMasterDependency final : public FaceGroupDependency {
 public:
  // (flange, (dependent column, row)): the array's key for the connection.
  using Position = std::pair<ContourFlange*, std::pair<int, int>>;

  ContourFlangeMasterDependency(Interaction* interaction, const std::vector<Tag>& masterFaces,
                                const std::vector<Tag>& dependentFaces, const Position& position);
  ContourFlangeMasterDependency(const ContourFlangeMasterDependency&) = default;

  const Position& GetPosition() const { return position_; }
  const std::set<Tag>& GetMasterFaces() const { return masterFaces_; }
  const std::set<Tag>& GetDependentFaces() const { return dependentFaces_; }
  int GetInterfaceVersion() const { return interfaceVersion_; }
  bool IsThicknessRowDependency() const;

  // Master faces, then dependent faces.
  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  // Master faces, then all dependent faces at the thickness row and only the layer faces below.
  void GetAllMasterFaces(std::vector<Tag>& faces) const override;
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool IsRedundancySearchConnection() const override { return false; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  int interfaceVersion_ = 0;
  std::set<Tag> masterFaces_;
  std::set<Tag> dependentFaces_;
  std::set<Tag> dependentLayerFaces_;  // Only filled below the thickness row.
  Position position_{nullptr, {0, 0}};
};

// The face groups that meet at a labelled corner: the first group, the faces of the label and an
// optional third group. With a third group the connection also stands for the opposite label.
class CornerThicknessFaceConnection final : public FaceGroupDependency {
 public:
  using Label = std::pair<Corner*, int>;

  CornerThicknessFaceConnection(const Label& label, const std::vector<Tag>& first,
                                const std::vector<Tag>& middle,
                                const std::vector<Tag>* third = nullptr);
  CornerThicknessFaceConnection(const CornerThicknessFaceConnection&) = default;

  Label GetLabel() const { return label_; }
  // False without a third group; otherwise (the corner, minus the index).
  bool GetOppositeLabel(Label& label) const;

  // First, middle, then third list.
  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { GetConnectionEntities(faces); }
  // A first face leads to the middle faces; a middle face to the first and third; a third face to
  // the middle. A face in two groups is answered as a member of the earlier one.
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool IsRedundancySearchConnection() const override { return false; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  Label label_{nullptr, 0};
  std::vector<Tag> first_;
  std::set<Tag> firstSet_;
  std::vector<Tag> middle_;
  std::set<Tag> middleSet_;
  std::vector<Tag> third_;
  std::set<Tag> thirdSet_;
};

// The entities of one pattern position, which follow those of another position of the pattern.
class PatternPositionConfigureConnection final : public FaceGroupDependency {
 public:
  PatternPositionConfigureConnection(int interfaceVersion, const PatternPosition& master,
                                     const PatternPosition& dependent);
  PatternPositionConfigureConnection(const PatternPositionConfigureConnection&) = default;
  // Null when either position has no entities or its first entity is the null tag.
  static PatternPositionConfigureConnection* Create(int interfaceVersion,
                                                    const PatternPosition& master,
                                                    const PatternPosition& dependent);

  // The dependent position is the array's key for the connection.
  const PatternPosition& GetDependentPosition() const { return dependent_; }
  const PatternPosition& GetMasterPosition() const { return master_; }
  // Inserts the dependent entities.
  void GetAllDependentFaces(std::set<Tag>& faces) const;

  // Master entities, then dependent entities.
  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { GetConnectionEntities(faces); }
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool IsRedundancySearchConnection() const override { return true; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  int interfaceVersion_ = 0;
  PatternPosition dependent_;
  PatternPosition master_;
  std::set<Tag> masterEntities_;
  std::set<Tag> dependentEntities_;
};

}  // namespace ZELMOUNIT017
