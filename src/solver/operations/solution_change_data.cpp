#include "solver/operations/solution_change_data.h"

#include "foundation/object.h"

namespace ZELMOUNIT017 {

void SolutionChangeData::RemoveObject(Object* object) { objects_.erase(object); }

}  // namespace ZELMOUNIT017
