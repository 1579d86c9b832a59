// Makes the dimensions, and the geometry that they stand on, for desired motions and for
// relationships.

#pragma once

#include "model/reader.h"

namespace PEXOL160000 {

using RelationType = PEXOL_ZOB_relation_type;

class BondMaker {
 public:
  struct Bond {
    PEXOL_d_node* node;
    RelationType relation;
    void* relationship;  // The application's pointer.
  };

  BondMaker(Graph& graph, const Reader& reader) : graph_(graph), reader_(reader) {}

  // The node is a geometry or a set, and directions are unit vectors.
  void AddTranslation(GNode& node, const Vec3& direction);
  void AddPlanarTranslation(GNode& node, const Vec3& normal);
  void AddRotation(GNode& node, const Vec3& position, const Vec3& direction);
  void AddGeneralMotion(GNode& node);

  // False if the ends cannot have the relationship; what was made for it is then still there.
  bool AddRelationship(const PEXOL_ZOB_dnode_data_s& relationship, const std::vector<GNode*>& ends);

  // Erases all that was made from this node id on.
  void TakeBack(int firstId);

  // Those not yet taken, oldest first.
  std::vector<Bond> TakeBonds() { return std::exchange(bonds_, {}); }

 private:
  Vec3 Grip(GNode& node);
  GNode* Make(GType type, const Vec3& origin, const Vec3& direction = {0, 0, 1});
  GNode* MakeFixed(GType type, const Vec3& origin, const Vec3& direction);
  GNode* MakeCarried(GType type, const Vec3& origin, const Vec3& direction = {0, 0, 1});
  bool Join(DType type, const std::vector<GNode*>& ends, const DimensionData& data = {});
  void Lock(DType type, GType shape, const Vec3& origin, const Vec3& direction);
  void Drive(GNode* point, const Vec3& direction);

  bool AddCoplanar(GNode* a, GNode* b);
  bool AddCoplaxis(const std::vector<GNode*>& ends);
  bool AddSimilar(GNode* a, GNode* b);

  Graph& graph_;
  const Reader& reader_;
  std::vector<Bond> bonds_;

  // What the bonds at hand are for.
  GNode* set_ = nullptr;
  RelationType relation_ = RelationType::kNone;
  void* relationship_ = nullptr;
};

}  // namespace PEXOL160000
