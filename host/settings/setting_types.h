#pragma once

// How each kind of setting appears in JSON: a switch is true or false, a text is a string.

#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace kelvarn {

template <class T>
bool json_holds_setting(const nlohmann::json& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value.is_boolean();
  } else {
    return value.is_string();
  }
}

template <class T>
constexpr std::string_view setting_type_name() {
  if constexpr (std::is_same_v<T, bool>) {
    return "true or false";
  } else {
    return "a text";
  }
}

}  // namespace kelvarn
