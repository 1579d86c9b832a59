#pragma once

// How the last solve moved a node, for the code that carries the solution into the model.

#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class GNode;

// The node's motion from its original geometry, and, when asked, the first value change that comes
// with it (a radius, say). False, and nothing is written, for a null node, a node that is not in
// the solver or one that did not move.
bool GetSolvedMotion(const GNode* node, Xform& motion, double* firstValue = nullptr);

}  // namespace ZELMOUNIT017
