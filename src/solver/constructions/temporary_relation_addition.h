#pragma once

// A relation added on trial on top of the built constraint model, so that the update's solve can
// add given relations one at a time and keep those that solve.
//
// The relation's first reference must be held by the solver already; each further reference is
// held fixed for the trial, by a new node where it had none or where its node was free. Deleting
// the addition takes the relation's bonds out again and takes back, or restores, every node the
// trial touched.

#include <map>
#include <utility>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class GeometryBase;
class Relation;
class Solver;

class TemporaryRelationAddition {
 public:
  using ConstructionKey = std::pair<RefDefPair, GeometrySubtype>;

  // Null when the trial cannot be set up: the first reference is not in the solver, a further one
  // cannot be held fixed, or the solver refuses the relation.
  static TemporaryRelationAddition* Create(Solver* solver, Relation* relation);
  TemporaryRelationAddition(Solver* solver, Relation* relation, bool& ok);
  ~TemporaryRelationAddition();
  TemporaryRelationAddition(const TemporaryRelationAddition&) = delete;
  TemporaryRelationAddition& operator=(const TemporaryRelationAddition&) = delete;

  // Deletes each in order and empties the list.
  static void DeleteTemporaryRelationAdditions(std::vector<TemporaryRelationAddition*>& additions);

  Relation* GetRelation() const { return relation_; }
  const std::vector<ConstructionKey>& GetConstructionKeys() const { return constructionKeys_; }
  const std::vector<RefDefPair>& GetMadeNodes() const { return madeNodes_; }
  const std::map<RefDefPair, GeometryBase*, RefDefPairLessThan>& GetReplacedNodes() const {
    return replacedNodes_;
  }

 private:
  bool HoldFurtherReference(const RefDefPair& pair);

  Solver* solver_;
  Relation* relation_;
  std::vector<ConstructionKey> constructionKeys_;
  std::vector<RefDefPair> madeNodes_;
  std::map<RefDefPair, GeometryBase*, RefDefPairLessThan> replacedNodes_;
};

}  // namespace ZELMOUNIT017
