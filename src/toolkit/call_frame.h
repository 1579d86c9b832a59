#pragma once

// What all wrappers of the face-change toolkit share. The engine reaches the toolkit through them.
//
// Most take the interaction's API version first, and hand the toolkit the matching behaviour
// version in place of whatever the options held. They come in three kinds.
//  - Those that return a GYX_error pass the toolkit's answer on; map it with ToolkitErrorToResult.
//  - Checked wrappers take an optional result, and write Ok, BadInput (a null tag or an empty list,
//    for which the toolkit is not called) or Failure. After a failure they answer 0 or false.
//  - The long modelling calls (toolkit/modelling.h) can also be aborted.
// Wrappers that change the model are bracketed by a debug report when journalling is on.

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "gyx/types.h"

namespace ZELMOUNIT017 {

// The toolkit behaviour that belongs to an API version. The environment variable
// ZELMO_DEBUG_GYX_VERSION, read once, overrides it.
int GetToolkitVersion(int version);

// Failure for a code without a result of its own, such as that of an aborted call.
ResultType ToolkitErrorToResult(GYX_error error);

// The name under which the API library knows this engine.
const char* GetUnitName();

}  // namespace ZELMOUNIT017
