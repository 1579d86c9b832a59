#pragma once

// The two records through which the engine and the application's callbacks talk about rigid
// procedural features. Each is made for a callback, which is given its tag. They roll back, but are
// not stored in snapshots.

#include <map>
#include <set>

#include "foundation/undoable.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

struct RPFInformationFields {
  Tag targetFeature = kNullTag;
  bool canonicalCountIsFree = false;  // Target and tool may differ in their canonical counts.
  ZELMOBody toolBody;
  std::map<int, int> toolLabelOfTargetLabel;
  std::map<int, Tag> toolShellOfTargetLabel;
  std::set<int> targetLabels;
  std::set<int> toolLabels;
  bool forceRemoveRecreate = false;
};

// What the application says of a feature, the target, whose tool body it replaces.
class RPFInformation final : public Undoable<RPFInformation, RPFInformationFields, Object> {
 public:
  static RPFInformation* Create(Interaction* interaction, bool canonicalCountIsFree);

  Tag GetTargetFeature() const { return fields_.targetFeature; }
  // The null tag leaves the labels of the last feature.
  void SetTargetFeature(Tag feature);

  // The tool is a sheet in the interaction's own partition. It has one feature, which has the
  // target's identifier and canonical form, and a different label on each member.
  ZELMOBody GetToolBody() const { return fields_.toolBody; }
  void SetToolBody(const ZELMOBody& body, ResultType& result);

  // A target label takes one entry of each kind. Asking for one that it lacks gives BadInput.
  const std::map<int, Tag>& GetToolShells() const { return fields_.toolShellOfTargetLabel; }
  Tag GetTargetLabelToolShell(int targetLabel, ResultType& result) const;
  void SetTargetLabelToolShell(int targetLabel, Tag toolShell, ResultType& result);

  const std::map<int, int>& GetLabelRelationships() const { return fields_.toolLabelOfTargetLabel; }
  void GetTargetToToolLabelRelationship(int targetLabel, int& toolLabel,
                                        RPFLabelRelationshipType& type, ResultType& result) const;
  void SetTargetToToolLabelRelationship(int targetLabel, int toolLabel,
                                        RPFLabelRelationshipType type, ResultType& result);

  bool GetForceRemoveRecreate() const { return fields_.forceRemoveRecreate; }
  void SetForceRemoveRecreate(bool force) { Modify().forceRemoveRecreate = force; }

  void Clear();  // Back to the state in which it was created.
  void ClearRelationshipData() { Modify().toolLabelOfTargetLabel.clear(); }
  void ClearShellData() { Modify().toolShellOfTargetLabel.clear(); }

 private:
  friend Undoable;

  explicit RPFInformation(Interaction* interaction)
      : Undoable(interaction, ObjectTypeRPFInformation) {}

  // Returns the number of the feature's members.
  std::size_t CollectFeatureLabels(Tag feature, std::set<int>& labels) const;
  ResultType CheckToolBody(const ZELMOBody& body, Tag& toolFeature) const;
};

struct FeatureTransformFields {
  std::map<Tag, Xform> transforms;
};

// How the solve moved the features that the application is to recreate.
class FeatureProcedureRecreateCallbackInformation final
    : public Undoable<FeatureProcedureRecreateCallbackInformation, FeatureTransformFields, Object> {
 public:
  // Null without an interaction.
  static FeatureProcedureRecreateCallbackInformation* Create(Interaction* interaction);

  const std::map<Tag, Xform>& GetFeatureTagToXformMap() const { return fields_.transforms; }
  void SetFeatureTagToXformMap(const std::map<Tag, Xform>& transforms) {
    Modify().transforms = transforms;
  }
  // False, with the transform untouched, for a feature that did not move.
  bool GetFeatureXform(Tag feature, Xform& transform) const;

 private:
  friend Undoable;

  explicit FeatureProcedureRecreateCallbackInformation(Interaction* interaction)
      : Undoable(interaction, ObjectTypeFeatureProcedureRecreateCallbackInformation) {}
};

}  // namespace ZELMOUNIT017
