// Making interactions from snapshots and journals.

#include <climits>
#include <filesystem>
#include <iostream>
#include <optional>

#include "foundation/environment.h"
#include "io/kernel_session_info.h"
#include "io/object_factories.h"
#include "io/xml_data.h"
#include "io/xml_part_record.h"
#include "kernel/kernel_guards.h"
#include "kernel/part_files.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "zelmo/journal_replay.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::ReplayPartitionPairArray;

// A part name that holds this is the kernel's to interpret, and is not a path.
constexpr std::string_view kPartDataKey = "zelmo_part_data:";

// No session reaches these. A document that claims to would tie up the process making marks, or
// overflow the id counter.
constexpr int kMaxMarkCount = 100'000;
constexpr int kMaxLastEntityId = INT_MAX / 2;

// The kernel's side of one load: makes a partition for it, receives its parts, and takes all of
// that away again unless the load is kept.
class PartLoader {
 public:
  PartLoader(Version version, std::string folder) : version_(version), folder_(std::move(folder)) {
    utils_.PartitionSetCurrent(partition_);
  }
  PartLoader(const PartLoader&) = delete;
  PartLoader& operator=(const PartLoader&) = delete;
  ~PartLoader();

  bool ReadParts(Interaction& interaction, SnapshotXMLIO& io, ReplayPartitionPairArray* partitions);
  void Keep() { kept_ = true; }

 private:
  void ReceivePartFile(XMLPartRecord& record, SnapshotXMLIO& io) const;
  void Adopt(const XMLPartRecord& record, Interaction& interaction, SnapshotXMLIO& io);
  void DeleteEverything();

  const SLBUtils utils_;
  const Version version_;
  const std::string folder_;
  const Tag previousPartition_ = utils_.SessionGetCurrentPartition();
  const Tag partition_ = utils_.PartitionCreateEmpty();
  std::vector<Tag> received_;
  std::vector<Tag> carriers_;  // Bodies that only brought free geometry along.
  bool kept_ = false;
};

PartLoader::~PartLoader() {
  if (!kept_) {
    DeleteEverything();
  } else if (!carriers_.empty()) {
    utils_.EntitiesDelete(carriers_);
  }
}

bool PartLoader::ReadParts(Interaction& interaction, SnapshotXMLIO& io,
                           ReplayPartitionPairArray* partitions) {
  for (int left = io.GetChildElementCount("Part"); left > 0; --left) {
    XMLPartRecord record;
    const bool isRead = record.DoIO(version_, io, partitions);
    if (isRead && !record.name.empty()) ReceivePartFile(record, io);
    received_.insert(received_.end(), record.bodies.begin(), record.bodies.end());
    if (!isRead) return false;
    Adopt(record, interaction, io);
  }
  return true;
}

void PartLoader::ReceivePartFile(XMLPartRecord& record, SnapshotXMLIO& io) const {
  const std::string path =
      record.name.find(kPartDataKey) != std::string::npos
          ? record.name
          : GetFullPath((std::filesystem::path(folder_) / record.name).c_str());
  const CurrentPartitionGuard target(record.newPartition ? utils_.PartitionCreateEmpty()
                                                         : kNullTag);
  ReceivePartFileWithRetries(path, record.bodies, nullptr, /*tries=*/1);
  if (record.bodies.empty()) {
    std::cerr << "\nXMLData::LoadPart() Unable to open file: " << path << "\n";
    io.SetError(record.id, SnapshotXMLErrorCode::kPartUnreadable);
  }
  for (const Tag body : record.bodies) DeleteReferenceDataCarriers(version_, ZELMOBody(body));
}

void PartLoader::Adopt(const XMLPartRecord& record, Interaction& interaction, SnapshotXMLIO& io) {
  int index = 0;
  for (const Tag item : record.bodies) {
    io.AddTagEntry(item, record.id, index++, record.isVirtualGeomPart);
    interaction.ProcessInputPartition(utils_.EntityGetPartition(item));
    const ZELMOBody body(item);
    if (!body.IsBody()) continue;
    record.isVirtualGeomPart ? carriers_.push_back(item) : interaction.AddSeenBody(body);
  }
}

void PartLoader::DeleteEverything() {
  std::set<Tag> ownPartitions = {partition_};
  for (const Tag item : received_) {
    if (!utils_.IsEntity(item)) continue;
    // Tags only grow, so a partition with a lower one was there before this load.
    if (const Tag partition = utils_.EntityGetPartition(item); partition >= partition_) {
      ownPartitions.insert(partition);
    } else if (ZELMOBody body(item); body.IsBody()) {
      body.Delete(version_);
    } else {
      utils_.EntityDelete(item);
    }
  }
  utils_.PartitionSetCurrent(previousPartition_);
  for (const Tag partition : ownPartitions) utils_.PartitionDelete(partition);
}

