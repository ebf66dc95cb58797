// The `audio` command and `get TYPE.FIELD`, through the game binary: the music plays from
// the first scene on, survives scene loads without restarting, and the settings persist.
#include <gmock/gmock.h>

#include "driver_fixture.h"

namespace {

using ::testing::HasSubstr;

class AudioDriver : public GameRunTest {};

TEST_F(AudioDriver, TheMusicStartsOnceAndPlaysOnAcrossScenes) {
  // Each `audio` lists under "played" what started since the one before. The first shows the
  // music, the second the two sounds called in between, and the third nothing, which proves that
  // neither scene change started the music again.
  RunResult r = Run(R"(scene MainScene
frames 2
audio
get MusicController.USE
call MusicController.PlaySound clickSound
call PlaySound cameraSound
picture ColoringList0 -1
scene PaintScene
frames 2
audio
scene MainScene
frames 1
audio
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "listener 1\nmusic-volume 1\nmusic-playing 1\nplayed music\n"
            "MusicController.USE this\n"
            "listener 1\nmusic-volume 1\nmusic-playing 1\nplayed click camera\n"
            "listener 1\nmusic-volume 1\nmusic-playing 1\nplayed\n");
}

TEST_F(AudioDriver, SettingsChangedInOneRunHoldInTheNext) {
  // ChangeMusicSetting silences the listener, not the music: the source keeps playing at volume 1.
  RunResult first = Run("scene MainScene\nframes 1\ncall ChangeMusicSetting\naudio\n");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr("listener 0\n"));
  // "music_on" was stored on the first run without a forced save; the exit saved it.
  RunResult second = Run("prefs-get MusicSetting\nprefs-get music_on\nscene MainScene\nframes 1\naudio\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "0\n1\nlistener 0\nmusic-volume 1\nmusic-playing 1\nplayed music\n");
}

TEST_F(AudioDriver, ComponentFieldsAndTheirErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"get MusicController.soundSource\n", "MusicController.soundSource set\n"},
      {"get MusicController.clickSound\n", "MusicController.clickSound click\n"},
      {"get MusicController.Trash\n", "MusicController.Trash none\n"},
  };
  for (const auto& [line, expected] : cases) {
    // A new run for each line, so that no case depends on the one before.
    RunResult r = Run("scene MainScene\n" + line);
    EXPECT_EQ(r.status, 0) << line << r.err;
    EXPECT_EQ(r.out, expected) << line;
  }
  const std::pair<std::string, std::string> errors[] = {
      {"get SoundButton.m_on\n", "no component of type 'SoundButton' is loaded"},
      {"get MusicController.nothing\n", "MusicController has no field 'nothing'"},
      {"call MusicController.PlaySound birdsong\n",
       "PlaySound takes clickSound, cameraSound, Trash or Effect"},
      {"audio now\n", "usage: audio"},
  };
  for (const auto& [line, message] : errors) {
    RunResult r = Run("scene MainScene\n" + line);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_THAT(r.err, HasSubstr("script.txt:3: " + message)) << line;
  }
}

}  // namespace
