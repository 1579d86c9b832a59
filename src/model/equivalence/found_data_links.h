#pragma once

// The links from objects back to their found-data records, whatever the class of the object. An
// object of a class that keeps no such link answers null, and ignores a new one.

namespace ZELMOUNIT017 {

class FoundData;
class FoundDataMember;
class Object;

// Kept by relations, equivalence classes and virtual vertices.
FoundData* GetFoundDataOf(const Object* object);
void SetFoundDataOf(Object* object, FoundData* record);

// Kept by references, equivalence classes and class references.
FoundDataMember* GetMemberRecordOf(const Object* object);
void SetMemberRecordOf(Object* object, FoundDataMember* record);

}  // namespace ZELMOUNIT017
