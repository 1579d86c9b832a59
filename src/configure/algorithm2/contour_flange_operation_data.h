#pragma once

// How the pending operation edits each contour flange, gathered once before the expansion. A drag
// records its direction and the columns it moves; a sheet-metal thickness change records its
// bodies. From that the record sets every flange's edit type: row (0, the flange is not edited),
// column (1, it changes), whole (2, it moves whole) or none (3, its body's thickness changes, so
// no drag edits it). It lives on the stack for one configure.

#include <map>
#include <set>

#include "foundation/api_enums.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"

namespace ZELMOUNIT017 {

class ConfigureManager2;
class ContourFlange;

// The columns of each flange that the drag moves.
using MovedColumns = std::map<ContourFlange*, std::set<int>, TaggedEntityPtrLessThan>;

class ContourFlangeOperationData {
 public:
  // Reads the pending operations: the first evaluate stops the search; the first drag with a
  // direction and dragged faces records its type, direction and moved columns and stops it; a
  // thickness change adds its bodies and the search goes on. Without a contour flange in the
  // interaction, or without an operation, the record stays empty (type 0).
  ContourFlangeOperationData(ConfigureManager2* owner, const ContourFlangePositions& platePositions,
                             const BasePlateForColumnsMap& basePlateForColumns);

  // For a thickness change: every flange gets 0, or 3 when its body is changed; the top-row
  // thickness faces of a changed flange join the solver's entity set.
  void SetEditTypesForBodyOperation(std::map<ContourFlange*, ContourFlangeEditType>& editTypes);
  // For a drag: every flange gets 0, 2 when the drag moves it whole, or 1 when it moves some of
  // its columns in a way that changes it; then the flanges that meet a changed one are settled.
  void SetEditTypesForDragOperation(std::map<ContourFlange*, ContourFlangeEditType>& editTypes);
  // A linear drag changes a flange when it runs within the flange's plane; a planar or rotating
  // drag when its normal or axis is the flange's normal.
  // A zero direction changes nothing.
  bool ShouldChangeContourFlange(ContourFlange* flange, const Vec& direction);

  // Fills the moved columns and the dragged single-base-plate flanges from the dragged faces.
  void CollectSectionedColumns(const ContourFlangePositions& platePositions,
                               const BasePlateForColumnsMap& basePlateForColumns);
  // Marks the flanges that meet a changed one at an end column and that the drag changes too.
  void SetIntersectingFlangeEditTypes(std::map<ContourFlange*, ContourFlangeEditType>& editTypes);

  ConfigureManager2* GetOwner() const { return owner_; }
  OperationType GetOperationType() const { return operationType_; }
  // A unit vector, or zero when no drag gave a direction.
  const Vec& GetDragDirection() const { return dragDirection_; }
  const MovedColumns& GetMovedColumns() const { return movedColumns_; }
  MovedColumns& GetMovedColumns() { return movedColumns_; }
  const TaggedSet<ContourFlange>& GetDraggedSingleBasePlateContourFlanges() const {
    return draggedSingleBasePlateFlanges_;
  }
  TaggedSet<ContourFlange>& GetDraggedSingleBasePlateContourFlanges() {
    return draggedSingleBasePlateFlanges_;
  }
  const std::set<ZELMOBody>& GetOperationBodies() const { return operationBodies_; }

 private:
  ConfigureManager2* owner_ = nullptr;
  OperationType operationType_ = OperationTypeNone;
  Vec dragDirection_;
  MovedColumns movedColumns_;
  TaggedSet<ContourFlange> draggedSingleBasePlateFlanges_;
  std::set<ZELMOBody> operationBodies_;
};

}  // namespace ZELMOUNIT017
