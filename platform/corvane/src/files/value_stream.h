#pragma once

// The two encodings of a part file. Either is a signature, a run of integers, doubles and strings,
// and a checksum of those values; so a text file survives a change of its line endings.
//
// Text separates the values by white space, writes doubles with as many digits as bring back every
// bit, and writes a string as a quote and its bytes, of which only letters, digits and a few signs
// stand for themselves. Binary is little-endian, with 32-bit integers and counted strings.

#include <cstdint>
#include <string>
#include <string_view>

#include "corvane/part_file.h"

namespace corvane {

// How many of `bytes` a file of either format may begin with: all, or those before the first byte
// that departs from both signatures or, after the text signature, that text never holds. The first
// `checked` bytes are known to pass, so that a reader can check each block as it comes.
std::size_t PartFilePrefixLength(std::string_view bytes, std::size_t checked);

class Checksum {
 public:
  void Add(std::uint64_t value);
  void Add(std::string_view bytes);
  int Value() const { return static_cast<int>(hash_ ^ (hash_ >> 32)); }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325;  // FNV-1a.
};

class ValueWriter {
 public:
  static constexpr bool kReads = false;

  explicit ValueWriter(SLB_part_format format);

  void Value(int value);
  void Value(double value);
  void Value(const std::string& value);
  void Count(std::size_t count);
  void EndLine();

  std::string Finish();

 private:
  void PutBytes(std::uint64_t value, std::size_t size);
  template <typename Number>
  void PutNumber(Number value);

  bool isText_;
  std::string bytes_;
  Checksum checksum_;
};

// Throws Failure at the first thing that is not as a ValueWriter would have written it.
class ValueReader {
 public:
  static constexpr bool kReads = true;

  ValueReader(std::string_view bytes, SLB_part_format format);

  void Value(int& value);
  void Value(double& value);  // Always finite.
  void Value(std::string& value);

  // No more than there are bytes left, so that a corrupt count cannot exhaust the memory.
  void Count(std::size_t& count);
  void EndLine() {}

  void Finish();

 private:
  std::string_view Take(std::size_t size);
  std::uint64_t TakeBytes(std::size_t size);
  std::string_view TakeWord();
  void SkipSpace();

  bool isText_;
  std::string_view rest_;
  Checksum checksum_;
};

}  // namespace corvane
