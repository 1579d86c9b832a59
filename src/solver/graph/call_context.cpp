/*
 * Saves the current context and the two error-count switches, overlays the new context, and puts
 * all of it back at the end of the scope.
 */
#include "solver/graph/call_context.h"

#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

using ZELMO::StaticData;

CallContext CallContextGuard::current_;

CallContextGuard::CallContextGuard(const CallContext& context)
    : saved_(current_),
      countedArgumentErrors_(StaticData::GetCountSLBArgumentErrors()),
      countedOtherErrors_(StaticData::GetCountSLBOtherErrors()) {
  // Copying field by field lets an inner guard change one pointer and inherit the rest.
  if (context.dimSys) current_.dimSys = context.dimSys;
  if (context.bonds) current_.bonds = context.bonds;
  if (context.bondLabel) current_.bondLabel = context.bondLabel;
  if (context.foundRelationships) current_.foundRelationships = context.foundRelationships;
  StaticData::SetCountSLBArgumentErrors(false);
  StaticData::SetCountSLBOtherErrors(false);
}

CallContextGuard::~CallContextGuard() {
  // Restores the whole snapshot, so nested guards must end in reverse order.
  current_ = saved_;
  StaticData::SetCountSLBArgumentErrors(countedArgumentErrors_);
  StaticData::SetCountSLBOtherErrors(countedOtherErrors_);
}

}  // namespace ZELMOUNIT017
