/*
 * Reports the creation and changes of untagged objects to their interaction, if any.
 */
#include "foundation/rollable_value.h"

#include "session/interaction.h"

namespace ZELMOUNIT017 {

UntaggedRollable::UntaggedRollable(Interaction* interaction) : interaction_(interaction) {
  // Comes first because the rollback manager records no object without references.
  AddRef();
  if (interaction_) interaction_->ObjectCreated(this);
}

void UntaggedRollable::NotifyModified() {
  if (interaction_) interaction_->ObjectModified(this);
}

}  // namespace ZELMOUNIT017
