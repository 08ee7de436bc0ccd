#pragma once
// Records of content tables as fields of a class table: read from and written to JSON, told to
// dumps and the replays' hash field by field.
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "platform/reflect_value.h"

// A plain record of a content table, read and written as a JSON object of its fields, and
// told field by field: KORVANE_RECORD(Wave, goblin, sheleman, witch, boss) beside the struct,
// in its namespace.
#define KORVANE_TELL_RECORD_FIELD(f) \
  ::korvane::ReflectValue<std::decay_t<decltype(record.f)>>::Tell(#f, record.f, out);
#define KORVANE_RECORD(Type, ...)                                                     \
  NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Type, __VA_ARGS__)                               \
  template <class F>                                                                  \
  void TellRecord(std::string_view field, const Type& record, F& out) {               \
    out.BeginRecord(field, true);                                                     \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KORVANE_TELL_RECORD_FIELD, __VA_ARGS__)) \
    out.End();                                                                        \
  }
