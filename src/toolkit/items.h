#pragma once

// The toolkit's items in general: their classes, attributes on them, and crefs.

#include <string>
#include <vector>

#include "kernel/entity_class.h"
#include "toolkit/call_frame.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

// ---- Classes ----

// A GYX_CLASS_ value, or SLB_CLASS_null for a tag that names nothing.
SLB_class ToolkitItemAskClass(int version, Tag tag);
// A plain kernel entity gets the class that SLBUtils gives it.
EntityClass ToolkitItemEntityClass(int version, Tag tag);
// For a class that is not the toolkit's, true when the tag names nothing.
bool ToolkitItemIsOfEntityClass(int version, Tag tag, EntityClass entityClass);

// True for any live kernel entity too.
bool ToolkitIsItem(int version, Tag tag);
// True only for what the toolkit itself made.
bool ToolkitIsToolkitOwnedItem(int version, Tag tag);
bool ToolkitIsPlate(int version, Tag tag);
bool ToolkitIsJoint(int version, Tag tag);
bool ToolkitIsFeature(int version, Tag tag);

// ---- Attributes ----

// An unknown name gives the null tag.
GYX_error ToolkitAttdefFind(int version, const std::string& name, Tag& attdef);
GYX_error ToolkitAttdefCreate(int version, const SLB_ATTDEF_sf_s& form, Tag& attdef);
GYX_error ToolkitAttribCreateEmpty(int version, Tag entity, Tag attdef, Tag& attrib);
bool EntityHasAttributes(Tag entity, Tag attdef);

// ---- Deleting, and crefs ----
// These write Failure into the result, and on success leave it as the caller set it. Lists are
// replaced, and their length is returned.

void ToolkitEntityDelete(int version, Tag entity, ResultType* result = nullptr);

// No entities give the null tag, and no failure.
Tag ToolkitEntityMakeCref(int version, const std::vector<Tag>& entities, int type, int identifier,
                          ResultType* result = nullptr);
int ToolkitCrefAskEntities(int version, Tag cref, std::vector<Tag>* entities,
                           ResultType* result = nullptr);
int ToolkitCrefAskIdentifier(int version, Tag cref, ResultType* result = nullptr);
int ToolkitCrefAskType(int version, Tag cref, ResultType* result = nullptr);
int ToolkitEntityAskCrefs(int version, Tag entity, std::vector<Tag>* crefs,
                          ResultType* result = nullptr);
// Identifier 0 stands for all.
int ToolkitBodyFindCrefsById(int version, Tag body, int identifier, std::vector<Tag>* crefs,
                             ResultType* result = nullptr);

}  // namespace ZELMOUNIT017
