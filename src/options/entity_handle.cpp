#include "options/entity_handle.h"

#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

// A cref that cannot be asked is left out; with `failure` given, it also ends the list.
int KeepCustomerHandles(int version, const std::vector<Tag>& crefs, std::vector<Tag>* handles,
                        ResultType* failure) {
  int count = 0;
  for (const Tag cref : crefs) {
    if (failure && *failure) break;
    if (EntityHandle::IsValidCustomerType(ToolkitCrefAskType(version, cref, failure)) &&
        EntityHandle::IsValidCustomerIdentifier(ToolkitCrefAskIdentifier(version, cref, failure))) {
      ++count;
      if (handles) handles->push_back(cref);
    }
  }
  return count;
}

}  // namespace

Tag EntityHandle::DoMakeEntityHandle(int version, const std::vector<Tag>& entities, int type,
                                     int identifier, ResultType* result) {
  return ToolkitEntityMakeCref(version, entities, type, identifier, result);
}

void EntityHandle::DoDeleteEntityHandle(int version, Tag handle, ResultType* result) {
  ToolkitEntityDelete(version, handle, result);
}

int EntityHandle::DoEntityHandleGetType(int version, Tag handle, ResultType* result) {
  return ToolkitCrefAskType(version, handle, result);
}

int EntityHandle::DoEntityHandleGetIdentifier(int version, Tag handle, ResultType* result) {
  return ToolkitCrefAskIdentifier(version, handle, result);
}

int EntityHandle::DoEntityHandleGetEntities(int version, Tag handle, std::vector<Tag>* entities,
                                            ResultType* result) {
  return ToolkitCrefAskEntities(version, handle, entities, result);
}

int EntityHandle::DoBodyGetEntityHandles(int version, const ZELMOBody& body, int identifier,
                                         std::vector<Tag>* handles, ResultType* result) {
  if (result) *result = ResultTypeOk;
  std::vector<Tag> crefs;
  ToolkitBodyFindCrefsById(version, body.GetTag(), identifier, &crefs, result);
  return KeepCustomerHandles(version, crefs, handles, nullptr);
}

int EntityHandle::DoEntityGetEntityHandles(int version, Tag entity, std::vector<Tag>* handles,
                                           ResultType* result) {
  ResultType outcome = ResultTypeOk;
  std::vector<Tag> crefs;
  ToolkitEntityAskCrefs(version, entity, &crefs, &outcome);
  const int count = KeepCustomerHandles(version, crefs, handles, &outcome);
  if (result) *result = outcome;
  return count;
}

}  // namespace ZELMOUNIT017
