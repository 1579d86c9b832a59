#pragma once

// The stars of a face pattern. One element stands for each occurrence that takes part, the centre
// element for the centre occurrence. Pattern nodes carry the pattern's spacing along a direction
// or about an axis, and pattern constraints tie each element's orientation lines to another's as
// a whole number of spacing steps along a node. The solver can then change a spacing while the
// occurrences keep in step, or keep it and move the pattern whole; when an edit adds and removes
// occurrences, the step counts follow the edit.
//
// The full star places every occurrence at once, in its constructor; the sparse star places only
// the positions that configure reaches, one by one. The solver makes at most one star per pattern
// and owns it; nodes and bonds belong to the dimension system.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "solver/constructions/pattern_edit_actions.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class Geometry;
class GLine;
class Pattern;
class PatternNode;
class PatternSpacing;
struct PatternPosition;
class Reference;
class Set;
class Solver;
class StructureObject;

class EntityPatternStarBase : public Star {
 public:
  EntityPatternStarBase(Solver* solver, Pattern* pattern);
  // Destroys every element it holds.
  ~EntityPatternStarBase() override;

  StarElement* GetStarCentre() const override;
  virtual StarElement* GetOrMakeStarElement(int occurrence) = 0;
  // What the last solve did to the occurrences and spacings. Whether that could be told.
  virtual bool ComputeSolveStatus(SolveStatus& status) = 0;
  // The Y spacing as the solver has it now; false, and 0, without a Y node.
  virtual bool GetYSpacing(double& spacing) const = 0;
  // What the Y node holds for a Y spacing of the pattern, the inverse of GetYSpacing.
  virtual double YNodeValueForSpacing(double spacing) const { return spacing; }

  Pattern* GetPattern() const { return pattern_; }
  StarElement* GetStarElement(int occurrence) const;
  int CountStarElements() const;
  int GetCentreOccurrenceNum() const { return centreOccurrence_; }
  // The current values of the X and axis nodes; false, and 0, when the node does not exist.
  bool GetXSpacing(double& spacing) const;
  bool GetAxisSpacing(double& spacing) const;
  // The bonds that carry the spacings, made on first demand; null without the node they need.
  PatternSpacing* GetOrMakeXSpacingDim();
  PatternSpacing* GetOrMakeYSpacingDim();
  PatternSpacing* GetOrMakeAxisSpacingDim();
  // The geometry recorded for the centre occurrence at a face index: with vertex identifier 0 the
  // entity's, with 1 or 2 that of the edge's first or second vertex.
  bool GetCentreGeometry(int faceIndex, int vertexIdentifier, GeometryBase*& geometry) const;
  std::set<int> GetFaceIndices() const;
  const std::set<Tag>& GetMasterVerticesAdded() const { return masterVertices_; }
  const std::set<Tag>& GetNonMasterVerticesAdded() const { return nonMasterVertices_; }
  const std::vector<Bond*>& GetPatternConstraints() const { return patternConstraints_; }
  PatternNode* GetXPatternNode() const { return xNode_; }
  PatternNode* GetYPatternNode() const { return yNode_; }
  PatternNode* GetAxisPatternNode() const { return axisNode_; }

  // ---- Step counts under an edit

  // Moves the multiplier one step away from zero for each addition and one toward zero for each
  // removal between the two action indices, both included.
  static void AdjustPatternMultiplierForAddRemoveActions(
      int first, int last, int& multiplier, const std::vector<EditFacePatternActionType>& actions);
  // The step count from the last occurrence round to the centre of a closed circular pattern.
  int CalculatePatternMultipliersForClosingCircularPattern(const PatternEditActions* actions) const;
  // The step counts of an occurrence from index 0 along X and Y, and whether the edit removes it.
  bool CalculatePatternMultipliers(int occurrence, int& xMultiplier, int& yMultiplier,
                                   bool& removed, const PatternEditActions* actions) const;
  // The action index of an old occurrence in the list; -1 when the list runs out first.
  static int ActionIndexOfOldOccurrence(int occurrence,
                                        const std::vector<EditFacePatternActionType>& actions);
  static int FirstKeptIndex(const std::vector<EditFacePatternActionType>& actions);

 protected:
  // The element of an occurrence: in the occurrence's rigid set, unfixed, when the occurrences
  // are rigid (unless it is a construction); otherwise in a set of its own with a fixed RT node.
  StarElement* MakeStarElement(int occurrence, const Xform* transform, bool construction);
  // The rigid set of the occurrence's filtered faces (and the child's directions); null without
  // faces.
  Set* MakeOccurrenceSet(int occurrence);
  // Ties B's orientation lines to A's as `multiplier` steps along the node.
  void MakePatternConstraints(StarElement* a, StarElement* b, PatternNode* node, int multiplier);
  // A node of the type on the geometry of the direction reference, holding the spacing.
  PatternNode* MakePatternNode(DimSysPatternType type, Reference* direction, double spacing);
  // Whether the spacing may change at all; when it may not, the direction geometry is fixed in
  // place of constraints (all directions, or only the first).
  bool IsSpacingFree() const;
  void FixDirectionGeometry(bool allDirections);
  // The pattern's direction references: X then Y, or the axis.
  std::vector<Reference*> GetDirectionReferences() const;
  // The transform that carries one occurrence onto another; the identity when there is none. In
  // a star of leaves the numbers are leaves, each carried through its parent and child occurrence.
  Xform TransformBetween(int from, int to) const;
  // The entity's node in the part frame, made and added to the solver when missing.
  Geometry* GetOrMakePartFrameNode(Tag entity);
  void StoreElement(int occurrence, StarElement* element);

