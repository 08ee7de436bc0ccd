// The per-class table: methods called by name, fields shown by dumps, class-wide values.
#include "platform/class_info.h"

#include <nlohmann/json.hpp>

#include "platform/class_builder.h"
#include "platform/world.h"
#include "probe.h"

namespace {

// Class-wide values of the kinds the game keeps (the chosen level, an angle, a switch).
class Settings : public korvane::Behaviour {
  KORVANE_CLASS(Settings)
 public:
  // Static members keep their values from one test to the next, so a check may rely only on what
  // it has set itself.
  static int level;
  static float angle;
  static bool muted;
};
// Trigger callbacks of its own, one of them only, and inherited from a class that has them.
class StayOnly : public korvane::Behaviour {
  KORVANE_CLASS(StayOnly)
 public:
  // One callback is enough for the class to count as hearing triggers; enter and exit need not be
  // there.
  void OnTriggerStay(korvane::Collider2D*) override {}
};
// It declares no callback, so an answer of true can come only from its base class.
class InheritsStay : public StayOnly {
  KORVANE_CLASS(InheritsStay)
};
int Settings::level = 0;
float Settings::angle = 0;
bool Settings::muted = false;

}  // namespace

// Both tables are empty: trigger callbacks are noticed without being listed, unlike methods called
// by name and static values.
KORVANE_DEFINE_CLASS(StayOnly) {}
KORVANE_DEFINE_CLASS(InheritsStay) {}
// Only the values listed here can be found by name, which is why a lookup of "speed" gives null at
// the end.
KORVANE_DEFINE_CLASS(Settings) {
  KORVANE_STATIC(c, level);
  KORVANE_STATIC(c, angle);
  KORVANE_STATIC(c, muted);
}

namespace {

using ClassInfoTest = EngineTest;

TEST(ClassInfoHooks, OnlyClassesWithTriggerCallbacksOfTheirOwnOrInheritedHearTriggers) {
  EXPECT_FALSE(Settings::StaticClass().hearsTriggers());
  EXPECT_TRUE(StayOnly::StaticClass().hearsTriggers());
  EXPECT_TRUE(InheritsStay::StaticClass().hearsTriggers());
}

TEST_F(ClassInfoTest, RegisteredMethodsAreCalledByNameWithTheirIntArgument) {
  Probe* p = AddProbe(world(), "x");
  // Making the probe may leave lines of its own in the journal, so it is emptied before the calls
  // that count.
  Journal().clear();
  EXPECT_TRUE(p->CallMethod("Ping", 3));
  // Tock takes no argument, so the 9 is dropped and the journal shows the bare name.
  EXPECT_TRUE(p->CallMethod("Tock", 9));
  // Names are matched with their case. A miss returns false and logs how to register the method;
  // it does not throw.
  EXPECT_FALSE(p->CallMethod("ping"));
  EXPECT_EQ(Journal(), (Lines{"x.Ping 3", "x.Tock"}));
  EXPECT_TRUE(Probe::StaticClass().FindMethod("Ping")->takesInt);
  EXPECT_FALSE(Probe::StaticClass().FindMethod("Tock")->takesInt);
  EXPECT_TRUE(
      korvane::Log::Contains("call: Probe has no method \"ping\" registered for calls by name; add "
                             "it to the class table"));
}

TEST_F(ClassInfoTest, FieldsAreDumpedWithReferencesByName) {
  Probe* p = AddProbe(world(), "x");
  const korvane::ClassInfo& info = Probe::StaticClass();
  // The whole dump is compared, so a field added to Probe's table must be added here. An unset
  // reference is dumped as null.
  EXPECT_EQ(info.DumpFields(*p), (nlohmann::json{{"label", "x"}, {"target", nullptr}}));
  p->target = world().Create("Bar");
  EXPECT_EQ(info.DumpFields(*p)["target"], "Bar");
  // Find must return the very same table as StaticClass, hence the comparison of addresses.
  EXPECT_EQ(korvane::ClassInfo::Find("Probe"), &info);
  EXPECT_EQ(korvane::ClassInfo::Find("Nobody"), nullptr);
}

TEST_F(ClassInfoTest, ClassWideValuesAreReadAndWrittenThroughTheTable) {
  const korvane::ClassInfo& info = Settings::StaticClass();
  struct Case {
    const char* name;
    nlohmann::json value;
    bool fits;
    nlohmann::json reads;  // afterwards; a value that does not fit changes nothing
  };
  // The cases run in order on the same values, so each refused one still reads what the last
  // accepted one left. An int refuses a fraction, a string, a bool and 5000000000, which is past
  // the int limit of 2147483647. The bool accepts the number 1 but not a word.
  const Case cases[] = {
      {"level", 12, true, 12},          {"level", 2.5, false, 12},  {"level", "12", false, 12},
      {"level", 5000000000, false, 12}, {"level", true, false, 12}, {"angle", 37.5, true, 37.5},
      {"angle", true, false, 37.5},     {"muted", 1, true, true},   {"muted", "no", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " = " << c.value);
    const korvane::StaticInfo* s = info.FindStatic(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->set(c.value), c.fits);
    EXPECT_EQ(s->get(), c.reads);
  }
  // The variables themselves are read here, to show that the table writes to them and not to a
  // copy. 37.5 is exact in a float, so plain equality holds.
  EXPECT_EQ(Settings::level, 12);
  EXPECT_EQ(Settings::angle, 37.5f);
  EXPECT_TRUE(Settings::muted);
  EXPECT_EQ(info.FindStatic("speed"), nullptr);
}

}  // namespace
