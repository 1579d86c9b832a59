#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "foundation/xml_io_base.h"

struct Dir;
struct Vec;
struct Xform;

namespace ZELMO {
class ReplayPartitionPairArray;
class SnapshotRepresentation;
}  // namespace ZELMO

namespace ZELMOUNIT017 {

class XmlDomCursor;
struct XmlParseResult;

// What went wrong with one object of a snapshot, or with the document as a whole (id 0).
enum class SnapshotXMLErrorCode {
  kBodyNotFound = 1,  // Or the body is not of a kind that the object can use.
  kInstanceNotFound = 3,
  kReferenceNotFound = 4,
  kPartUnreadable = 6,
  kFileUnreadable = 14,  // It cannot be opened, or it is not well formed.
  kStringUnreadable = 15,
  kBadId = 19,  // An id is 0, is used twice, or names no object of the right class.
  kRootNotFound = 20,
  kBadValue = 21,  // A number that is not one, does not fit or is not finite.
  kSettingOutOfRange = 22,  // A setting holds a value that it cannot take.
};

// A cursor in an XML document that works both ways, so that one function describes both how a class
// is saved and how it is loaded:
//
//   bool Thing::DoIO(SnapshotXMLIO& io) {
//     XmlElement element(io, "Thing");
//     return element && io.DoIOID(id_) && io.DoIO("radius", radius_) &&
//            EnumAttributeIO(io, "state", state_);
//   }
//
// A new cursor writes; loading makes it read. Reading is forgiving of what is absent: an absent
// attribute is no failure, and reads as empty, 0 or the given default. What is there must be what a
// writer writes: a number that is not one whole, fitting and finite number answers false and is
// recorded as kBadValue under id 0, which fails a load. Names are matched without regard to case.
// Only a well-formed document is loaded.
//
// Kernel entities are written by the functions of io/entity_io.h, and enumerations by
// EnumAttributeIO (foundation/enum_names.h).
class SnapshotXMLIO : public ZELMO::XMLIOBase {
 public:
  static constexpr int kNext = -1;
  static constexpr int kPrecision = 16;  // Significant digits: one short of an exact round trip.

  using ErrorMap = std::map<int, SnapshotXMLErrorCode>;

  // In a journal the same object appears many times, so its ids are not tested for uniqueness.
  explicit SnapshotXMLIO(std::string rootName = "ZELMOXML", bool journal = false,
                         bool writeVersionInfo = true);
  ~SnapshotXMLIO() override;
  SnapshotXMLIO(const SnapshotXMLIO&) = delete;
  SnapshotXMLIO& operator=(const SnapshotXMLIO&) = delete;

  bool IsReading() const { return reading_; }
  bool IsWriting() const { return !reading_; }
  bool IsJournal() const { return journal_; }
  void SetJournal(bool journal) { journal_ = journal; }

  // ---- Documents ----

  // Starts an empty document, for writing.
  void Clear();
  // Forgets the ids seen, the errors and the tag tables.
  void PrepareForLoadOrSave();

  // Replaces the document by the file's, and stands in its root. A failure is recorded under id 0,
  // and told on the standard error stream unless the file merely has another root.
  bool Load(const char* path, const char* rootName = nullptr);
  // Parses the text and hangs its element `wantedName` under the current one, ready to be entered.
  bool LoadNodeFromString(const char* text, const char* wantedName);
  bool SaveToFile(const char* path, bool append = false);
  // The current element, with all that it holds.
  void GetXMLString(std::string& text) const;

  // Whether Load refuses a path whose case differs from the file's, on a file system that would
  // open it. On at first.
  static bool s_getCheckFilenameCaseOnWin32();
  static void s_setCheckFilenameCaseOnWin32(bool check);

  // The last error of each object.
  void SetError(int id, SnapshotXMLErrorCode code) { errors_[id] = code; }
  // Records kBadValue for the document, and answers false.
  bool RefuseValue();
  const ErrorMap& GetErrors() const { return errors_; }

  // ---- Elements ----

  // Writing: appends a child and enters it. Reading: enters the next child of that name, or the
  // one with that index among them; false, and nothing to end, when there is none.
  bool BeginElement(const char* name, int index = kNext);
  // The flags concern only the layout of what is written.
  void EndElement(bool indentEndTag = true, bool blankLineAfter = true);

  int GetChildElementCount(const char* name) const;
  // Whether a count read from the document can be that of the current element's children of the
  // name: not negative, and no more than there are. Records kBadValue when it cannot.
  bool HoldsChildren(const char* name, long long count);
  // Reading: makes the child of that name that was entered last the next one again.
  bool Rewind(const char* name);
  bool DeleteElement(const char* name, int index = kNext);
  // Empties the current element, and forgets how far its children had been read.
  bool DeleteChildNodes();

  void AddNewline();  // Does nothing while reading.
  void AddText(std::string_view text);

  // ---- Values ----
  // `name` is an attribute of the current element; null, or a form without it, means its text.

