// What a caller can do to a menu prompt with the keys he sends: a control key
// typed there is not sent back to his terminal (nor to the local console),
// where it would steer the terminal instead of showing.
#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using namespace session;

TEST(MenuPromptSessionTest, AControlKeyTypedAtAPromptIsNotEchoed) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(kMainMenu));
  // Ctrl-A, Esc (a lone ESC, taken as the key once no sequence follows) and
  // DEL echo nothing; a letter echoes in capitals. Then the menu goes on.
  struct Case {
    std::string key;
    std::string echoed;
  };
  const Case cases[] = {{"\x01", ""}, {"\x1b", ""}, {"\x7f", ""}, {"x", "X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key[0]));
    ASSERT_TRUE(expect_prompt(s, "Ace"));
    ASSERT_TRUE(s.expect_raw("=>"));
    const size_t prompt_end = s.raw_output().size();
    s.type(c.key);
    ASSERT_TRUE(s.expect_raw("Main Menu"));
    const std::string& raw = s.raw_output();
    const std::string after =
        raw.substr(prompt_end, raw.find("Main Menu", prompt_end) - prompt_end);
    EXPECT_EQ(after.substr(0, c.echoed.size() + 2), c.echoed + "\n\r");
  }
  ASSERT_TRUE(quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