// What the saved interaction kept in its own partition goes into the new one's.
bool PairOwnPartition(Interaction& interaction, SnapshotXMLIO& io,
                      ReplayPartitionPairArray& partitions) {
  Tag recorded = kNullTag;
  if (!io.DoIO("ZELMOPartitionTag", recorded)) return false;
  if (recorded != kNullTag) partitions.Add(recorded, interaction.GetZELMOPartition());
  return true;
}

struct Counters {
  int lastEntityId = 0;
  int markCount = 0;

  bool Read(SnapshotXMLIO& io) {
    return io.DoIO("lastEntityId", lastEntityId) && lastEntityId >= 0 &&
           lastEntityId <= kMaxLastEntityId &&
           (!io.IsJournal() || io.DoIO("markCount", markCount)) && markCount >= 0 &&
           markCount <= kMaxMarkCount;
  }
};

// ---- The calls of a journal ----

// Appends the bodies of the current element, up to the first that cannot be read.
void ReadJournalBodies(Version version, SnapshotXMLIO& io, ReplayPartitionPairArray& partitions,
                       std::vector<ZELMOBody>& bodies) {
  while (true) {
    Tag item = kNullTag;
    int id = 0;
    bool isFreeGeometry = false;
    if (!io.DoIOBody(version, item, id, isFreeGeometry, &partitions)) return;
    if (const ZELMOBody body(item); body.IsBody()) bodies.push_back(body);
  }
}

bool NamesCalledInteraction(SnapshotXMLIO& io) {
  std::string direction, type;
  return io.DoIO("argType", direction) && direction != "output" && io.DoIO("type", type) &&
         type == "InteractionTag";
}

struct RecordedCall {
  std::optional<Tag> interaction;  // The tag that it had when the call was recorded.
  std::vector<ZELMOBody> bodies;
};

RecordedCall ReadCall(Version version, SnapshotXMLIO& io, ReplayPartitionPairArray& partitions) {
  RecordedCall call;
  ReadJournalBodies(version, io, partitions, call.bodies);
  while (const XmlElement argument{io, "Argument"}) {
    if (!call.interaction && NamesCalledInteraction(io)) io.DoIO("tag", call.interaction.emplace());
    ReadJournalBodies(version, io, partitions, call.bodies);
  }
  return call;
}

// Hands the bodies of each call to the interaction that `interactionFor(recorded tag)` keeps, which
// is made if it is null, and appends to `made` those that were made. A call that names none counts
// under tag 0. False when a value of a call cannot be read; the bodies of that call are then left in
// `stray`.
template <typename InteractionFor>
bool ReadCalls(Version version, SnapshotXMLIO& io, InteractionFor interactionFor,
               std::vector<Interaction*>& made, std::vector<ZELMOBody>& stray) {
  ReplayPartitionPairArray partitions;
  while (const XmlElement function{io, "Function"}) {
    RecordedCall call = ReadCall(version, io, partitions);
    if (!io.GetErrors().empty()) {
      stray = std::move(call.bodies);
      return false;
    }
    if (call.bodies.empty()) continue;
    Interaction*& interaction = interactionFor(call.interaction.value_or(kNullTag));
    if (!interaction) interaction = made.emplace_back(new Interaction(version));
    for (const ZELMOBody& body : call.bodies) interaction->BodyProcessInput(body);
  }
  return true;
}

// Undoes a load that failed in the calls: deletes the interactions it made, their bodies and the
// partitions that held them, and makes `previous` the current partition again.
void DeleteLoaded(Version version, const std::vector<Interaction*>& interactions,
                  std::vector<ZELMOBody> bodies, Tag previous) {
  const SLBUtils utils;
  std::set<Tag> partitions;
  for (Interaction* interaction : interactions) {
    std::vector<ZELMOBody> seen;
    interaction->GetSeenBodies(seen, {.includeBodiesOfParts = true});
    bodies.insert(bodies.end(), seen.begin(), seen.end());
    partitions.insert(interaction->GetZELMOPartition(/*create=*/false));
  }
  std::set<Tag> deleted;
  for (ZELMOBody& body : bodies) {
    if (!deleted.insert(body.GetTag()).second) continue;
    partitions.insert(body.GetPartition());
    body.Delete(version);
  }
  for (Interaction* interaction : interactions) interaction->Destroy();
  utils.PartitionSetCurrent(previous);
  partitions.erase(kNullTag);
  partitions.erase(previous);
  for (const Tag partition : partitions) utils.PartitionDelete(partition);
}

}  // namespace

XMLData::FileKind XMLData::Open(SnapshotXMLIO& io, const std::string& path) {
  folder_ = std::filesystem::path(GetFullPath(path.c_str())).remove_filename();
  if (io.Load(path.c_str(), "ZELMOXML")) return FileKind::kSnapshot;
  const bool hasOtherRoot = !io.GetErrors().empty() &&
                            io.GetErrors().begin()->second == SnapshotXMLErrorCode::kRootNotFound;
  if (hasOtherRoot && io.Load(path.c_str(), "ZELMOJournal")) return FileKind::kJournal;
  errors_ = io.GetErrors();
  return FileKind::kUnreadable;
}

