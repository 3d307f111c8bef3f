#pragma once
// Mapping between JSON text and the records of records.hpp.
//
// Reading (tables and archive alike): a key that names no field is skipped;
// a field without a key keeps its default; int fields take JSON integers
// within int range; float fields take any JSON number within float range;
// string fields take strings or null; bool fields take true or false;
// enumerations take integers; lists take arrays; records take objects or null.
// Anything else is an error, reported with the path of the offending field.
//
// Writing: one compact object, keys in field order, no spaces; floats widened
// to double in their shortest round-trip form ("1.5", "10.0", "1E+15");
// strings in pure ASCII with \uXXXX (upper-case hex, UTF-16 units) for
// everything outside space..tilde that has no short escape.

#include <climits>
#include <concepts>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/data/records.hpp"

namespace tilefall::json_record {

using Json = nlohmann::json;

// Bounds for hostile or damaged input. The archive nests three deep and
// holds a few hundred bytes; the tables are a few kilobytes.
inline constexpr std::size_t kMaxTextBytes = 1 << 20;
inline constexpr int kMaxDepth = 32;

// Parses JSON text (UTF-8) into a value. Text longer than kMaxTextBytes,
// nesting deeper than kMaxDepth, invalid JSON or trailing garbage fail with
// a message in `error`.
bool ParseText(std::string_view text, Json& out, std::string& error);

namespace detail {
struct AnyField {
  template <class T>
  void operator()(const char*, T&) const {}
};
}  // namespace detail

// A type that lists its fields with a static `Fields(self, visitor)`.
template <class T>
concept Record = requires(T& r) { T::Fields(r, detail::AnyField{}); };

namespace detail {

std::string TypeName(const Json& j);
bool ReadInt(const Json& j, long long lo, long long hi, long long& out);
bool ReadFloat(const Json& j, float& out);

template <class T>
struct IsSharedRecord : std::false_type {};
template <Record R>
struct IsSharedRecord<std::shared_ptr<R>> : std::true_type {};
template <class T>
struct IsRecordList : std::false_type {};
template <Record R>
struct IsRecordList<std::vector<R>> : std::true_type {};

inline std::string Join(std::string_view path, std::string_view key) {
  std::string s(path);
  if (!s.empty()) s.push_back('.');
  s.append(key);
  return s;
}

template <Record R>
bool ReadObject(const Json& j, R& out, const std::string& path, std::string& error);

template <class T>
bool ReadField(const Json& j, T& out, const std::string& path, std::string& error) {
  auto mismatch = [&](const char* wanted) {
    error = path + ": expected " + wanted + ", found " + TypeName(j);
    return false;
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return mismatch("true or false");
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_same_v<T, int>) {
    long long v = 0;
    if (!ReadInt(j, INT_MIN, INT_MAX, v)) return mismatch("an integer in int range");
    out = static_cast<int>(v);
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    long long v = 0;
    if (!ReadInt(j, INT_MIN, INT_MAX, v)) return mismatch("an integer enumeration value");
    out = static_cast<T>(static_cast<std::underlying_type_t<T>>(v));
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    if (!ReadFloat(j, out)) return mismatch("a number in float range");
    return true;
  } else if constexpr (std::is_same_v<T, OptString>) {
    if (j.is_null()) {
      out.reset();
    } else if (j.is_string()) {
      out = j.get_ref<const std::string&>();
    } else {
      return mismatch("a string or null");
    }
    return true;
  } else if constexpr (IsSharedRecord<T>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_object()) return mismatch("an object or null");
    auto record = std::make_shared<typename T::element_type>();
    if (!ReadObject(j, *record, path, error)) return false;
    out = std::move(record);
    return true;
  } else if constexpr (IsRecordList<T>::value) {
    if (!j.is_array()) return mismatch("an array");
    T list;
    list.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      const Json& e = j[i];
      // A null element stands for no record; there is nothing to keep of it.
      if (e.is_null()) continue;
      const std::string at = path + "[" + std::to_string(i) + "]";
      if (!e.is_object()) {
        error = at + ": expected an object, found " + TypeName(e);
        return false;
      }
      typename T::value_type record{};
      if (!ReadObject(e, record, at, error)) return false;
      list.push_back(std::move(record));
    }
    out = std::move(list);
    return true;
  } else {
    static_assert(sizeof(T) == 0, "field type without a JSON mapping");
  }
}