  // An empty string is not written. An element's text is read without surrounding white space.
  bool DoIO(const char* name, std::string& value);
  bool DoIO(std::string& value) { return DoIO(nullptr, value); }
  // For writing only: false when reading.
  bool DoIO(const char* name, std::string_view text);
  bool DoIO(std::string_view text) { return DoIO(nullptr, text); }

  // An absent or empty number reads as 0 (or the default given).
  bool DoIO(const char* name, int& value);
  bool DoIO(int& value) { return DoIO(nullptr, value); }
  bool DoIO(const char* name, double& value, int precision = kPrecision);
  bool DoIO(const char* name, double& value, double defaultValue, int precision);
  bool DoIO(const char* name, double& value, double) = delete;  // A default needs the precision.
  bool DoIO(double& value) { return DoIO(nullptr, value); }

  bool DoIO(const char* name, bool& value, bool defaultValue = false);
  bool DoIO(bool& value) { return DoIO(nullptr, value); }

  // Numbers apart by spaces, in the attribute `name` or as the text of a child of that name.
  // What is missing reads as zeros: the origin, the z axis.
  bool DoIO(double* values, int count, const char* name, bool asElement);
  bool DoIO(Vec& point, const char* name, bool asElement);
  bool DoIO(Dir& direction, const char* name, bool asElement);
  // As a child "Transform", whose absence reads as the identity, or as this element's text.
  bool DoIO(Xform& transform, bool asElement);

  bool DoIOName(std::string& name) { return DoIO("name", name); }
  bool DoIOName(std::string_view name) { return DoIO("name", name); }

  // ---- Object ids ----

  // The object's own id. Fails with kBadId for 0 and, if checked, for one met before.
  bool DoIOID(int& id, bool checkUnique = true);
  // Another object's id, or 0 for none.
  bool DoIOIDReference(const char* name, int& id);
  // One child element for each id. Reading replaces the list.
  bool DoIOObjectReferences(const char* elementName, const char* attributeName,
                            std::vector<int>& ids);

  // ---- Links to objects that are not loaded yet ----
  // An owner that cannot resolve a link leaves it here under the key of what it waits for: that
  // object's id and a second number, such as an instance's id. Once loaded, the object collects
  // its waiting owners, in order of their ids, completes the links and removes them.

  using LinkKey = std::pair<int, int>;

  void AddIdMapEntry(int ownerId, LinkKey key, int value);
  void GetIdMapEntries(LinkKey key, std::vector<int>& ownerIds, std::vector<int>& values) const;
  // REMOVES the entry and returns its value; -1 when there is none.
  int FindIdMapEntry(int ownerId, LinkKey key);
  bool HasPendingIdLinks() const { return !idMap_.empty(); }

  void AddIdListMapEntry(int ownerId, LinkKey key, std::vector<int> values);
  void GetIdListMapEntries(LinkKey key, std::vector<int>& ownerIds,
                           std::vector<std::vector<int>>& values) const;
  bool RemoveIdListMapEntry(int ownerId, LinkKey key);
  bool HasPendingIdListLinks() const { return !idListMap_.empty(); }

  // ---- Bodies ----

  // A child "Body" that holds a body, or a free geometry, as the kernel's part data. Writing leaves
  // the model as it was. With an id other than 0 the item is entered in the tag table.
  bool DoIOBody(int version, Tag& body, int& id, bool& isVirtualGeomPart,
                ZELMO::ReplayPartitionPairArray* partitions);
  bool DoIOBody(int version, Tag& body, bool& isVirtualGeomPart);

  // The innermost tag table, made if there is none.
  ZELMO::TagTable* GetTagTable() override;
  // Give a stretch of work a table of its own.
  void BeginBodyIdContext() { tagTables_.emplace_back(); }
  void EndBodyIdContext();
  // Appends the current table to the snapshot's entity data.
  bool GetSnapshotEntityData(ZELMO::SnapshotRepresentation& snapshot);

  // ---- The header: when, where and with what a document was written ----

  void DoVersionInfo();
  // A non-zero `number` is appended to the name. A null name means the host application.
  void DoModuleInfo(const char* moduleName, int number);

 private:
  template <typename Value>
  using LinkMap = std::map<std::pair<LinkKey, int>, Value>;

  // Records the outcome of a parse, of which `source` is the path or the text.
  bool AcceptParse(const XmlParseResult& parse, const char* source, SnapshotXMLErrorCode malformed);

  std::string rootName_;
  bool journal_;
  bool reading_ = false;
  std::unique_ptr<XmlDomCursor> cursor_;
  LinkMap<int> idMap_;
  LinkMap<std::vector<int>> idListMap_;
  std::vector<ZELMO::TagTable> tagTables_;
  std::set<int> usedIds_;
  ErrorMap errors_;
};

// Enters an element for the length of a scope. False when a reader finds none.
class XmlElement {
 public:
  XmlElement(SnapshotXMLIO& io, const char* name, int index = SnapshotXMLIO::kNext)
      : io_(io), entered_(io.BeginElement(name, index)) {}
  ~XmlElement() {
    if (entered_) io_.EndElement();
  }
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  explicit operator bool() const { return entered_; }

 private:
  SnapshotXMLIO& io_;
  bool entered_;
};

}  // namespace ZELMOUNIT017
