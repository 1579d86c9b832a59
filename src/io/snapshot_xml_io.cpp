// The snapshot cursor: documents, elements, ids and pending links.

#include "io/snapshot_xml_io.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "foundation/timer.h"
#include "io/xml_dom_cursor.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Holds a cursor in an XML tree and moves it differently for loading and for saving, with reading_
// choosing the branch. Clear starts an empty tree to write into; Load and LoadNodeFromString
// switch to reading, set the parser options before they parse, and pass the outcome through
// AcceptParse, which records a failure under id 0. Elements, ids and text then act on the element
// where cursor_ stands. Ids seen, errors and tag tables last until PrepareForLoadOrSave, whereas
// pending links survive it and stay until they are removed one by one.
constexpr int kDocumentId = 0;
constexpr int kMaxOpenAttempts = 11;
constexpr int kSecondsBetweenAttempts = 10;
constexpr std::size_t kBytesToDetectEncoding = 200;

bool checkFilenameCase = true;

// White space is the layout of a snapshot, so it is never dropped.
void UseEncoding(XmlEncoding encoding) {
  SetParserOptions({.encoding = encoding, .dropWhitespace = false});
}

// True only on a file system that opens a name in any case.
bool IsSpelledInAnotherCase(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  // A bare file name has no parent path, so the current directory is listed instead.
  fs::directory_iterator entry(path.has_parent_path() ? path.parent_path() : ".", error);
  // The name did open, so an entry spelled exactly like it clears the path. If the directory holds
  // only Part.xml and part.xml was asked for, the loop runs out and the answer is true. Only the
  // last component of the path is compared.
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    if (entry->path().filename() == path.filename()) return false;
  }
  // A listing that failed proves nothing about the spelling, so the path then passes.
  return !error;
}

// The stream returned may have failed to open, so the caller must test it. With retries off, a
// missing file costs one attempt. With them on, attempts 1 to 10 each report and sleep 10 seconds
// and the eleventh returns at once, 100 seconds of waiting in all.
std::ifstream OpenWithRetries(const char* path, const char* shownPath) {
  for (int attempts = 1;; ++attempts) {
    std::ifstream file(path ? path : "", std::ios::binary);
    if (file || attempts == kMaxOpenAttempts) return file;
    if (!ZELMO::StaticData::GetTryOpeningFileMultipleTimes()) return file;
    std::cerr << "\n**** File not found: " << shownPath << ": Tried " << attempts << " times \n";
    SleepSeconds(kSecondsBetweenAttempts);
  }
}

XmlEncoding DetectFileEncoding(std::ifstream& file) {
  char bytes[kBytesToDetectEncoding];
  file.read(bytes, sizeof bytes);
  // A file shorter than the buffer makes read set the fail bit, yet gcount still gives the number
  // of valid bytes.
  return DetectTextEncoding({bytes, static_cast<std::size_t>(file.gcount())}, true);
}

// The maps are ordered by key and then by owner, so the links of one key lie side by side. With
// entries (5,0)/3, (5,0)/9 and (5,1)/2, the key (5,0) yields owners 3 and 9. Position i of both
// vectors describes the same link, and what they held before is dropped.
template <typename Map, typename Value>
void CollectLinks(const Map& links, SnapshotXMLIO::LinkKey key, std::vector<int>& ownerIds,
                  std::vector<Value>& values) {
  ownerIds.clear();
  values.clear();
  const auto end = links.upper_bound({key, INT_MAX});
  for (auto link = links.lower_bound({key, INT_MIN}); link != end; ++link) {
    ownerIds.push_back(link->first.second);
    values.push_back(link->second);
  }
}

}  // namespace

SnapshotXMLIO::SnapshotXMLIO(std::string rootName, bool journal, bool writeVersionInfo)
    : rootName_(std::move(rootName)), journal_(journal) {
  Clear();
  if (writeVersionInfo) DoVersionInfo();
}

// Defined here, where XmlDomCursor is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
SnapshotXMLIO::~SnapshotXMLIO() = default;

