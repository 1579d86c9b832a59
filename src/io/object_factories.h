#pragma once

namespace ZELMOUNIT017 {

class Interaction;
class SnapshotXMLIO;

// Makes the objects of the reader's current element, class by class, each after those that it may
// refer to. Elements of unknown names are passed over. Stops at the first that cannot be read.
bool ReadSnapshotObjects(Interaction& interaction, SnapshotXMLIO& io);

}  // namespace ZELMOUNIT017
