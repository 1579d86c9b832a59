#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

// An entity handle names some topology by a type and an identifier of the application's choice, and
// follows it through modelling. It is a cref of the toolkit. The engine makes crefs of its own,
// with lower types, which the application is never shown.
//
// `version` is the interaction's API version. After a failure the answer is 0.
class EntityHandle {
 public:
  EntityHandle() = delete;

  static constexpr int kFirstCustomerType = 1001;

  static bool IsValidCustomerType(int type) { return type >= kFirstCustomerType; }
  static bool IsValidCustomerIdentifier(int identifier) { return identifier >= 1; }

  // ---- One handle. The result is written only on failure. ----

  // No entities give the null tag, and no failure.
  static Tag DoMakeEntityHandle(int version, const std::vector<Tag>& entities, int type,
                                int identifier, ResultType* result = nullptr);
  static void DoDeleteEntityHandle(int version, Tag handle, ResultType* result = nullptr);
  static int DoEntityHandleGetType(int version, Tag handle, ResultType* result = nullptr);
  static int DoEntityHandleGetIdentifier(int version, Tag handle, ResultType* result = nullptr);
  // Replaces the list, and returns its length.
  static int DoEntityHandleGetEntities(int version, Tag handle, std::vector<Tag>* entities,
                                       ResultType* result = nullptr);

  // ---- The application's handles. Both append, return how many, and always write the result. ----

  // Identifier 0 stands for all.
  static int DoBodyGetEntityHandles(int version, const ZELMOBody& body, int identifier,
                                    std::vector<Tag>* handles, ResultType* result = nullptr);
  static int DoEntityGetEntityHandles(int version, Tag entity, std::vector<Tag>* handles,
                                      ResultType* result = nullptr);
};

}  // namespace ZELMOUNIT017
