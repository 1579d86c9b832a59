#pragma once

#include "model/relations/relation_bindable_object.h"

namespace ZELMOUNIT017 {

// A point that several entities define although no vertex stands there.
class VirtualVertex : public RelationBindableObject {
 public:
  Reference* GetPointReference() const;  // May be null.
  Tag GetVirtualPointEntityTag() const;
};

}  // namespace ZELMOUNIT017
