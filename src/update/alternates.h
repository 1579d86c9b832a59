#pragma once

// An application may have an edit applied to other bodies than those it was made on. These ask its
// callbacks for them; without the callback concerned, nothing has an alternate and nothing changes.

#include <vector>

#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

ZELMOBody AlternateOf(const ZELMOBody& body);  // The null body for none.
std::vector<Tag> AlternatesOfFace(Tag face);
// A toolkit feature, such as a bend, is asked for as the kernel group that holds it, also once it
// has gone from the model.
std::vector<Tag> AlternatesOfFeature(Tag feature);
// The alternates of any entity, asked with its own class; none without the callback.
std::vector<Tag> AlternatesOf(Tag entity);
// The entity's one alternate: the null tag unless exactly one entity other than itself comes back.
Tag SingleAlternateOf(Tag entity);

// A body without an alternate stays in the list; a face without one does not.
void SwapBodiesToAlternates(std::vector<ZELMOBody>& bodies);
void SwapFacesToAlternates(std::vector<Tag>& faces);

}  // namespace ZELMOUNIT017
