#pragma once

// Files and environment variables that last as long as a test.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

// A path in the temporary folder, unique to the process. Whatever is there is removed at the end.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)) {}
  ~ScratchFile() { std::filesystem::remove_all(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const char* Path() const { return path_.c_str(); }
  bool Exists() const { return std::filesystem::exists(path_); }
  void Write(std::string_view bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

  std::string Read() const {
    std::ostringstream bytes;
    bytes << std::ifstream(path_, std::ios::binary).rdbuf();
    return bytes.str();
  }

 private:
  std::filesystem::path path_;
};

// Sets a variable, or unsets it for a null value, and puts the old value back at the end.
class ScratchVariable {
 public:
  ScratchVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScratchVariable() { Set(old_ ? old_->c_str() : nullptr); }
  ScratchVariable(const ScratchVariable&) = delete;
  ScratchVariable& operator=(const ScratchVariable&) = delete;

  void Set(const char* value) { value ? setenv(name_, value, 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};
