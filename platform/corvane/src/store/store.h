#pragma once

// The state of the running session: the table, each partition's history, the log of the open
// editors, and the entities that are never rolled.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "corvane/editor.h"
#include "corvane/report.h"
#include "corvane/session.h"
#include "store/entity_table.h"
#include "store/history.h"
#include "store/record.h"

namespace corvane {

struct Settings {
  bool rollback = true;
  double precision = SLB_linear_resolution;
  double anglePrecision = SLB_angular_resolution;
  bool generalTopology = false;
  bool checkArguments = true;
  bool sweptSpunSurfaces = true;
  bool checkSelfIntersection = true;
  SLB_SESSION_smp_s smp;
  std::map<int, int> softwareOptions;
};

struct Partition {
  History history;
  std::set<Tag> items;
};

struct Definition {
  SLB_ATTDEF_sf_s form;
  SLB_ATTDEF_callbacks_s callbacks;
  SLB_ATTDEF_callback_flags_s flags;
};

struct ReportRecord {
  SLB_REPORT_record_kind kind = SLB_REPORT_record_items_c;
  int id = 0;
  Tags firstList;
  Tags secondList;
  std::vector<std::vector<double>> valueLists;
  std::vector<Tags> firstLists;
  std::vector<Tags> secondLists;
};

struct Report {
  std::string name;
  std::vector<ReportRecord> records;
};

// What the open editors have done, oldest first.
struct EditLog {
  struct Write {
    Tag tag = SLB_null_tag;
    RecordPtr before;
  };

  int depth = 0;
  std::vector<Write> writes;
  std::vector<std::function<void()>> callbacks;
  std::vector<TrackRecord> trackRecords;
};

class Store {
 public:
  static void Start();
  static void Stop();

  // The running session's store, if there is one.
  static Store* Running() { return running_; }

  static Tag HighestTag();
  static Tag NewTag();

  // --- Reading ---

  const Record& Get(Tag tag) const {
    const Record* record = table.Find(tag);
    if (!record) Fail(SLB_ERROR_dead_tag_c);
    return *record;
  }

  // Fails, like Get, for a dead tag.
  SLB_class ClassOf(Tag tag) const {
    const SLB_class entityClass = table.ClassOf(tag);
    if (entityClass == SLB_CLASS_null && !table.Find(tag)) Fail(SLB_ERROR_dead_tag_c);
    return entityClass;
  }

  template <typename T>
  const T& Get(Tag tag) const {
    const T* contents = Get(tag).As<T>();
    if (!contents) Fail(SLB_ERROR_wrong_class_c);
    return *contents;
  }

  Partition& GetPartition(Tag partition);
  Definition& GetDefinition(Tag definition);

  // --- Rolled entities; an editor must be open ---

  Tag CreateFree(Contents contents, Tag partition);
  Tag CreateIn(Tag body, Contents contents);
  int TakeIdentifier(Tag body);

  void Write(Tag tag, Record record);
  void Erase(Tag tag);

  // Writes a copy of the contents that `change` has worked on.
  template <typename T, typename ChangeFunction>
  void Update(Tag tag, ChangeFunction&& change) {
    Get<T>(tag);
    Record record = Get(tag);
    change(*record.As<T>());
    Write(tag, std::move(record));
  }

  // Takes back the writes of the log from this one on.
  void UndoFrom(std::size_t firstWrite);

  // --- Rolling; no editor may be open ---

  void Apply(const Delta& delta);
  void RequireNoEditor() const { Require(log.depth == 0, SLB_ERROR_busy_c); }

  // --- Entities that are never rolled ---

  Tag Register(SLB_class entityClass, Tag partition = SLB_null_tag, Contents contents = {});
  void Unregister(Tag tag);

  Tag MakePartition();
  void DeleteMark(Tag mark);
  Tag MakeDefinition(const SLB_ATTDEF_sf_s& form);
  Tag Underlying(Tag owner, Contents shape);

  EntityTable table;
  EditLog log;
  Settings settings;

  Tag defaultPartition = SLB_null_tag;
  Tag currentPartition = SLB_null_tag;
  std::map<Tag, Partition> partitions;
  std::map<Tag, Definition> definitions;
  std::map<std::string, Tag, std::less<>> definitionsByName;
  std::map<Tag, SLB_TRANSF_sf_s> transforms;
  std::map<Tag, Report> reports;

 private:
  RecordPtr Swap(Tag tag, RecordPtr next);
  RecordPtr SwapInHistory(Tag tag, const RecordPtr& next);
  void DropUnderlying(Tag owner);

  static inline Store* running_ = nullptr;
  std::map<Tag, Tag> underlying_;
};

inline Store& TheStore() {
  if (!Store::Running()) Fail(SLB_ERROR_no_session_c);
  return *Store::Running();
}

}  // namespace corvane
