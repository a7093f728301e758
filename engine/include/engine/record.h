#pragma once
// An open record of named fields: event payloads and scene parameters,
// where the fields really are not known in advance. Anything can be stored
// (numbers, texts, object references, callbacks).
#include <any>
#include <map>
#include <string>

namespace engine {

class Record {
 public:
  template <class T>
  Record& set(const std::string& key, T value) {
    fields_[key] = std::move(value);
    return *this;
  }
  bool has(const std::string& key) const { return fields_.count(key) != 0; }
  void erase(const std::string& key) { fields_.erase(key); }

  // The stored value when it has type T, otherwise nullptr.
  template <class T>
  const T* find(const std::string& key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  template <class T>
  T get(const std::string& key, T fallback = T{}) const {
    const T* v = find<T>(key);
    return v ? *v : fallback;
  }
  // Numbers may be stored as int, float or double.
  double num(const std::string& key, double fallback = 0) const;
  std::string str(const std::string& key, const std::string& fallback = "") const;
  bool flag(const std::string& key, bool fallback = false) const;

  const std::map<std::string, std::any>& fields() const { return fields_; }

 private:
  std::map<std::string, std::any> fields_;
};

}  // namespace engine
