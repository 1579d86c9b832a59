#pragma once

namespace ZELMOUNIT017 {

class Object;

// What a solve changed, entity by entity and for each rigid relation.
class SolutionChangeData {
 public:
  void RemoveObject(Object* object);
};

}  // namespace ZELMOUNIT017