void SnapshotXMLIO::Clear() {
  cursor_ = std::make_unique<XmlDomCursor>(XmlDomNode::CreateTopNode(rootName_));
  // The new cursor and writing mode must both be in place before AddNewline, which does nothing
  // while reading and otherwise adds to the current element.
  reading_ = false;
  AddNewline();
  PrepareForLoadOrSave();
}

void SnapshotXMLIO::PrepareForLoadOrSave() {
  usedIds_.clear();
  errors_.clear();
  tagTables_.clear();
}

bool SnapshotXMLIO::Load(const char* path, const char* rootName) {
  PrepareForLoadOrSave();
  reading_ = true;
  if (rootName) rootName_ = rootName;
  if (path && checkFilenameCase && IsSpelledInAnotherCase(path)) {
    std::cout << "Failed to match case on filename\n";
    return false;
  }

  const char* shownPath = path ? path : "(null)";
  std::ifstream file = OpenWithRetries(path, shownPath);
  if (!file) {
    std::cerr << "\n**** File not found: " << shownPath << "\n ";
    SetError(kDocumentId, SnapshotXMLErrorCode::kFileUnreadable);
    return false;
  }
  // The stream served only to test the path and sample its bytes. ParseFile takes the path itself,
  // so the encoding must be set before it runs.
  UseEncoding(DetectFileEncoding(file));
  XmlParseResult parse;
  cursor_ = std::make_unique<XmlDomCursor>(XmlDomNode::ParseFile(path, rootName_.c_str(), parse));
  return AcceptParse(parse, path, SnapshotXMLErrorCode::kFileUnreadable);
}

bool SnapshotXMLIO::LoadNodeFromString(const char* text, const char* wantedName) {
  UseEncoding(XmlEncoding::kUtf8);
  reading_ = true;
  XmlParseResult parse;
  const XmlDomNode node = XmlDomNode::ParseString(text, wantedName, parse);
  if (!AcceptParse(parse, text ? text : "(null)", SnapshotXMLErrorCode::kStringUnreadable)) {
    return false;
  }
  if (!cursor_->Append(node)) return false;
  // Append has moved into the new element, as BeginElement relies on when writing. Closing it
  // steps back to the parent, from which the caller can enter it by name.
  cursor_->Close(true, true);
  return true;
}

// A document that the parser only tolerates is told as a token that does not belong where it
// stands.
bool SnapshotXMLIO::AcceptParse(const XmlParseResult& parse, const char* source,
                                SnapshotXMLErrorCode malformed) {
  if (parse.error == XmlDomError::kNone && !parse.isLoose) return true;
  if (parse.error == XmlDomError::kElementNotFound) {
    SetError(kDocumentId, SnapshotXMLErrorCode::kRootNotFound);
    return false;
  }
  const XmlDomError error =
      parse.error == XmlDomError::kNone ? XmlDomError::kUnexpectedToken : parse.error;
  std::cerr << "\n**** Error [" << static_cast<int>(error) << "] occurred parsing XML string '"
            << source << "'\n";
  SetError(kDocumentId, malformed);
  return false;
}

bool SnapshotXMLIO::SaveToFile(const char* path, bool append) {
  // Runs even when the path turns out to be null, so errors from earlier work must be collected
  // before saving.
  PrepareForLoadOrSave();
  if (!path) return false;
  UseEncoding(XmlEncoding::kUtf8);
  AddNewline();
  return cursor_->Root().WriteToFile(path, "utf-8", true, append) == XmlDomError::kNone;
}

void SnapshotXMLIO::GetXMLString(std::string& text) const {
  text = cursor_->Current().CreateXMLString();
}

bool SnapshotXMLIO::s_getCheckFilenameCaseOnWin32() { return checkFilenameCase; }

void SnapshotXMLIO::s_setCheckFilenameCaseOnWin32(bool check) { checkFilenameCase = check; }

// The index counts only when reading; a writer always appends. After false there is nothing to
// end, so EndElement may follow only a true answer, which XmlElement sees to.
bool SnapshotXMLIO::BeginElement(const char* name, int index) {
  if (reading_) return cursor_->Enter(name, index);
  return name && cursor_->Append(XmlDomNode::CreateTopNode(name));
}

void SnapshotXMLIO::EndElement(bool indentEndTag, bool blankLineAfter) {
  reading_ ? cursor_->Leave() : cursor_->Close(indentEndTag, blankLineAfter);
}