  Pattern* pattern_;
  std::map<int, StarElement*> elements_;
  int centreOccurrence_ = -1;
  std::vector<Geometry*> proxyGeoms_;
  PatternNode* xNode_ = nullptr;
  PatternNode* yNode_ = nullptr;
  PatternNode* axisNode_ = nullptr;
  PatternSpacing* xSpacing_ = nullptr;
  PatternSpacing* ySpacing_ = nullptr;
  PatternSpacing* axisSpacing_ = nullptr;
  std::vector<Bond*> patternConstraints_;
  std::map<int, GeometryBase*> centreGeometries_;
  std::map<int, std::pair<GeometryBase*, GeometryBase*>> centreVertexGeometries_;
  std::map<int, std::pair<GLine*, GLine*>> childOccurrenceLines_;
  std::set<Tag> masterVertices_;
  std::set<Tag> nonMasterVertices_;
  bool childAxesShared_ = false;
  // A star of leaves numbers each leaf parent occurrence times this count plus child occurrence;
  // 0 when the elements are the pattern's own occurrences.
  int leafChildCount_ = 0;
};

// Every occurrence at once, in one of several layouts chosen by the kind of pattern, its
// directions, its stagger and the behaviour of its structure.
class EntityPatternStar final : public EntityPatternStarBase {
 public:
  // `actions` are those of an edit, or null; `parent` the structure that holds the pattern.
  EntityPatternStar(Solver* solver, Pattern* pattern, const PatternEditActions* actions,
                    StructureObject* parent);
  // A pattern of patterns, built around the star of its centre child.
  EntityPatternStar(Solver* solver, Pattern* pattern, int centreOccurrence,
                    EntityPatternStarBase* centreChildStar);
  ~EntityPatternStar() override;

  StarElement* GetOrMakeStarElement(int occurrence) override;
  bool ComputeSolveStatus(SolveStatus& status) override;
  // Twice the Y node's value for a half-offset stagger.
  bool GetYSpacing(double& spacing) const override;
  // Half the spacing for a half-offset stagger.
  double YNodeValueForSpacing(double spacing) const override;

  // The entities of one face index, one reference per occurrence (null where it is missing):
  // each joins its occurrence's element, tied to the centre's.
  void AddPatternedEntities(int faceIndex, const std::vector<Reference*>& references,
                            Pattern* pattern);
  // One vertex tag per occurrence, 0 where there is none.
  void AddPatternedVertices(const std::vector<Tag>& vertices);
  void CreateRTConstraintsToCentreChildDirections(Pattern* centreChild, int occurrence);

  const std::vector<Geometry*>& GetProxyGeoms() const { return proxyGeoms_; }
  const std::map<int, StarElement*>& GetStaggeredElements() const { return staggeredElements_; }

 private:
  void BuildLinear(StructureObject* parent, const PatternEditActions* actions);
  void BuildGrid(const PatternEditActions* actions, bool yConstraints, bool oddConstructions,
                 StructureObject* parent);
  void BuildDimensionedOffset(double staggerValue);
  void BuildHalfOffset();
  void BuildCircular(const PatternEditActions* actions);
  void BuildLeaves(bool circular);
  void BuildUserDefined();
  // Whether the pattern, not itself a pattern of patterns, has a single parent structure that
  // changes spacing at level 1.
  bool ParentChangesSpacing() const;
  StarElement* ElementForOccurrence(int occurrence) const;

  std::map<int, StarElement*> staggeredElements_;
  std::set<int> faceIndicesAdded_;
  PatternNode* staggerNode_ = nullptr;
  PatternSpacing* staggerSpacing_ = nullptr;
  Vec staggerOffset_;
  bool halfOffset_ = false;
};

// Only the positions that configure reaches, each tied to its master occurrence.
class SparseEntityPatternStar final : public EntityPatternStarBase {
 public:
  SparseEntityPatternStar(Solver* solver, Pattern* pattern, const PatternEditActions* actions);
  ~SparseEntityPatternStar() override;

  StarElement* GetOrMakeStarElement(int occurrence) override;
  bool ComputeSolveStatus(SolveStatus& status) override;
  bool GetYSpacing(double& spacing) const override;

  void AddPatternPosition(const PatternPosition& position);
  std::map<int, int> GetOccToMasterMap() const { return occurrenceToMaster_; }

 private:
  void BuildCircular();
  void BuildRectangular();
  void AddPositionEntity(const PatternPosition& position, StarElement* element);
  void AddChildOccurrenceLines(const PatternPosition& position, StarElement* element);
  GeometryBase* GetOrMakeCentreGeometry(const PatternPosition& position);
  void AddPositionConstraints(int occurrence, StarElement* element);

  std::map<int, int> occurrenceToMaster_;
  bool spacingFree_ = false;
  const PatternEditActions* actions_;
};

}  // namespace ZELMOUNIT017
