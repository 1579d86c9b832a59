#pragma once

// The placed bodies of a clone search. A part is one body (or two) placed by the identity; an
// assembly is a set of bodies, each placed by its instance transform. Index i of the bodies is
// instance index i of every entity pair. Everything here answers in the common frame.

#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"

struct AlignedBox;
struct GeometryQuery;

namespace ZELMOUNIT017 {

class BodyInstanceManager {
 public:
  BodyInstanceManager() = default;
  BodyInstanceManager(const std::vector<Tag>& bodies, const std::vector<Xform>& transforms);
  // One body placed by the identity.
  explicit BodyInstanceManager(Tag body);

  int GetNumBodies() const { return static_cast<int>(bodies_.size()); }
  // 0 (and an assertion) outside the range.
  Tag GetBody(int index) const;
  // Empties `indices` and fills it with every body index in order.
  void GetAllBodyIndices(std::vector<int>& indices) const;
  // Null (and an assertion) outside the range.
  const Xform* GetInstanceTransform(int index) const;
  const Xform* GetTransform(const CloneEntityPair& entity) const;

  // The class of the entity's geometry, 0 when it has none; the outputs that `query` asks for
  // come back in the common frame (its transform is not read). A swept surface gives its sweep
  // direction as the direction (the caller then asks for the geometry tag too); a spun one its
  // spin axis as position and direction.
  EntityClass GetGlobalGeometryData(const CloneEntityPair& entity,
                                    const GeometryQuery& query) const;
  // The centre of the entity's kernel box in the common frame; `isCentre` false. False when the
  // kernel has no box for it.
  bool GetEntityBoxCentre(const CloneEntityPair& entity, Vec& position, bool& isCentre,
                          EntityClass& geometryClass) const;
  // A point that stands for an edge: the centre of a circle or an ellipse (`isCentre` true), the
  // box centre of a line, B-curve or intersection curve. False for any other edge.
  bool GetEdgeReferencePoint(const CloneEntityPair& edge, Vec& position, bool& isCentre,
                             EntityClass& geometryClass) const;

 private:
  std::vector<Tag> bodies_;
  std::vector<Xform> transforms_;
};

}  // namespace ZELMOUNIT017
