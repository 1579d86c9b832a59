#pragma once

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class VirtualVertex;

// The default configure algorithm's record of one entity that may tip about a support: what it
// is, whether configure tries it, and what was made and solved for it.
class TippingData {
 public:
  enum Kind : int {
    kNone = 0,
    kFace = 1,
    kVertex = 2,
    kVirtualVertexPoint = 3,
    kSurface = 4,  // A plane, cylinder or cone geometry.
  };

  Kind GetKind() const { return kind_; }
  void SetKind(Kind kind) { kind_ = kind; }
  Tag GetEntity() const { return entity_; }
  void SetEntity(Tag entity) { entity_ = entity; }
  // Set for a point that carries a virtual vertex; not owned.
  VirtualVertex* GetVirtualVertex() const { return virtualVertex_; }
  void SetVirtualVertex(VirtualVertex* vertex) { virtualVertex_ = vertex; }
  // Only a candidate gets a rule and tipping points.
  bool GetTippingCandidate() const { return candidate_; }
  void SetTippingCandidate(bool candidate) { candidate_ = candidate; }
  // The positions of the tipping points made for it in the found-data array.
  std::vector<int>& GetFoundDataIndices() { return indices_; }
  const std::vector<int>& GetFoundDataIndices() const { return indices_; }
  int GetRuleIndex() const { return ruleIndex_; }  // -1 for none.
  void SetRuleIndex(int index) { ruleIndex_ = index; }
  bool GetRuleSolved() const { return ruleSolved_; }
  void SetRuleSolved(bool solved) { ruleSolved_ = solved; }
  // Handed to the tipping points made for it.
  bool GetMakeGeometry() const { return makeGeometry_; }
  void SetMakeGeometry(bool make) { makeGeometry_ = make; }
  bool IsGeometryRuleUnsolved() const { return makeGeometry_ && !ruleSolved_; }

 private:
  Kind kind_ = kNone;
  Tag entity_ = kNullTag;
  VirtualVertex* virtualVertex_ = nullptr;
  bool candidate_ = false;
  std::vector<int> indices_;
  int ruleIndex_ = -1;
  bool ruleSolved_ = false;
  bool makeGeometry_ = false;
};

}  // namespace ZELMOUNIT017
