#pragma once

// One pending edit of an interaction, as the solver sees it.
//
// An operation turns the change that the application asked for (a drag, a new value, an offset, a
// replacement...) into data for the interaction's `Solver`, takes each step's new value, and
// answers what configure, the update and the face change ask about what is being edited. The
// `OperationsManager` makes, owns and deletes every operation; the first pending one is the one
// that solves and is stepped, the others only prepare.
//
// Life cycle: made; configure asks `IsSuitableForMultipleRigidGroups`, `AddSolverData` and
// `AddDesiredMotion`; each step sets a value, then `SetupForSolve` on all and `SolveSystem` on the
// first; `ResetConfigure` on abort or reconfigure; `Reset` at the end of the operation (after which
// the operation stays pending); `CleanUp` just before it is deleted.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class FaceChangeOptions;
class GeometryBase;
class Interaction;
class Node;
class Object;
class ReferenceBase;
class RigidGroup;
class Set;
class Solver;

// How a drag by transform reads its transforms.
enum class DragTransformType {
  kRelative = 0,        // A general transform relative to the start of the operation.
  kTest = 1,            // Handed to the solver's test drag as it stands.
  kAboutReference = 2,  // An axial rotation about the geometry of a reference.
};

// What the value of an edit that offsets faces stands for.
enum class OffsetFacesType {
  kOffset = 0,                    // Faces and profile edges move by the value.
  kShellThickness = 1,            // A new thickness, taken by one side.
  kSymmetricShellThickness = 2,   // A new thickness, split between both sides.
  kSheetMetalThickness = 3,       // A new thickness of whole sheet-metal bodies.
};

// A point at which a planar face may tip when it lifts off a neighbour.
struct TippingCandidate {
  Vec point;
  Tag entity = kNullTag;  // An entity whose own node would serve instead of a new point.
  Tag face = kNullTag;    // A cylinder to fix instead of the point.
};

class SolverOperation {
 public:
  using Pairs = std::vector<RefDefPair>;
  using PairSet = std::set<RefDefPair, RefDefPairLessThan>;
  using Tags = std::vector<Tag>;
  using TagSet = std::set<Tag>;
  using BodySet = std::set<ZELMOBody>;
  using ReferenceGroups = std::vector<std::vector<ReferenceBase*>>;
  // The replacing entity of a face: a surface or face tag, or no tag and a sheet body. (0, null)
  // means that the operation makes the surface when it is first asked.
  using Replacement = std::pair<Tag, ZELMOBody>;
  using Replacements = std::vector<Replacement>;
  // By face, the constructions that a lift ties to it.
  using LiftConstructions = std::map<Tag, std::vector<GeometryBase*>>;
  // By blend, the vertices it touches and its lists of unders.
  using BlendVertices = std::map<Tag, TagSet>;
  using BlendUnders = std::map<Tag, std::vector<Tags>>;

  SolverOperation(const SolverOperation&) = delete;
  SolverOperation& operator=(const SolverOperation&) = delete;
  virtual ~SolverOperation();

  // ---- Configure ----

