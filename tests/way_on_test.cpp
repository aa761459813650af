// A table refused for want of a header names the next step when the file
// shows one: each proposed command is applied here, as a user would type
// it, and must give the right flashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Every run in a test reuses the folder way-on-<test name>, wiped at each call, with aperture 0.5.
OptionRun convert_in_folder(const std::vector<std::string> &words, const std::string &list) {
  return convert_with_options(
      words, list, "0.5",
      std::string("way-on-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The words of a command as a shell splits them: blanks part words, and
// double quotes hold blanks inside a word.
std::vector<std::string> shell_words(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  // Example: --columns "Ctr X,Ctr Y" gives the two words --columns and Ctr X,Ctr Y. Runs of blanks
  // make no empty words, while "" sets any and so yields an empty word.
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// The user's options with the message's proposal applied: "try
// --columns A,B" adds options, or sets them anew where the user gave
// them; "try without --table, with --skip 1 ..." also takes --table away.
// False when the message proposes nothing.
bool apply_proposal(const std::string &message, std::vector<std::string> *applied) {
  std::vector<std::string> &words = *applied;
  const std::size_t at = message.find(": try ");
  if (at == std::string::npos) return false;
  // The proposal runs from just after ": try " to the next ';', or to the end of the message when
  // there is none.
  std::string proposal = message.substr(at + 6, message.find(';', at) - at - 6);
  // Example: "without --table, with --skip 1 --columns 2,3 --units mm" removes --table from the
  // user's words, strips ", with ", and leaves three option pairs to add.
  if (proposal.rfind("without --table", 0) == 0) {
    std::erase(words, std::string("--table"));
    proposal.erase(0, std::string("without --table").size());
    if (proposal.rfind(", with ", 0) == 0) proposal.erase(0, 7);
  }
  const std::vector<std::string> added = shell_words(proposal);
  // Words are taken as option and value pairs; a last word without a partner is ignored.
  for (std::size_t i = 0; i + 1 < added.size(); i += 2) {
    bool replaced = false;
    // Every occurrence of the option among the user's words gets the new value, so --separator ,
    // becomes --separator semicolon.
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
      if (words[k] == added[i]) {
        words[k + 1] = added[i + 1];
        replaced = true;
      }
    if (!replaced) words.insert(words.end(), {added[i], added[i + 1]});
  }
  return true;
}

std::vector<std::string> points_of(const std::string &photoplot) {
  std::vector<std::string> points = flash_lines(photoplot);
  // Keeps the text of each flash line before its first "D02*", which is what the cases compare.
  for (std::string &point : points) point.resize(point.find("D02*"));
  return points;
}

TEST(WayOn, EveryProposedCommandReadsTheFile) {
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    const char *message;
    std::vector<std::string> flashes;
  } cases[] = {
      {"a units line, then rows with no header",
       {"--table"},
       "UUNITS = MILLIMETERS\r\nC1 10.5 20.25 90 100nF\r\nR2 -3 4 180 10k\r\n",
       "lines 2 to 3 hold numbers in fields 2 and 3, which a plain list reads: try without "
       "--table, with --skip 1 --columns 2,3 --units mm",
       {"X105000Y202500", "X-30000Y40000"}},
      {"the same in mils",
       {"--table"},
       "UUNITS = MILS\nC1 100 200 90 100nF\nR2 300 400 0 10k\n",
       "try without --table, with --skip 1 --columns 2,3 --units mil",
       {"X25400Y50800", "X76200Y101600"}},
      {"a title, then rows of X and Y first",
       {"--table"},
       "Test points\n1.5,2.5\n3,4\n",
       "lines 2 to 3 hold numbers in fields 1 and 2, which a plain list reads: try without "
       "--table, with --skip 1;",
       {"X15000Y25000", "X30000Y40000"}},
      {"nothing but numbers",
       {"--table"},
       "1 2\n3 4\n",
       "try without --table;",
       {"X10000Y20000", "X30000Y40000"}},
      {"a fixture report's names",
       {"--table"},
       "Ref,Net,Xc,Yc\nTP1,GND,1.5,2.5\nTP2,VCC,3,4\n",
       "line 1 looks like one, with cells 1 \"Ref\", 2 \"Net\", 3 \"Xc\", 4 \"Yc\": try --columns "
       "Xc,Yc",
       {"X15000Y25000", "X30000Y40000"}},
      {"names in a comment, aligned",
       {"--table"},
       "Placement\n# Ref  Val  X1     Y1     Rot\nR1     10k  1.000  2.000  90\n",
       "line 2 looks like one, with cells 1 \"Ref\", 2 \"Val\", 3 \"X1\", 4 \"Y1\", 5 \"Rot\": try "
       "--columns X1,Y1",
       {"X10000Y20000"}},
      {"names with a blank, quoted for the shell",
       {"--table", "--separator", ";"},
       "Part;Ctr X;Ctr Y\nU1;1;2\n",
       "try --columns \"Ctr X,Ctr Y\"",
       {"X10000Y20000"}},
      {"a separator that splits no header",
       {"--table", "--separator", ","},
       "Ref;PosX;PosY\nR1;1,5;2\n",
       "line 1 is the header with semicolons: try --separator semicolon",
       {"X15000Y20000"}},
      {"the user's names not in the header",
       {"--table", "--columns", "A,B"},
       "Ref,PosX,PosY\nR1,1,2\n",
       "looked for the names given with --columns (\"A\" and \"B\"); line 1 looks like one, with "
       "cells 1 \"Ref\", 2 \"PosX\", 3 \"PosY\": try --columns PosX,PosY",
       {"X10000Y20000"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The first run must fail with status 1, report the missing header and carry this case's
    // proposal.
    const OptionRun refused = convert_in_folder(c.words, c.list);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("no header line naming the X and Y columns was found"),
              std::string::npos)
        << refused.errors;
    EXPECT_NE(refused.errors.find(c.message), std::string::npos) << refused.errors;
    std::vector<std::string> words = c.words;
    // The proposal is applied to the words as typed and the list is converted again. This run must
    // succeed with exactly the expected points: 10.5 mm at four decimals gives X105000, and 100
    // mil, which is 2.54 mm, gives X25400.
    ASSERT_TRUE(apply_proposal(refused.errors, &words)) << refused.errors;
    const OptionRun run = convert_in_folder(words, c.list);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(points_of(run.photoplot), c.flashes);
  }
}

// Where the proposal would not read the file right, nothing is proposed.
TEST(WayOn, NoProposalThatWouldNotWork) {
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
  } cases[] = {
      {"a text line among the rows", {"--table"}, "1 2\nnote\n3 4\n"},
      {"an empty line among the rows, which would end a plain list", {"--table"}, "1 2\n\n3 4\n"},
      {"an option a plain list does not take", {"--table", "--side", "top"}, "1 2\n3 4\n"},
      {"names alike with no numbers under them", {"--table"}, "Xc,Yc\nnone,here\n"},
      {"a name a shell would take apart",
       {"--table", "--side", "top"},
       "Ref,X$c,Y$c,Side\nR1,1,2,top\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionRun refused = convert_in_folder(c.words, c.list);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(
        refused.errors.find("no header line naming the X and Y columns was found; looked for"),
        std::string::npos)
        << refused.errors;
    // No "try" may appear anywhere in the errors: the refusal names what it looked for but
    // proposes no command.
    EXPECT_EQ(refused.errors.find("try"), std::string::npos) << refused.errors;
  }
}

}  // namespace
