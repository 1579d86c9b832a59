#pragma once

// A family is a body, its root, with that body's construction bodies.
//
// Parent and construction body name each other by tag, and the tie counts only while both do. So a
// kernel copy of either, or one read from a file, is an ordinary body. To travel, construction
// bodies are packed into their parent.

#include "call.h"

namespace gyx {

// Null for a body that is no construction body.
Tag ParentOf(Tag body);
Tag RootOf(Tag body);

// In the order in which they were added. Packed ones are not among them.
Tags ConstructionsOf(Tag body);

// The root, then its construction bodies.
Tags FamilyOf(Tag body);

// Fails unless the entities lie in one family, whose root it returns. There must be at least one.
Tag CommonRootOf(SLB_tags entities);

// `construction` is an ordinary body without construction bodies, in the parent's partition.
void AddConstruction(Editor& editor, Tag parent, Tag construction);

// Makes it an ordinary body, and drops what tied it to its family.
void DetachConstruction(Editor& editor, Tag construction);

// Hands all construction bodies of `from` to `to`, with what ties them. `from` must then be merged
// into `to`.
void HandOverConstructions(Editor& editor, Tag from, Tag to);

// A root takes its construction bodies with it.
void DeleteBody(Editor& editor, Tag body);

// Deletes the construction bodies that no item ties to another body of the family.
void DeleteUntiedConstructions(Editor& editor, Tag root);

bool HasPackedConstructions(Tag body);
void PackConstructions(Editor& editor, Tag body);

// Does nothing when none are packed. Until this is done, items that reach into them are not found,
// so modelling calls do it first.
void UnpackConstructions(Editor& editor, Tag body);

}  // namespace gyx
