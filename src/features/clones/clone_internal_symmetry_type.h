#pragma once

namespace ZELMOUNIT017 {

// Whether a clone search runs in one part or across the instances of an assembly. In a part a
// match that lands on a clone already found from another of the sample's symmetric roots is not
// tested again; in an assembly each distinct set of target faces is a clone.
enum class CloneInternalSymmetryType { kPart = 0, kAssembly = 1 };

}  // namespace ZELMOUNIT017
