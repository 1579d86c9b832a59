#pragma once

namespace ZELMOUNIT017 {

class Interaction;
class Object;
class StructureObject;

// Works out the hierarchy of patterns and mirrors that an object belongs to.
class StaticStructureAnalyser {
 public:
  StaticStructureAnalyser(Object& object, Interaction& interaction);

  StructureObject* GetTopLevelParentOfStructureWithLowestID() const;  // Null when there is none.
};

}  // namespace ZELMOUNIT017
