#pragma once

// Steps that the editor's source files share. They write to the store, so an editor must be open.

#include <span>

#include "corvane/editor.h"
#include "store/store.h"

namespace corvane {

// Fails unless the entity is of the class and in the body.
void RequireMember(Tag entity, SLB_class entityClass, Tag body);

// Puts the entity and its attributes into a body and its partition, under a new identifier. The
// entity's groups are the caller's affair.
void Rehome(Tag entity, Tag body);

// Takes geometry out of its body and that body's groups.
void SetFree(Tag geometry);

// Deletes one entity and its attributes and takes it out of its groups, whatever else names it.
void Discard(Tag entity);

// Discards geometry unless topology still uses it. Accepts the null tag.
void DiscardIfUnused(Tag geometry);

// Gives `to` copies of all attributes of `from`.
void CopyAttributes(Editor& editor, Tag from, Tag to);

// Queue the callbacks of the definitions that the entity carries.
void QueueCopyCallbacks(Tag original, Tag copy);

// Makes the plans the loops of `face` in place of `loops`, which may be of other faces, reusing
// those loops and their fins where it can. Returns the loop of each plan.
Tags ReplaceLoops(Tag face, SLB_tags loops, std::span<const LoopPlan> plans);

}  // namespace corvane
