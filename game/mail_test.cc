#include "game/mail.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// A text as it lies on disk: every line end CR LF.
std::string on_disk(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') {
      bytes += '\r';
    }
    bytes += c;
  }
  return bytes;
}

TEST(MailBlocks, WritersProduceTheirExactBytes) {
  EXPECT_EQ(notice_block({"^KAce ^JTransfered ^P1000 ^Jcredits to your account."}),
            "\n\n*BEGIN\n0\n^KAce ^JTransfered ^P1000 ^Jcredits to your account.\n*END");
  EXPECT_EQ(notice_block({"one", "two"}), "\n\n*BEGIN\n0\none\ntwo\n*END");

  EXPECT_EQ(pilot_message_block(7, "^MBob", nullptr, {"hi there", "bye"}),
            "\n*BEGIN\n7\n^K^MBob ^Pleft you this message:\n^Chi there\n^Cbye\n*END\n");
  // An empty first line leaves the header line alone.
  EXPECT_EQ(pilot_message_block(3, "Ace", nullptr, {}),
            "\n*BEGIN\n3\n^KAce ^Pleft you this message:\n*END\n");
  // A quote: each of its lines behind ^K with its own line end, then one empty line.
  const std::string quote = "=> ^Chello\n=> ^Cagain\n";
  EXPECT_EQ(pilot_message_block(1, "Ace", &quote, {"thanks"}),
            "\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^K=> ^Chello\n^K=> ^Cagain\n\n"
            "^Cthanks\n*END\n");
}

TEST(MailBlocks, TwoNoticesAndAMessageReadInOrder) {
  const std::string first =
      notice_block({"^KAce ^Jchallenged you to a fight!", "^JYou beat ^KAce^J!"});
  const std::string second = notice_block({"^KAce ^JTransfered ^P5 ^Jcredits to your account."});
  const std::string message = pilot_message_block(12, "Ace", nullptr, {"see you"});
  const std::string bytes = on_disk(first + second + message);

  const std::vector<MailBlock> blocks = parse_mail(bytes);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].sender, 0);
  EXPECT_EQ(blocks[0].lines, (std::vector<std::string>{"^KAce ^Jchallenged you to a fight!\n",
                                                       "^JYou beat ^KAce^J!\n"}));
  EXPECT_EQ(blocks[1].sender, 0);
  EXPECT_EQ(blocks[2].sender, 12);
  EXPECT_EQ(blocks[2].lines,
            (std::vector<std::string>{"^KAce ^Pleft you this message:\n", "^Csee you\n"}));
  // Each block ends just after its *END line as it lies on disk. A notice's
  // *END has no line end of its own: the CR LF that begins the next block
  // completes it and belongs to the block before.
  EXPECT_EQ(blocks[0].end, on_disk(first).size() + 2);
  EXPECT_EQ(blocks[1].end, on_disk(first + second).size() + 2);
  EXPECT_EQ(blocks[2].end, bytes.size());
}

TEST(MailBlocks, ReadingRulesOfATextFile) {
  // Lines outside blocks are skipped, a long line comes in reads of 80
  // characters, Ctrl-Z ends the text, and a block without *END runs to the end.
  const std::string long_line(85, 'x');
  const std::string bytes = on_disk("stray\n\n*BEGINNING\n 4\n" + long_line + "\nlast") + "\x1a" +
                            on_disk("\n*END\n*BEGIN\n9\nnever\n*END\n");
  const std::vector<MailBlock> blocks = parse_mail(bytes);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].sender, 4);
  EXPECT_EQ(blocks[0].lines,
            (std::vector<std::string>{std::string(80, 'x'), std::string(5, 'x') + "\n", "last"}));
}

// A read holds at most 80 characters, its line end included: a line of 79
// and its line end are one read, one of 80 leaves its line end to a read of
// its own.
TEST(MailBlocks, AReadHoldsEightyCharactersWithItsLineEnd) {
  struct Case {
    size_t length;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {78, {std::string(78, 'y') + "\n"}},
      {79, {std::string(79, 'y') + "\n"}},
      {80, {std::string(80, 'y'), "\n"}},
      {81, {std::string(80, 'y'), "y\n"}},
  };
  for (const Case& c : cases) {
    const std::vector<MailBlock> blocks =
        parse_mail(on_disk("*BEGIN\n3\n" + std::string(c.length, 'y') + "\n*END\n"));
    ASSERT_EQ(blocks.size(), 1u) << c.length;
    EXPECT_EQ(blocks[0].lines, c.reads) << c.length;
  }
}

// A quoted line of 79 characters is quoted whole, with no stray "=> " for a
// line end read on its own.
TEST(MailQuote, ALineOfSeventyNineIsQuotedWhole) {
  const std::string typed(77, 'q');  // "^C" and 77 characters: 79
  const std::vector<MailBlock> blocks =
      parse_mail(on_disk(pilot_message_block(2, "Bob", nullptr, {typed})));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(quote_of(blocks[0]), "=> ^C" + typed + "\n");
}

TEST(MailBlocks, ASenderBeyond32BitsIsHeldNeverWrappedIntoASlot) {
  // 2^32 + 1 read modulo 2^32 would be slot 1, whom a reply would then reach.
  struct Case {
    const char* line;
    int sender;
  };
  for (const Case& c : {Case{"4294967297", 2147483647}, Case{"-4294967295", -2147483648},
                        Case{"99999999999999999999", 2147483647}, Case{" +12x", 12}}) {
    const std::vector<MailBlock> blocks =
        parse_mail(on_disk("*BEGIN\n" + std::string(c.line) + "\nhello\n*END\n"));
    ASSERT_EQ(blocks.size(), 1u) << c.line;
    EXPECT_EQ(blocks[0].sender, c.sender) << c.line;
  }
}

TEST(MailQuote, QuotesShownLinesButNeverAQuoteOrTheHeader) {
  MailBlock message;
  message.sender = 2;
  message.lines = {"^KBob ^Pleft you this message:\n", "^Chello\n"};
  EXPECT_EQ(quote_of(message), "=> ^Chello\n");

  // A reply that quoted: its quoted lines hold "=>" and are not quoted again.
  MailBlock reply;
  reply.sender = 1;
  reply.lines = {"^KAce ^Pleft you this message:\n", "^K=> ^Chello\n", "\n", "^Cthanks\n"};
  EXPECT_EQ(quote_of(reply), "=> \n=> ^Cthanks\n");

  // Replying to the one-line message with its quote puts exactly that one
  // quoted line, then an empty line, into the reply.
  const std::string quote = quote_of(message);
  const std::vector<MailBlock> read_back =
      parse_mail(on_disk(pilot_message_block(1, "Ace", &quote, {"thanks"})));
  ASSERT_EQ(read_back.size(), 1u);
  EXPECT_EQ(read_back[0].lines, (std::vector<std::string>{"^KAce ^Pleft you this message:\n",
                                                          "^K=> ^Chello\n", "\n", "^Cthanks\n"}));
}

}  // namespace
