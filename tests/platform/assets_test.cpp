/*
 * Checks how content is read, using real files in a temporary folder. A test writes its files,
 * makes an Assets over a content folder and an override folder, and reads them back. Failures
 * arrive in two ways: readers and LoadJson throw a ContentError, which ErrorOf turns into text,
 * while the index loaders return false and fill in an error string. Pictures and sounds are handed
 * out as pointers, and an unknown name gives a placeholder and a log line, so several tests count
 * log lines and need the log cleared first.
 */
#include "platform/assets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/log.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A content folder and an override folder of its own for each test.
class AssetsTest : public testing::Test {
 protected:
  // The work is done here and not in a constructor because ASSERT_NE has to be able to return
  // early.
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "assets_XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in the string, so it needs a writable buffer,
    // and pattern holds the real folder name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    content = root_ / "content";
    overrides = root_ / "override";
    fs::create_directories(content);
    fs::create_directories(overrides);
    Log::Clear();
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& path, const std::string& text) {
    // An ofstream does not create folders, so names such as "tables/levels.json" need their parent
    // made first.
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the test reads it. A file of that name from an earlier round is overwritten.
    std::ofstream(path, std::ios::binary) << text;
  }
  Assets Make() const { return Assets(AssetsDef{content, overrides}); }
  std::string ErrorOf(const std::function<void()>& read) const {
    try {
      read();
    } catch (const ContentError& e) {
      return e.what();
    }
    // A read that succeeds where it should fail gives this text, so the comparison fails with a
    // readable message. Exceptions of other types are not caught here and fail the test.
    return "no error";
  }

  fs::path content, overrides;

 private:
  fs::path root_;
};

TEST_F(AssetsTest, ReadsGiveTheValuesOfAWellFormedTable) {
  Write(content / "levels.json",
        R"({"levels": [{"reward": 120, "speed": 0.5, "rate": 0.9, "name": "meadow", "boss": true,
                        "wave": {"goblin": 3, "sheildman": 1}}]})");
  const Assets assets = Make();
  const ContentDocument doc = assets.Open("levels.json");
  // The second argument is the least number of entries accepted; with fewer, Array throws instead
  // of leaving it to At.
  const ContentReader level = doc.root().Array("levels", 1).At(0);

  EXPECT_EQ(level.Int("reward", 0), 120);
  EXPECT_FLOAT_EQ(level.Float("speed", 0, 1), 0.5f);
  // 0.9 in the file is a double just above 0.9f; as the float the game holds it is in range.
  EXPECT_EQ(level.Float("rate", 0, 0.9f), 0.9f);
  EXPECT_EQ(level.String("name", 1), "meadow");
  EXPECT_TRUE(level.Bool("boss"));
  std::string wave;
  level.Object("wave").ForEachMember([&](const std::string& kind, const ContentReader& n) {
    wave += kind + "=" + std::to_string(n.AsInt(0)) + " ";
  });
  // Member names are passed on as they stand in the file, without a check against known kinds.
  EXPECT_EQ(wave, "goblin=3 sheildman=1 ");
}

