#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureFoundData;
class EquivalenceClass;
class FoundData;
class Interaction;
class Object;
class OffsetData;
class Reference;
class Relation;
class VirtualVertex;

// Keeps an interaction's found data in step with configure, and answers what is relaxed.
//
// The configure options can ask that the application's own relations and classes be relaxed when
// the geometry no longer bears them out. That is decided for each object when it is first asked
// about during a configure, so the questions here may make and change records.
//
// The manager holds tags only, and never destroys a record.
class FoundDataManager {
 public:
  void SetInteraction(Interaction* interaction) { interaction_ = interaction; }

  // ---- Recording (found_data_manager.cpp)

  // Before a configure: marks every record as not found, and indexes them afresh. A record made in
  // any other way than by the next three is not in the index until then.
  void ReInitialise();

  // These mark the record as found, making it if need be.
  FoundData* RecordFoundEquivalenceClass(EquivalenceClass* equivalenceClass);
  FoundData* RecordFoundRelation(Relation* relation);
  // False for what gets no record.
  bool RecordConfigureFoundData(const ConfigureFoundData& found, bool impure);

  FoundData* FindFoundData(const ConfigureFoundData& found) const;

  // ---- What is relaxed. Whatever has no record is not.

  bool IsConfigureFoundDataRelaxed(const ConfigureFoundData& found) const;
  bool IsRelaxed(const OffsetData& offset) const;  // Shell records do not count.
  bool IsRelaxed(const EquivalenceClass* equivalenceClass);
  bool IsRelaxed(const Relation* relation);
  bool IsRelaxed(const VirtualVertex* vertex) const;

  // Whether an object at any depth below a class or a relation may be let go by it: when the parent
  // is relaxed whole; when the object is relaxed in it or in something above it; when it is a class
  // all of whose members are; or, with `searchPaths`, when every way up to the parent leads through
  // a class in which the object is relaxed and which is itself relaxed in the parent.
  bool IsMembershipRelaxed(const Object* object, const Object* parent, bool searchPaths = true);
  // Whether the object is in a class, and relaxed in everything at the top of its hierarchy.
  bool IsEquivalenceClassMemberRelaxed(const Object* object);

  // ---- Relaxing what the geometry does not bear out (found_data_identification.cpp)

  // Judges a relation or a class, and then what stands above the class. Acts only during a
  // configure by algorithm 2, and once for each object.
  void RecordRelaxableObject(const Object* object);
  // Judges without recording. True when the whole or some members are to be relaxed.
  bool IdentifyRelaxableObjectOrMembers(const Object* object, bool& relaxWhole,
                                        std::vector<Object*>& members) const;
  bool TestIdentifyRelaxableObjectOrMembers(const Object* object, bool& relaxWhole,
                                            std::vector<Object*>& members) const {
    return IdentifyRelaxableObjectOrMembers(object, relaxWhole, members);
  }

  // Whether the options give up an object with its application properties, and no pending
  // operation is about it.
  bool IsRelaxableObject(const Object* object) const;
  // The kind of found relationship that would bear out a relation between classes.
  static bool GetRelationRelationshipType(const Relation* relation,
                                          GeometricFindRelationshipType& type);
  // The nearest class of the type above the reference as it stood before the last find.
  EquivalenceClass* FindUsingEquivalenceClassOfType(Reference* reference,
                                                    EquivalenceClassType type) const;

 private:
  FoundData* RecordFoundObject(Object* object, FoundDataType type);
  void AddToIndex(const FoundData& record);
  bool IsRelaxedOnEveryPath(const Object* object, const Object* parent);

  bool IdentifyRelaxableRelation(const Relation& relation) const;
  bool IdentifyRelaxableEquivalenceClassOrMembers(const EquivalenceClass& equivalenceClass,
                                                  bool& relaxWhole,
                                                  std::vector<Object*>& members) const;

  Interaction* interaction_ = nullptr;
  std::map<Tag, std::set<Tag>> recordsByKey_;  // By the object's tag, or by each kernel entity.
  std::set<Tag> identifiedObjects_;
  std::set<Tag> excludedObjects_;
};

}  // namespace ZELMOUNIT017