int SnapshotXMLIO::GetChildElementCount(const char* name) const {
  return cursor_->Current().GetChildCount(name);
}

bool SnapshotXMLIO::HoldsChildren(const char* name, long long count) {
  return (count >= 0 && count <= GetChildElementCount(name)) || RefuseValue();
}

bool SnapshotXMLIO::Rewind(const char* name) { return reading_ && cursor_->Rewind(name); }

bool SnapshotXMLIO::DeleteElement(const char* name, int index) {
  return cursor_->DeleteChild(name, index);
}

bool SnapshotXMLIO::DeleteChildNodes() {
  cursor_->ClearCurrent();
  return true;
}

void SnapshotXMLIO::AddNewline() {
  if (!reading_) AddText("\n");
}

void SnapshotXMLIO::AddText(std::string_view text) {
  cursor_->Current().AddText(std::string(text));
}

// A reader fetches the id before the tests, a writer stores it after them, so a bad id is never
// written. If 7 comes up a second time, the insert fails and kBadId is recorded under 7; only then
// does a reader's id become 0, while a writer's stays 7. Ids passed with checkUnique false, or in
// a journal, are not remembered either.
bool SnapshotXMLIO::DoIOID(int& id, bool checkUnique) {
  if (reading_ && !DoIOIDReference("id", id)) return false;
  const bool isRepeated = checkUnique && !journal_ && id != 0 && !usedIds_.insert(id).second;
  if (id == 0 || isRepeated) {
    SetError(id, SnapshotXMLErrorCode::kBadId);
    if (reading_) id = 0;
    return false;
  }
  return reading_ || DoIOIDReference("id", id);
}

bool SnapshotXMLIO::DoIOObjectReferences(const char* elementName, const char* attributeName,
                                         std::vector<int>& ids) {
  // This counts all children of the name, including those the caller has already entered. With 5
  // children of which 2 were read, 5 slots are made, 3 are filled, and the fourth finds no next
  // child and cuts the list to 3, which also ends the loop.
  if (reading_) ids.assign(GetChildElementCount(elementName), 0);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const XmlElement element(*this, elementName);
    if (!element && reading_) {
      ids.resize(i);  // The caller had read the others already.
    } else if (!element || !DoIOIDReference(attributeName, ids[i])) {
      return false;
    }
  }
  return true;
}

void SnapshotXMLIO::AddIdMapEntry(int ownerId, LinkKey key, int value) {
  // An owner has one value for each key, so adding again replaces the earlier one.
  idMap_[{key, ownerId}] = value;
}

void SnapshotXMLIO::GetIdMapEntries(LinkKey key, std::vector<int>& ownerIds,
                                    std::vector<int>& values) const {
  CollectLinks(idMap_, key, ownerIds, values);
}

int SnapshotXMLIO::FindIdMapEntry(int ownerId, LinkKey key) {
  // Taking the node out of the map looks up and removes in one step; an empty node means there was
  // no such link.
  const auto link = idMap_.extract({key, ownerId});
  return link ? link.mapped() : -1;
}

void SnapshotXMLIO::AddIdListMapEntry(int ownerId, LinkKey key, std::vector<int> values) {
  idListMap_[{key, ownerId}] = std::move(values);
}

void SnapshotXMLIO::GetIdListMapEntries(LinkKey key, std::vector<int>& ownerIds,
                                        std::vector<std::vector<int>>& values) const {
  CollectLinks(idListMap_, key, ownerIds, values);
}

bool SnapshotXMLIO::RemoveIdListMapEntry(int ownerId, LinkKey key) {
  return idListMap_.erase({key, ownerId}) > 0;
}

// The pointer leads into the vector of tables, so it must not be kept across BeginBodyIdContext,
// which may move them, nor across the end of its own context.
ZELMO::TagTable* SnapshotXMLIO::GetTagTable() {
  if (tagTables_.empty()) BeginBodyIdContext();
  return &tagTables_.back();
}

void SnapshotXMLIO::EndBodyIdContext() {
  if (!tagTables_.empty()) tagTables_.pop_back();
}

}  // namespace ZELMOUNIT017
