// What every object has, whatever its type.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/object.h"

namespace ZELMOUNIT017 {

void Implementation::DestroyObject(const Handle& handle, int object, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Object>(object);
  if (found && frame.Require(frame->IsObjectDeletable(found), ResultTypeOperationInProgress)) {
    found->Destroy();
  }
}

int Implementation::ObjectGetId(const Handle& handle, int object, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<TaggedEntity>(object);
  return found ? found->GetId() : 0;
}

std::uint64_t Implementation::ObjectGetApplicationData(const Handle& handle, int object,
                                                       ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Object>(object);
  return found ? found->GetApplicationData() : 0;
}

void Implementation::ObjectSetApplicationData(const Handle& handle, int object, std::uint64_t data,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<Object>(object)) found->SetApplicationData(data);
}

std::string Implementation::ObjectGetApplicationString(const Handle& handle, int object,
                                                       ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Object>(object);
  const char* text = found ? found->GetApplicationString() : nullptr;
  return text ? text : "";
}

void Implementation::ObjectSetApplicationString(const Handle& handle, int object,
                                                const std::string& text, ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<Object>(object)) found->SetApplicationString(text.c_str());
}

Array<ApplicationProperty> Implementation::ObjectGetApplicationProperties(const Handle& handle,
                                                                          int object,
                                                                          ResultType& result) {
  EntryFrame frame(handle, result);
  Array<ApplicationProperty> properties;
  if (const auto* found = frame.Find<Object>(object)) {
    for (ApplicationProperty property : found->GetApplicationProperties()) properties.Add(property);
  }
  return properties;
}

void Implementation::ObjectAddApplicationProperty(const Handle& handle, int object,
                                                  ApplicationProperty property,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<Object>(object)) found->AddApplicationProperty(property);
}

void Implementation::ObjectRemoveApplicationProperty(const Handle& handle, int object,
                                                     ApplicationProperty property,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<Object>(object)) found->RemoveApplicationProperty(property);
}

}  // namespace ZELMOUNIT017
