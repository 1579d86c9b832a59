// Between the session and the image of a file, and between that and the disk or memory.

#include <algorithm>
#include <fstream>
#include <istream>
#include <unordered_map>

#include "corvane/call.h"
#include "files/part_image.h"
#include "files/value_stream.h"
#include "store/store.h"

using namespace corvane;

namespace {

// --- Out ---

Tags InFileOrder(Tag body) {
  // Gives the order that CheckOrder asks for: the body first, then the members, with the
  // attributes last. The partition is stable, so the members otherwise keep their order.
  Tags members = MembersOf(body, SLB_CLASS_entity);
  std::ranges::stable_partition(members, [](Tag tag) { return ClassOf(tag) != SLB_CLASS_attrib; });
  members.insert(members.begin(), body);
  return members;
}

FileImage ImageOf(SLB_tags parts) {
  RequireDistinct(parts);
  Store& store = TheStore();
  FileImage image;
  // Null is entered as itself, so that the lookup of an empty reference succeeds and leaves it
  // null.
  std::unordered_map<Tag, Tag> positions{{SLB_null_tag, SLB_null_tag}};
  const auto positionOfDefinition = [&](Tag definition) {
    // Definitions are numbered from 1 across the whole file, in order of first use. Two attributes
    // with the same definition both get its one number, and only the first of them adds the form
    // to the image.
    const auto [entry, isNew] = positions.try_emplace(definition, image.definitions.size() + 1);
    if (isNew) image.definitions.push_back(store.GetDefinition(definition).form);
    return entry->second;
  };

  for (Tag body : parts) {
    PartImage& part = image.parts.emplace_back();
    for (Tag member : InFileOrder(body)) {
      part.push_back(store.Get(member));
      positions[member] = static_cast<Tag>(part.size());
    }
    // A second pass, because a record may refer to one that comes later in the part and has no
    // position during the first.
    for (Record& record : part) {
      ForEachReference(record, [&](Tag& tag, const ReferenceRule&) { tag = positions.at(tag); });
      if (auto* attribute = record.As<AttributeRecord>()) {
        attribute->definition = positionOfDefinition(attribute->definition);
      }
    }
  }
  return image;
}

// --- In ---

// The tags of the file's definitions. None is made unless all agree with the session's.
Tags AdoptDefinitions(const std::vector<SLB_ATTDEF_sf_s>& forms) {
  Store& store = TheStore();
  Tags definitions;
  for (const SLB_ATTDEF_sf_s& form : forms) {
    const auto known = store.definitionsByName.find(form.name);
    const bool isKnown = known != store.definitionsByName.end();
    // A name that the session already knows is accepted only with an equal form. A null tag marks
    // those still to be made.
    Require(!isKnown || store.GetDefinition(known->second).form == form, SLB_ERROR_file_mismatch_c);
    definitions.push_back(isKnown ? known->second : SLB_null_tag);
  }
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (definitions[i] == SLB_null_tag) definitions[i] = store.MakeDefinition(forms[i]);
  }
  return definitions;
}

Tag AdoptPart(PartImage part, const Tags& definitions) {
  Store& store = TheStore();
  // The null in front makes position n in the file the index of its tag: a reference to 3 becomes
  // tags[3], the tag of part[2], and 0 stays null. The indexing here is unchecked and relies on
  // RequireConsistent.
  Tags tags{SLB_null_tag};
  std::generate_n(std::back_inserter(tags), part.size(), Store::NewTag);
  const Tag body = tags[1];
  for (std::size_t i = 0; i < part.size(); ++i) {
    Record& record = part[i];
    record.partition = store.currentPartition;
    record.body = body;
    ForEachReference(record, [&](Tag& target, const ReferenceRule&) { target = tags[target]; });
    if (auto* attribute = record.As<AttributeRecord>()) {
      // Unlike tags, this list has no null in front, so definition 1 is at index 0.
      attribute->definition = definitions[attribute->definition - 1];
    }
    store.Write(tags[i + 1], std::move(record));
  }
  return body;
}