  // Records in the solver what the operation needs. `allSuitable` says whether every pending
  // operation can be solved with several rigid groups.
  virtual void AddSolverData(Solver* solver, bool allSuitable);
  // Asked of every operation before the solver configures. False fails the configure.
  virtual bool AddDesiredMotion(Solver* solver);
  virtual void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces);
  virtual bool IsEntityBeingEditedAsBlend(Tag entity) const;
  virtual void GetRefDefPairsToFix(Pairs& pairs);  // Appends.
  // The pairs that move rigidly with the operation. Inserts.
  virtual void GetRDPsWithOperationRigidity(PairSet& pairs);

  // ---- Solving ----

  // Prepares the step; every pending operation is asked.
  virtual void SetupForSolve(Solver* solver) = 0;
  // Solves the step; only the first operation is asked. Answers whether it solved.
  virtual bool SolveSystem(Solver* solver) = 0;
  // `SetupForSolve`, then `SolveSystem`: 0 when it solved, else 5.
  virtual ResultType DoOperation(Solver* solver);

  // ---- Step values. Each answers 5, and writes nothing, for a kind it does not fit. ----

  virtual ResultType SetNewDragPosition(const Vec& position);
  virtual ResultType GetNewDragPosition(Vec& position) const;
  virtual ResultType SetNewDragTransform(const TransformMatrix& transform);
  virtual ResultType GetNewDragTransform(TransformMatrix& transform) const;
  virtual ResultType SetNewValue(double value);
  virtual ResultType SetNewValues(const std::vector<double>& values);
  virtual ResultType GetNewValue(double& value) const;
  virtual ResultType GetDirection(Vec& direction) const;
  virtual ResultType GetOperationStartPosition(Vec& position) const;
  virtual ResultType GetPosition(Vec& position) const;

  // ---- What is edited ----

  // The seeds of configure. Appends, unless the kind says it replaces.
  virtual void GetSeedData(Pairs& seeds) = 0;

  // ---- Life cycle ----

  // Drops what the last configure gave the operation. The rigid groups stay.
  virtual void ResetConfigure();
  // At the end of an operation: also checks that its entities still qualify, and marks the
  // operation invalid when they do not.
  virtual bool Reset();
  virtual void CleanUp();  // Runs just before the operation is deleted.

  // ---- Questions of configure, the update and the face change ----

  // Whether the desired motion left the bonds that the steps drive.
  virtual bool HasDesiredMotionBonds() const;
  // Whether the step asked the selection to move and the last solve left it where it was, so that
  // the step changes nothing that was asked for. False for an operation that moves no selection.
  virtual bool LeftSelectionUnmoved() const;
  // Whether the operation changes faces itself; the faces are appended unless the kind replaces.
  virtual bool GetFacesToChange(Tags& faces) = 0;
  virtual void SetNodesForBetweenStatusCheck(Solver* solver);
  // The parent bodies of the seeds. Inserts.
  virtual void GetBodies(BodySet& bodies);
  // The rigid procedural features replaced whole, the faces whose geometry is replaced and one
  // replacement per face, same index. False when the data cannot be gathered.
  virtual bool GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                                  Replacements& replacements);
  virtual Tag GenerateReplacementSurfaceForFace(Tag face);  // Null for none.
  virtual void GetSeedCPFs(Tags& features);
  virtual void SetUpFaceChangeOptions(FaceChangeOptions& options);
  // Replaces the groups by one list of references per rigid group to make.
  virtual bool IsSuitableForMultipleRigidGroups(ReferenceGroups& groups);
  virtual OperationType GetType() const = 0;
  // Starts the status at 1 and folds in the rigid groups. False when there are none.
  virtual bool ComputeSelectionSolveStatus(SolveStatus& status) const;
  virtual bool HasRequiredRigidGroups();
  virtual void GetBlendsForRadiusChangeBehaviourControl(Tags& blends);  // Appends.
  virtual void GetPlatesChangingRadius(TagSet& plates);                 // Inserts.
  virtual void GetNonBlendFaces(Tags& faces);  // Appends.
  virtual StepFaceType GetStepFaceType() const;
  // Inserts, and answers the number in the set.
  virtual int GetChangingFaceRefDefPairs(PairSet& pairs);
  // What the solve did to the object (a relation, a class, or null for the operation's own faces).
  virtual bool ComputeSolveStatus(Solver* solver, SolveStatus& status, Object* object);
  virtual void GetImpureOperationSeeds(TagSet& seeds);  // Inserts.

  // ---- The operation's own state ----

  Interaction* GetInteraction() const { return interaction_; }
  bool IsInvalid() const { return invalid_; }
  bool EditsBlendRadii() const { return editsBlendRadii_; }
  bool IsAdaptiveLiftAllowed() const { return adaptiveLiftAllowed_; }
  void SetAdaptiveLiftAllowed(bool allowed) { adaptiveLiftAllowed_ = allowed; }

  // The rigid groups belong to the solver that made them: read them only while it lives.
  RigidGroup* GetRigidGroup() const { return rigidGroup_; }
  std::vector<RigidGroup*> GetMultipleRigidGroups() const { return multipleRigidGroups_; }
  const PairSet& GetAdaptiveLiftPotentialTippingFaces() const { return potentialTippingFaces_; }
  // Whether the operation is solved with the adaptive lift.
  bool UseAdaptiveLiftMode();

  // ---- Rigid groups from the selection, and the adaptive lift ----

  // Makes the rigid group from the filtered selection, lifting it when the mode asks. Answers
  // whether a group was made; the group is overwritten, with null when none results.
  bool MakeRigidGroupFromSelection(Solver* solver);
  // One rigid group per group of references; answers the lift's result.
  bool MakeMultipleRigidGroups(Solver* solver, const ReferenceGroups& groups);
  // Lets each planar face of the group tip about one fixed point. False when a face has
  // candidates of which none lies off its constructions.
  bool LiftRigidGroup(Solver* solver, RigidGroup* group);
  void AddAdaptiveLiftConstructions(LiftConstructions& constructions, Solver* solver,
                                    RigidGroup* group);
  // Ties the construction rigidly to the set and coincidently to the face's node.
  void AddAdaptiveLiftConstruction(GeometryBase* construction, Tag face, Set* set,
                                   LiftConstructions& constructions, Solver* solver);
  // The line where the two planar unders of a blend or chamfer meet; null when there is none.
  GeometryBase* MakeLiftLineOfBlendOrChamfer(Tag face, Tag under1, Tag under2, Solver* solver);
  // False for a face without vertices.
  bool AddVertexTippingCandidates(Tag face, std::vector<TippingCandidate>& candidates,
                                  BlendVertices& blendVertices, BlendUnders& blendUnders);
  bool IsTippingVertex(Tag vertex, Tag face, BlendVertices& blendVertices,
                       BlendUnders& blendUnders, Tag& faceToFix);
  void AddBlendTippingCandidates(const BlendVertices& blendVertices,
                                 const BlendUnders& blendUnders, Tag face,
                                 GeometryBase* faceGeometry,
                                 std::vector<TippingCandidate>& candidates);
  void AddAdaptiveLiftTippingPoint(const std::vector<TippingCandidate>& candidates, int index,
                                   Tag face, GeometryBase* faceGeometry, Solver* solver);
  bool IsSelectedOrInMultipleRigidGroups(Tag entity) const;
  // The pairs the last lift let move, when the lift is in use.
  void AppendLiftedPairs(Pairs& pairs);

 protected:
  // What a lift made, kept for the life of the operation. The solver owns the nodes.
  struct AdaptiveLiftRecord {
    Pairs liftedPairs;  // Emptied at the start of each lift.
    std::set<GeometryBase*> constructions;
    std::set<Node*> constructionBonds;
    std::set<GeometryBase*> tippingPoints;
    std::set<Node*> tippingPointBonds;
    std::set<GeometryBase*> fixedFaces;
  };

  explicit SolverOperation(Interaction* interaction);

  // The rule of the drags and the evaluates: the interaction's step-face type for dragging, when
  // exact dragging is on.
  StepFaceType GetSharedStepFaceType() const;
  void MarkInvalid() { invalid_ = true; }
  void SetEditsBlendRadii() { editsBlendRadii_ = true; }

  Interaction* interaction_;
  bool invalid_ = false;
  RigidGroup* rigidGroup_ = nullptr;
  std::vector<RigidGroup*> multipleRigidGroups_;
  TagSet multipleRigidGroupEntities_;
  bool editsBlendRadii_ = false;
  bool adaptiveLiftAllowed_ = false;
  AdaptiveLiftRecord adaptiveLift_;
  PairSet potentialTippingFaces_;
};

}  // namespace ZELMOUNIT017