TEST_F(AssetsTest, ContentErrorsNameTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    const char* json;
    // Receives the top-level reader and walks to the faulty value. The limits it passes decide the
    // wording: a lower limit of 0 gives "non-negative", 1 gives "positive", and 0 with 9 gives
    // "from 0 to 9".
    std::function<void(const ContentReader&)> read;
    // The place is a JSON Pointer, in which a "/" inside a name is written "~1", so the member
    // "a/b" appears as "/a~1b". An index past the end is reported at the array itself: At(2) on
    // two entries asks for at least 3.
    const char* message;  // after "<file>: "
  } cases[] = {
      {R"({"levels": [{"wave": [{"goblin": "x"}]}]})",
       [](const ContentReader& r) { r.Array("levels").At(0).Array("wave").At(0).Int("goblin", 0); },
       R"(/levels/0/wave/0/goblin: expected a non-negative integer, found "x")"},
      {R"({"levels": [{}]})",
       [](const ContentReader& r) { r.Array("levels").At(0).Int("reward", 1); },
       "/levels/0/reward: expected a positive integer, found nothing"},
      {R"({"prices": [1, 2]})", [](const ContentReader& r) { r.Array("prices", 4); },
       "/prices: expected an array of at least 4 entries, found an array of 2 entries"},
      {R"({"prices": [1, 2]})", [](const ContentReader& r) { r.Array("prices").At(2).AsInt(); },
       "/prices: expected an array of at least 3 entries, found an array of 2 entries"},
      {R"({"level": 10})", [](const ContentReader& r) { r.Int("level", 0, 9); },
       "/level: expected an integer from 0 to 9, found 10"},
      {R"({"count": 3000000000})", [](const ContentReader& r) { r.Int("count"); },
       "/count: expected an integer, found 3000000000"},
      {R"({"count": 2.5})", [](const ContentReader& r) { r.Int("count"); },
       "/count: expected an integer, found 2.5"},
      {R"({"fill": 1.5})", [](const ContentReader& r) { r.Float("fill", 0, 1); },
       "/fill: expected a number from 0 to 1, found 1.5"},
      {R"({"loop": 1})", [](const ContentReader& r) { r.Bool("loop"); },
       "/loop: expected true or false, found 1"},
      {R"({"name": ""})", [](const ContentReader& r) { r.String("name", 1); },
       R"(/name: expected a non-empty string, found "")"},
      {R"({"a/b": {}})", [](const ContentReader& r) { r.Int("a/b"); },
       "/a~1b: expected an integer, found an object"},
      {R"([1])", [](const ContentReader& r) { r.Int("levels"); },
       "(top level): expected an object, found an array of 1 entry"},
  };
  const Assets assets = Make();
  const std::string file = (content / "table.json").generic_string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each round overwrites the same file while the Assets stays the same, so Open has to read
    // from disk every time and not hand back an earlier table.
    Write(content / "table.json", c.json);
    const ContentDocument doc = assets.Open("table.json");
    EXPECT_EQ(ErrorOf([&] { c.read(doc.root()); }), file + ": " + c.message);
  }
}

TEST_F(AssetsTest, FilesThatCannotBeReadOrParsedAreNamed) {
  // The comma before the closing bracket is the error, and it is on the second line, as the
  // message below must say.
  Write(content / "broken.json", "{\n  \"levels\": [1, 2,]\n}");
  const Assets assets = Make();

  EXPECT_EQ(
      ErrorOf([&] { assets.LoadJson("missing.json"); }),
      (content / "missing.json").generic_string() + ": cannot be read (No such file or directory)");
  const std::string parse = ErrorOf([&] { assets.LoadJson("broken.json"); });
  // Checks only the start of the message, up to the column; the column and the parser's own words
  // after it are left open.
  EXPECT_TRUE(parse.starts_with((content / "broken.json").generic_string() +
                                ": parse error at line 2, column "))
      << parse;
}

TEST_F(AssetsTest, AFileInTheOverrideFolderReplacesTheContentFile) {
  Write(content / "tables/levels.json", R"({"from": "content"})");
  Write(overrides / "tables/levels.json", R"({"from": "override"})");
  Write(content / "tables/prices.json", R"({"from": "content"})");
  // The override is cut off in mid-value while the content file of the same name is valid. The
  // expected error names the override, so a broken override is reported and not quietly passed
  // over for the content file.
  Write(overrides / "tables/broken.json", R"({"from": )");
  Write(content / "tables/broken.json", R"({"from": "content"})");
  const Assets assets = Make();

  EXPECT_EQ(assets.LoadJson("tables/levels.json")["from"], "override");
  EXPECT_EQ(assets.LoadJson("tables/prices.json")["from"], "content");
  EXPECT_TRUE(ErrorOf([&] {
                assets.LoadJson("tables/broken.json");
              }).starts_with((overrides / "tables/broken.json").generic_string() + ": "));
}

