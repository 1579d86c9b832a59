// The layout of a part file, stated once for reading and writing.

#include <type_traits>

#include "files/part_image.h"
#include "files/value_stream.h"

namespace corvane {
namespace {

// Raise it with any change below, or to the order of Contents or FieldValue.
constexpr int kSchemaVersion = 1;

// One set of Transfer overloads serves both directions. Stream::kReads decides at compile time
// whether the stream fills the values or takes them, so the parameters are mutable references even
// when writing. A field left out of its overload is lost without an error, since reader and writer
// skip it alike.
template <typename Stream>
class Schema {
 public:
  explicit Schema(Stream& stream) : stream_(stream) {}

  void Transfer(FileImage& image) {
    // The version stands ahead of the lists, so a file with another number fails as a mismatch
    // before any of its records are read. When writing, the check compares the constant with
    // itself.
    int version = kSchemaVersion;
    Transfer(version);
    Require(version == kSchemaVersion, SLB_ERROR_file_mismatch_c);
    stream_.EndLine();
    All(image.definitions, image.parts);
  }

 private:
  // The comma fold runs from left to right, so the order of the arguments is the order in the
  // file.
  template <typename... Values>
  void All(Values&... values) {
    (Transfer(values), ...);
  }

  // --- Plain values ---

  void Transfer(int& value) { stream_.Value(value); }
  void Transfer(double& value) { stream_.Value(value); }
  void Transfer(std::string& value) { stream_.Value(value); }

  template <typename T>
  requires std::is_enum_v<T> || std::is_same_v<T, bool> || std::is_same_v<T, char16_t>
  void Transfer(T& value) {
    // The cast back and the comparison refuse a number that the type cannot hold: 2 read for a
    // bool becomes true, which is 1, and 70000 read for a char16_t becomes 4464.
    int number = static_cast<int>(value);
    Transfer(number);
    value = static_cast<T>(number);
    Require(static_cast<int>(value) == number, SLB_ERROR_file_corrupt_c);
  }

  // An address means nothing to another process.
  void Transfer(void*& pointer) {
    int placeholder = 0;
    Transfer(placeholder);
    pointer = nullptr;
  }

  template <typename T>
  void Transfer(std::vector<T>& list) {
    TransferList(list);
  }
  void Transfer(std::u16string& text) { TransferList(text); }

  template <typename List>
  void TransferList(List& list) {
    // A reader overwrites this count with the one in the file. It then appends one element at a
    // time and fills it by index, so the list has to be empty when reading starts.
    std::size_t count = list.size();
    stream_.Count(count);
    for (std::size_t i = 0; i < count; ++i) {
      if constexpr (Stream::kReads) list.push_back({});
      Transfer(list[i]);
    }
  }

  template <typename... Alternatives>
  void Transfer(std::variant<Alternatives...>& value) {
    // The index goes first, because the reader must construct the right alternative before visit
    // can fill it. For index 2 the fold passes positions 0 and 1 and emplaces the third type.
    int index = static_cast<int>(value.index());
    Transfer(index);
    if constexpr (Stream::kReads) {
      Require(index >= 0 && index < static_cast<int>(sizeof...(Alternatives)),
              SLB_ERROR_file_corrupt_c);
      int position = 0;
      ((position++ == index ? void(value.template emplace<Alternatives>()) : void()), ...);
    }
    std::visit([&](auto& alternative) { Transfer(alternative); }, value);
  }

  // --- Geometry ---

  void Transfer(Vec3& vector) { All(vector.x, vector.y, vector.z); }
  void Transfer(SLB_vector_s& vector) { All(vector.x, vector.y, vector.z); }
  void Transfer(SLB_axis_s& axis) { All(axis.location, axis.direction); }
  void Transfer(Curve& curve) { TransferShape(curve, CurveFromNumbers); }
  void Transfer(Surface& surface) { TransferShape(surface, SurfaceFromNumbers); }

  template <typename Shape, typename FromNumbers>
  void TransferShape(Shape& shape, FromNumbers fromNumbers) {
    std::vector<double> numbers;
    if constexpr (!Stream::kReads) numbers = ToNumbers(shape);
    Transfer(numbers);
    if constexpr (Stream::kReads) {
      const std::optional<Shape> read = fromNumbers(numbers);
      Require(read.has_value(), SLB_ERROR_file_corrupt_c);
      shape = *read;
    }
  }

  // --- Records ---

  void Transfer(Record& record) {
    All(record.identifier, record.contents);
    // The class is not in the file but follows from the contents, so the two cannot disagree after
    // reading.
    record.entityClass = ClassOfContents(record.contents);
    stream_.EndLine();
  }

  void Transfer(BodyRecord& body) { All(body.type, body.lastIdentifier); }
  void Transfer(RegionRecord& region) { All(region.solid); }
  void Transfer(ShellRecord& shell) { All(shell.region); }
  void Transfer(FaceRecord& face) {
    All(face.surface, face.sense, face.backShell, face.frontShell);
  }
  void Transfer(LoopRecord& loop) { All(loop.face, loop.fins, loop.vertex); }
  void Transfer(FinRecord& fin) { All(fin.loop, fin.edge, fin.positive); }
  void Transfer(EdgeRecord& edge) {
    All(edge.curve, edge.sense, edge.start, edge.end, edge.tolerance, edge.shell);
  }
  void Transfer(VertexRecord& vertex) { All(vertex.point, vertex.tolerance, vertex.shell); }

  void Transfer(GroupRecord& group) { All(group.memberClass, group.members, group.labelLimits); }
  void Transfer(GroupMember& member) { All(member.entity, member.label); }
  void Transfer(SLB_GROUP_label_limit_s& limit) { All(limit.label, limit.limit); }

  void Transfer(AttributeRecord& attribute) {
    All(attribute.owner, attribute.definition, attribute.fields);
  }
  void Transfer(SLB_ATTDEF_field_s& field) { All(field.type, field.name); }
  void Transfer(SLB_ATTDEF_sf_s& definition) {
    All(definition.name, definition.attrib_class, definition.owner_classes, definition.fields);
    stream_.EndLine();
  }

  // No part holds these.
  void Transfer(std::monostate&) { Fail(SLB_ERROR_file_corrupt_c); }
  void Transfer(ItemRecord&) { Fail(SLB_ERROR_file_corrupt_c); }

  Stream& stream_;
};

}  // namespace

// The image comes by value because the transfer needs mutable access and sets pointers in it to
// null; the caller's own image keeps them.
std::string Encode(FileImage image, SLB_part_format format) {
  ValueWriter writer(format);
  Schema(writer).Transfer(image);
  return writer.Finish();
}

FileImage Decode(std::string_view bytes, SLB_part_format format) {
  ValueReader reader(bytes, format);
  FileImage image;
  Schema(reader).Transfer(image);
  // Until this succeeds the values have not been held against the stored checksum, so the image is
  // returned only afterwards.
  reader.Finish();
  return image;
}

}  // namespace corvane
