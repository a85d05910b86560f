#pragma once

// One store: a JSON object kept in memory and written whole to its file on demand.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/result.h"

namespace kelvarn::store {

class Store {
 public:
  // Reads the file once; whatever it lacks or cannot give comes from the defaults (an object).
  Store(std::filesystem::path file, nlohmann::json defaults);

  const std::filesystem::path& file() const { return file_; }

  // Null when the key is absent.
  const nlohmann::json& get(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  bool has(const std::string& key) const;
  // Whether the key existed.
  bool erase(const std::string& key);
  void clear();
  // Back to the defaults given when the store was opened.
  void reset();
  std::vector<std::string> keys() const;
  const nlohmann::json& entries() const { return data_; }
  std::size_t length() const { return data_.size(); }

  // Writes the whole content in the store file's form, atomically and for the owner only. A file
  // that was found damaged is kept aside first, once; on the first save of a day the file as it
  // was is kept as that day's copy.
  Result<void> save();

  // Writes the member as the store holds it now ({"<key>": value}, in the store file's form) into
  // a new owner-only file beside the store file, before the caller replaces it with a repaired
  // value; gives that file's name. Only the newest few such files stay.
  Result<std::string> keep_before_repair(const std::string& key) const;

 private:
  void keep_first_of_day();

  std::filesystem::path file_;
  nlohmann::json defaults_;
  nlohmann::json data_;
  bool keep_aside_before_save_ = false;
  std::string copied_day_;  // the day whose copy is known to exist
  std::string buffer_;      // one piece of the text on its way to the file, reused by every save
};

}  // namespace kelvarn::store