TEST_F(AssetsTest, PicturesComeFromTheAtlasIndexAndUnknownNamesGetAPlaceholderLoggedOnce) {
  Write(content / "art/atlas.json", R"({"scale": 1, "pages": ["atlas-0.png", "atlas-1.png"],
      "pictures": {"archer0": {"page": 1, "x": 4, "y": 8, "w": 30, "h": 40, "pivot": [0.5, 0.1]},
                   "sign": {"page": 0, "x": 0, "y": 0, "w": 10, "h": 20, "pivot": [0.25, 0.5],
                            "frameW": 50, "frameH": 60, "framePivot": [0.5, 0]}}})");
  Assets assets = Make();
  const Picture* early = assets.GetPicture("archer0");  // taken before the atlas is loaded
  // Page -1 marks a placeholder that has no place in the atlas yet.
  EXPECT_EQ(early->page, -1);

  std::string error;
  ASSERT_TRUE(assets.LoadAtlasIndex("art/atlas.json", error)) << error;

  // Loading fills in the object already handed out under that name, so pointers taken before the
  // load stay good and now show the real picture.
  EXPECT_EQ(assets.GetPicture("archer0"), early);
  EXPECT_EQ(early->page, 1);
  EXPECT_EQ(early->x, 4);
  EXPECT_EQ(early->y, 8);
  EXPECT_EQ(early->width, 30);
  EXPECT_EQ(early->height, 40);
  EXPECT_FLOAT_EQ(early->pivotY, 0.1f);
  // This entry has no frame fields, so nothing was cut off and there is no separate kept part.
  EXPECT_FALSE(early->kept);
  // A cut picture: the game sees its frame, the drawing the pixels kept of it.
  const Picture* sign = assets.GetPicture("sign");
  // The size and pivot come from frameW, frameH and framePivot (50 by 60), and the entry's own w,
  // h and pivot (10 by 20) move to the kept part.
  EXPECT_EQ(sign->width, 50);
  EXPECT_EQ(sign->height, 60);
  EXPECT_FLOAT_EQ(sign->pivotX, 0.5f);
  EXPECT_FLOAT_EQ(sign->pivotY, 0);
  ASSERT_TRUE(sign->kept);
  EXPECT_EQ(sign->keptWidth(), 10);
  EXPECT_EQ(sign->keptHeight(), 20);
  EXPECT_FLOAT_EQ(sign->kept->pivotX, 0.25f);
  ASSERT_EQ(assets.atlasPages().size(), 2u);
  // Page names are relative to the folder of the index file, here "art", not to the content
  // folder.
  EXPECT_EQ(assets.atlasPages()[1], content / "art/atlas-1.png");
  const Picture* unknown = assets.GetPicture("dragon");
  EXPECT_EQ(unknown->name, "dragon");
  // Asking again returns the same placeholder and adds no log line, which the count below depends
  // on.
  EXPECT_EQ(assets.GetPicture("dragon"), unknown);
  EXPECT_EQ(Log::Lines().size(), 2u);  // archer0 before loading, dragon
}

