#pragma once
// An object's state told field by field to whoever reads it: `dump` builds its JSON from it
// (JsonFields, json_fields.h), and the replay's state hash feeds the same fields straight into its
// hasher, building nothing. One telling for both, so that what a dump shows and what a replay
// checks cannot drift apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace korvane {

class StateFields {
 public:
  virtual ~StateFields() = default;

  // Inside a list the field names are empty.
  virtual void Bool(std::string_view field, bool value) = 0;
  virtual void Int(std::string_view field, std::int64_t value) = 0;
  virtual void Number(std::string_view field, double value) = 0;
  virtual void Text(std::string_view field, std::string_view value) = 0;
  virtual void Null(std::string_view field) = 0;
  // A record of fields (a JSON object) or a list of values (an array), up to its End. A record
  // that is not `keptEmpty` is left out when nothing is told in it.
  virtual void BeginRecord(std::string_view field, bool keptEmpty) = 0;
  virtual void BeginList(std::string_view field) = 0;
  virtual void End() = 0;

  // A name, or null for none (a picture, a clip, an object referred to).
  void Name(std::string_view field, const std::string* name) {
    if (name) {
      Text(field, *name);
    } else {
      Null(field);
    }
  }
  // Lists of a fixed length, which a reader may take whole.
  virtual void Pair(std::string_view field, Vec2 v) {
    BeginList(field);
    Number({}, v.x);
    Number({}, v.y);
    End();
  }
  virtual void Triple(std::string_view field, Vec3 v) {
    BeginList(field);
    Number({}, v.x);
    Number({}, v.y);
    Number({}, v.z);
    End();
  }
  virtual void Colour(std::string_view field, Color32 c) {
    BeginList(field);
    Int({}, c.r);
    Int({}, c.g);
    Int({}, c.b);
    Int({}, c.a);
    End();
  }
};

// Declares an engine part's TellState and HashState, both made from its template `Tell`, which
// its .cpp defines before KORVANE_DEFINE_TELLS_STATE(Type): the hasher's calls are then direct.
#define KORVANE_TELLS_STATE                                   \
  void TellState(::korvane::StateFields& out) const override; \
  void HashState(::korvane::StateHasher& out) const override; \
  template <class F>                                          \
  void Tell(F& out) const;
#define KORVANE_DEFINE_TELLS_STATE(T)                    \
  void T::TellState(::korvane::StateFields& out) const { \
    Tell(out);                                           \
  }                                                      \
  void T::HashState(::korvane::StateHasher& out) const { \
    Tell(out);                                           \
  }

}  // namespace korvane