template <Record R>
bool ReadObject(const Json& j, R& out, const std::string& path, std::string& error) {
  bool ok = true;
  R::Fields(out, [&](const char* key, auto& field) {
    if (!ok) return;
    auto it = j.find(key);
    if (it == j.end()) return;
    ok = ReadField(*it, field, Join(path, key), error);
  });
  return ok;
}

}  // namespace detail

// Fills `out` from a JSON object; a field without a key keeps the value `out` has.
template <Record R>
bool ReadOnto(const Json& j, R& out, std::string& error) {
  if (!j.is_object()) {
    error = "expected an object, found " + detail::TypeName(j);
    return false;
  }
  return detail::ReadObject(j, out, std::string(), error);
}

// Fills `out` (starting from a default record) from a JSON object.
template <Record R>
bool Read(const Json& j, R& out, std::string& error) {
  out = R{};
  return ReadOnto(j, out, error);
}

// Parses a JSON array of row objects.
template <Record R>
bool ReadRows(const Json& j, std::vector<std::shared_ptr<R>>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array of rows, found " + detail::TypeName(j);
    return false;
  }
  out.clear();
  out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string at = "[";
    at.append(std::to_string(i)).push_back(']');
    if (!e.is_object()) {
      error = at + ": expected a row object, found " + detail::TypeName(e);
      return false;
    }
    auto row = std::make_shared<R>();
    if (!detail::ReadObject(e, *row, at, error)) return false;
    out.push_back(std::move(row));
  }
  return true;
}

// The compact writer. Appends to a caller's string, so a save can reuse one buffer.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Null() { out_ += "null"; }
  void Bool(bool v) { out_ += v ? "true" : "false"; }
  void Int(long long v);
  void Float(double v);
  void String(std::string_view utf8);
  void Raw(char c) { out_.push_back(c); }
  void Key(const char* key) {
    String(key);
    out_.push_back(':');
  }

  template <class T>
  void Value(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      Bool(v);
    } else if constexpr (std::is_same_v<T, int>) {
      Int(v);
    } else if constexpr (std::is_enum_v<T>) {
      Int(static_cast<long long>(v));
    } else if constexpr (std::is_same_v<T, float>) {
      Float(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, OptString>) {
      if (v) {
        String(*v);
      } else {
        Null();
      }
    } else if constexpr (detail::IsSharedRecord<T>::value) {
      if (v) {
        Object(*v);
      } else {
        Null();
      }
    } else if constexpr (detail::IsRecordList<T>::value) {
      out_.push_back('[');
      bool first = true;
      for (const auto& e : v) {
        if (!first) out_.push_back(',');
        first = false;
        Object(e);
      }
      out_.push_back(']');
    } else {
      static_assert(sizeof(T) == 0, "field type without a JSON mapping");
    }
  }

  template <Record R>
  void Object(const R& r) {
    out_.push_back('{');
    bool first = true;
    R::Fields(r, [&](const char* key, const auto& field) {
      if (!first) out_.push_back(',');
      first = false;
      Key(key);
      Value(field);
    });
    out_.push_back('}');
  }

 private:
  std::string& out_;
};

// The record as one compact JSON object (no line feed).
template <Record R>
std::string Write(const R& r) {
  std::string s;
  s.reserve(512);
  Writer(s).Object(r);
  return s;
}

// A double as the writer puts it into the text: shortest round-trip digits,
// plain notation for decimal exponents from -5 up to 14 (or the digit count),
// "E+XX"/"E-XX" beyond, ".0" appended to a whole number.
std::string FormatFloat(double v);

}  // namespace tilefall::json_record