// Far beyond any part that a session holds.
constexpr std::size_t kMaxPartFileBytes = std::size_t{1} << 30;
// This is 64 KiB, and also the most by which ReadPartFile can go past the limit before it stops.
constexpr std::size_t kReadBlockBytes = std::size_t{1} << 16;

// A block at a time, and only up to the first byte that no part file holds, so that a file that
// never ends, or a device, is refused rather than read for ever. No length is taken from the file.
std::string ReadPartFile(std::istream& file) {
  std::string bytes;
  while (file && bytes.size() <= kMaxPartFileBytes) {
    const std::size_t checked = bytes.size();
    bytes.resize(checked + kReadBlockBytes);
    file.read(bytes.data() + checked, kReadBlockBytes);
    // Cuts off what the read did not fill. A short read also puts the stream in a failed state,
    // which ends the loop. A file of exactly one block takes a second read that brings nothing.
    bytes.resize(checked + static_cast<std::size_t>(file.gcount()));
    // Tested after each block, so a file is refused within one block of its first unfit byte.
    Require(PartFilePrefixLength(bytes, checked) == bytes.size(), SLB_ERROR_file_corrupt_c);
  }
  // The loop also ends when the limit is passed, and that case is told apart here.
  Require(bytes.size() <= kMaxPartFileBytes, SLB_ERROR_file_corrupt_c);
  return bytes;
}

void Receive(std::string_view bytes, SLB_part_format format, int* count, SLB_tag** parts) {
  FileImage image = Decode(bytes, format);
  // Must come before anything is adopted, as AdoptDefinitions and AdoptPart take the image at its
  // word.
  RequireConsistent(image);
  const Tags definitions = AdoptDefinitions(image.definitions);
  Tags bodies;
  for (PartImage& part : image.parts) bodies.push_back(AdoptPart(std::move(part), definitions));
  HandOut(bodies, count, parts);
}

}  // namespace

SLB_error SLB_PART_transmit(SLB_tags parts, const char* file_name,
                            const SLB_PART_transmit_o_s& options) {
  return Enquiry([&] {
    Require(file_name != nullptr);
    // Encoded in full before the file is opened, since opening it empties it. If encoding fails,
    // an existing file is left as it was.
    const std::string bytes = Encode(ImageOf(parts), options.format);
    std::ofstream file(file_name, std::ios::binary);
    file << bytes;
    // Closed before the test, so that an error in writing out the last buffered bytes is noticed.
    // A failed open sets the same state, so one test covers opening, writing and closing.
    file.close();
    Require(!file.fail(), SLB_ERROR_file_access_c);
  });
}

SLB_error SLB_PART_transmit_b(SLB_tags parts, const SLB_PART_transmit_o_s& options,
                              SLB_MEMORY_block_s* block) {
  return Enquiry([&] {
    const std::string bytes = Encode(ImageOf(parts), options.format);
    // Without a block the parts are still encoded, so errors in them are reported all the same.
    if (block) *block = {.size = bytes.size(), .bytes = CopyArray(bytes)};
  });
}

SLB_error SLB_PART_receive(const char* file_name, const SLB_PART_receive_o_s& options, int* count,
                           SLB_tag** parts) {
  return Edit([&](Editor&) {
    Require(file_name != nullptr);
    std::ifstream file(file_name, std::ios::binary);
    // Tells a file that cannot be opened from one whose contents are refused.
    Require(file.is_open(), SLB_ERROR_file_access_c);
    Receive(ReadPartFile(file), options.format, count, parts);
  });
}

SLB_error SLB_PART_receive_b(const SLB_MEMORY_block_s& block, const SLB_PART_receive_o_s& options,
                             int* count, SLB_tag** parts) {
  return Edit([&](Editor&) {
    std::string bytes;
    // The blocks are joined before decoding, so the data may be split at any byte: links of 5 and
    // 3 bytes are read as one run of 8. A link may have null bytes only if its size is 0.
    for (const SLB_MEMORY_block_s* link = &block; link; link = link->next) {
      Require(link->bytes || link->size == 0);
      bytes.append(std::string_view(link->bytes, link->size));
    }
    Receive(bytes, options.format, count, parts);
  });
}