TEST_F(AssetsTest, ABadAtlasIndexIsReportedAndChangesNothing) {
  Write(
      content / "good.json",
      R"({"pages": ["a.png"], "pictures": {"wall": {"page": 0, "x": 1, "y": 2, "w": 3, "h": 4, "pivot": [0, 0]}}})");
  struct Case {
    const char* json;
    // With one page the only valid page number is 0, hence "from 0 to 0" in the first case.
    const char* message;  // after "<file>: "
  } cases[] = {
      {R"({"pages": ["a.png"], "pictures": {"wall": {"page": 1, "x": 0, "y": 0, "w": 1, "h": 1, "pivot": [0, 0]}}})",
       "/pictures/wall/page: expected an integer from 0 to 0, found 1"},
      {R"({"pages": ["a.png"], "pictures": {"wall": {"page": 0, "x": 0, "y": 0, "w": 1, "h": 1, "pivot": [0]}}})",
       "/pictures/wall/pivot: expected an array of at least 2 entries, found an array of 1 entry"},
      {R"({"pages": ["a.png"], "pictures": {"wall": {"page": 0, "x": 0, "y": 0, "w": 1, "h": 1, "pivot": [0, 0], "frameW": 0, "frameH": 1, "framePivot": [0, 0]}}})",
       "/pictures/wall/frameW: expected a positive integer, found 0"},
      {R"({"pages": ["a.png"], "pictures": {"wall": {"page": 0, "x": 0, "y": 0, "w": 1, "h": 1, "pivot": [0, 0], "frameW": 2, "frameH": 2}}})",
       "/pictures/wall/framePivot: expected an array of at least 2 entries, found nothing"},
      {R"({"pages": [], "pictures": {}})",
       "/pages: expected an array of at least 1 entry, found an array of 0 entries"},
  };
  Assets assets = Make();
  std::string error;
  // A valid index goes in first, so the loop can show that a refused one leaves it in place.
  ASSERT_TRUE(assets.LoadAtlasIndex("good.json", error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Write(content / "bad.json", c.json);
    EXPECT_FALSE(assets.LoadAtlasIndex("bad.json", error));
    EXPECT_EQ(error, (content / "bad.json").generic_string() + ": " + c.message);
    // The bad entries have x = 0, so a 1 here is still the value from good.json. The last case
    // lists no pages, so the check after this one would catch a page list that was emptied before
    // the error was found.
    EXPECT_EQ(assets.GetPicture("wall")->x, 1);
    EXPECT_EQ(assets.atlasPages(), std::vector<fs::path>({content / "a.png"}));
  }
}

TEST_F(AssetsTest, SoundsComeFromTheSoundIndexAndUnknownNamesGetASilentSecond) {
  const char* entries =
      R"([{"name": "music_map", "file": "music_map.wav", "length": 32.5, "loop": true},
          {"name": "arrow_hit", "file": "arrow_hit.wav", "length": 0.2, "loop": false}])";
  // The index may be a bare list or an object with the list under "sounds". Each round makes a new
  // Assets, so sounds from the first round cannot stand in for the second.
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? R"({"sounds": [...]})" : "a list");
    Log::Clear();
    Write(content / "sounds/sounds.json",
          wrapped ? std::string(R"({"sounds": )") + entries + "}" : std::string(entries));
    Assets assets = Make();
    std::string error;
    ASSERT_TRUE(assets.LoadSoundIndex("sounds/sounds.json", error)) << error;

    const SoundClip* music = assets.GetSound("music_map");
    EXPECT_FLOAT_EQ(music->length, 32.5f);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->file, (content / "sounds/music_map.wav").string());
    EXPECT_FALSE(assets.GetSound("arrow_hit")->loop);
    // Names found in the index log nothing, so the one line counted below belongs to "roar".
    EXPECT_TRUE(Log::Lines().empty());
    const SoundClip* unknown = assets.GetSound("roar");
    EXPECT_FLOAT_EQ(unknown->length, 1);
    EXPECT_EQ(assets.GetSound("roar"), unknown);
    EXPECT_EQ(Log::Lines().size(), 1u);
  }
}

TEST_F(AssetsTest, ASoundIndexNamingOneSoundTwiceIsRefused) {
  Write(content / "sounds.json",
        R"([{"name": "hit", "file": "a.wav", "length": 1, "loop": false},
            {"name": "hit", "file": "b.wav", "length": 1, "loop": false}])");
  Assets assets = Make();
  std::string error;

  // The first "hit" is valid by itself, but the repeated name refuses the whole file, so not even
  // that one is kept.
  EXPECT_FALSE(assets.LoadSoundIndex("sounds.json", error));
  EXPECT_EQ(error, (content / "sounds.json").generic_string() +
                       R"(: /1/name: expected a name not used before, found "hit")");
  EXPECT_EQ(assets.GetSound("hit")->file, "");  // a placeholder: nothing was taken
}

}  // namespace
}  // namespace korvane
