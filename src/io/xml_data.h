#pragma once

// Whole interactions to and from XML.
//
//   <ZELMOXML>                      A snapshot file. A snapshot string is the Interaction alone.
//     <Info/> ...                   The header.
//     <Interaction lastEntityId=…>
//       <CorvaneSessionInfo/>       The kernel's settings, which a load puts in force.
//       <Options/> <TrackingManager/>
//       <Part/> ...                 One for each body and each free geometry.
//       <RelationFinder/> ...       What belongs to the session as a whole.
//       <Instance/> <Reference/> ...
//
// A journal, with the root ZELMOJournal, holds any number of Interaction elements and the recorded
// calls. The calls are not replayed: only the bodies that they were given are loaded.

#include <string>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {

class Interaction;
class TaggedEntity;

// Made for one load or one save.
class XMLData {
 public:
  // ---- Loading ----
  // The bodies arrive in a new partition, which is left current. A load that fails says so on the
  // standard error stream and leaves neither an interaction nor any of its bodies.

  // From a snapshot, or the first interaction of a journal with the bodies of all its calls.
  Interaction* CreateInteractionFromFile(Version version, const std::string& path);
  // Appends all that a snapshot or a journal yields.
  void CreateInteractionsFromFile(Version version, const std::string& path,
                                  std::vector<Interaction*>& interactions);

  // From the reader's next child "Interaction"; from its current element when the reader has the
  // journal flag, unless `enterElement` is set. With `partitions`, bodies are grouped as they were
  // when saved. `recordedTag` gets the tag that the interaction had then.
  Interaction* CreateInteractionFromXML(Version version, SnapshotXMLIO& io,
                                        bool enterElement = false,
                                        ZELMO::ReplayPartitionPairArray* partitions = nullptr,
                                        Tag* recordedTag = nullptr);

  // ---- Saving, which leaves the model as it was ----

  // Writes no file unless the whole interaction could be written.
  bool SaveToFile(Interaction* interaction, const std::string& path);
  // Into a new child "Interaction"; into the current element when the writer has the journal flag.
  bool SaveToXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- What went wrong, by the id of the object or the part ----

  bool ErrorsExist() const { return !errors_.empty(); }
  const SnapshotXMLIO::ErrorMap& GetErrors() const { return errors_; }

 private:
  enum class FileKind { kUnreadable, kSnapshot, kJournal };

  FileKind Open(SnapshotXMLIO& io, const std::string& path);

  // These two work both ways. They read only into an interaction that is new.
  static bool DoIOOptions(Interaction& interaction, SnapshotXMLIO& io);
  static bool DoIOSessionData(Interaction& interaction, SnapshotXMLIO& io);

  SnapshotXMLIO::ErrorMap errors_;
  std::string folder_;  // Of the file being loaded: part files are sought from there.
};

// The order in which objects are written: by type, then by id.
bool SnapshotObjectLessThan(const TaggedEntity* a, const TaggedEntity* b);

}  // namespace ZELMOUNIT017
