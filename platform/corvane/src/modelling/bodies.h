#pragma once

// What the calls that join and part topology owe to a body as a whole.

#include "corvane/editor.h"

namespace corvane {

// Gives the body the narrowest type that is true of it, and its shells. A wire that branches or
// has lone vertices is general, and a sheet that has closed stays a sheet.
void Settle(Editor& editor, Tag body);

// Moves faces, wire edges and lone vertices into a new body of the same type, with the listed
// geometry that groups tie to them. Neither body is settled.
Tag MoveToNewBody(Editor& editor, const Tags& topologies);

// Makes a settled body of each piece; a cavity stays with the solid round it. The original is
// first.
Tags Disjoin(Editor& editor, Tag body);

// For the calls whose caller chooses between the two.
Tags SettleOrDisjoin(Editor& editor, Tag body, bool allowDisjoint);

// The one body of the entities, which must be distinct and of the class.
Tag CommonBody(SLB_tags entities, SLB_class entityClass);

// Deletes edges without fins, and the vertices that only they have. A body cannot be empty, so the
// last edge leaves one vertex behind.
void DeleteWireEdges(Editor& editor, SLB_tags edges);

}  // namespace corvane