Interaction* XMLData::CreateInteractionFromFile(Version version, const std::string& path) {
  const Tag previous = SLBUtils().SessionGetCurrentPartition();
  SnapshotXMLIO io({}, /*journal=*/false, /*writeVersionInfo=*/false);
  const FileKind kind = Open(io, path);
  if (kind == FileKind::kUnreadable) return nullptr;
  if (kind == FileKind::kSnapshot) return CreateInteractionFromXML(version, io);

  Interaction* interaction = nullptr;
  if (io.GetChildElementCount("Interaction") > 0) {
    interaction = CreateInteractionFromXML(version, io);
    if (!interaction) return nullptr;
  }
  std::vector<Interaction*> made;
  std::vector<ZELMOBody> stray;
  if (!ReadCalls(version, io, [&](Tag) -> Interaction*& { return interaction; }, made, stray)) {
    errors_ = io.GetErrors();
    if (interaction && made.empty()) made.push_back(interaction);
    DeleteLoaded(version, made, std::move(stray), previous);
    std::cerr << "\nError occurred in XMLData::CreateInteractionFromFile()\n";
    return nullptr;
  }
  return interaction;
}

void XMLData::CreateInteractionsFromFile(Version version, const std::string& path,
                                         std::vector<Interaction*>& interactions) {
  const Tag previous = SLBUtils().SessionGetCurrentPartition();
  SnapshotXMLIO io({}, /*journal=*/false, /*writeVersionInfo=*/false);
  const FileKind kind = Open(io, path);
  if (kind == FileKind::kUnreadable) return;

  std::map<Tag, Interaction*> byRecordedTag;
  bool allMade = true;
  const int count = kind == FileKind::kJournal ? io.GetChildElementCount("Interaction") : 1;
  for (int i = 0; i < count; ++i) {
    io.PrepareForLoadOrSave();
    Tag tag = kNullTag;
    Interaction* interaction = CreateInteractionFromXML(version, io, false, nullptr, &tag);
    byRecordedTag[tag] = interaction;
    interaction ? interactions.push_back(interaction) : void(allMade = false);
  }
  if (kind != FileKind::kJournal || !allMade) return;
  std::vector<Interaction*> made;
  std::vector<ZELMOBody> stray;
  const bool isRead = ReadCalls(
      version, io, [&](Tag tag) -> Interaction*& { return byRecordedTag[tag]; }, made, stray);
  interactions.insert(interactions.end(), made.begin(), made.end());
  if (!isRead) {
    errors_ = io.GetErrors();
    DeleteLoaded(version, interactions, std::move(stray), previous);
    interactions.clear();
    std::cerr << "\nError occurred in XMLData::CreateInteractionsFromFile()\n";
  }
}

Interaction* XMLData::CreateInteractionFromXML(Version version, SnapshotXMLIO& io,
                                               bool enterElement,
                                               ReplayPartitionPairArray* partitions,
                                               Tag* recordedTag) {
  PartLoader parts(version, folder_);
  std::optional<XmlElement> element;
  if (!io.IsJournal() || enterElement) element.emplace(io, "Interaction");
  const bool isEntered = element && *element;
  // The content may stand directly in the root, but a document with none is no snapshot.
  const bool hasContent = isEntered || !element || io.GetChildElementCount("Options") > 0 ||
                          io.GetChildElementCount("Part") > 0;

  XMLCorvaneSessionInfo().DoIO(io);
  if (recordedTag) io.DoIO("tag", *recordedTag);
  auto* interaction = new Interaction(version);

  Counters counters;
  const auto read = [&] {
    if (!hasContent || interaction->GetTag() == kNullTag || !counters.Read(io)) return false;
    // An object has a passing id until its own is read, which must not be that of a saved one.
    interaction->UpdateNextEntityId(counters.lastEntityId, /*renumberDuplicates=*/false);
    if (isEntered && partitions && !PairOwnPartition(*interaction, io, *partitions)) return false;
    if (!parts.ReadParts(*interaction, io, partitions)) return false;
    DoIOOptions(*interaction, io);
    return ReadSnapshotObjects(*interaction, io) && DoIOSessionData(*interaction, io);
  };
  const bool isRead = read();
  errors_ = io.GetErrors();
  if (!isRead || ErrorsExist()) {
    std::cerr << "\nError occurred in XMLData::CreateInteractionFromXML()\n";
    interaction->Destroy();
    return nullptr;
  }

  parts.Keep();
  interaction->UpdateNextEntityId(counters.lastEntityId, /*renumberDuplicates=*/true);
  for (int i = 0; i < counters.markCount; ++i) interaction->CreateMark();
  return interaction;
}

}  // namespace ZELMOUNIT017
