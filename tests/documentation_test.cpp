// What a user reads and types around the program: the usage that --help
// prints, the manual page, the bash completion and the README's option
// tables must name the same options, every one of them an option the
// program takes, and the values the completion offers must be values the
// program accepts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/option_table.h"
#include "app/options.h"
#include "test_support.h"

namespace {

const std::string manual_page = XY2GERBER_SOURCE "/man/xy2gerber.1";
const std::string completion_script = XY2GERBER_SOURCE "/completion/xy2gerber.bash";
const std::string readme = XY2GERBER_SOURCE "/README.md";

using Names = std::set<std::string>;

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The option name ("units") that stands at `at` in `text` after `dashes`
// ("--" in plain text, "\-\-" in roff).
std::string name_after(const std::string &text, std::size_t at, const std::string &dashes) {
  std::size_t end = at + dashes.size();
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '-'))
    ++end;
  return text.substr(at + dashes.size(), end - at - dashes.size());
}

// The options the usage lists: each line "  --name ..." (or
// "  --help, --version  ...") names them before the two blanks that start
// its description.
Names options_in_usage(const std::string &usage) {
  Names names;
  for (const std::string &line : lines_of(usage)) {
    if (line.rfind("  --", 0) != 0) continue;
    const std::string head = line.substr(2, line.find("  ", 2) - 2);
    for (std::size_t at = head.find("--"); at != std::string::npos; at = head.find("--", at + 2))
      names.insert(name_after(head, at, "--"));
  }
  return names;
}

// The options the manual page describes: the tag line after each .TP in
// the OPTIONS section, such as ".BR \-\-units " mm" | in | mil".
Names options_in_manual_page(const std::string &page) {
  Names names;
  const std::vector<std::string> lines = lines_of(page);
  bool in_options = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) in_options = lines[i] == ".SH OPTIONS";
    if (!in_options || lines[i] != ".TP") continue;
    const std::size_t at = lines[i + 1].find("\\-\\-");
    if (at != std::string::npos) names.insert(name_after(lines[i + 1], at, "\\-\\-"));
  }
  return names;
}

// The options of one of the completion's word lists, such as
// local valued=' --columns --skip ... '.
Names options_in_completion_list(const std::string &script, const std::string &list) {
  Names names;
  const std::string start = "local " + list + "='";
  const std::size_t open = script.find(start);
  if (open == std::string::npos) return names;
  const std::size_t first = open + start.size();
  const std::string words = script.substr(first, script.find('\'', first) - first);
  for (std::size_t at = words.find("--"); at != std::string::npos; at = words.find("--", at + 2))
    names.insert(name_after(words, at, "--"));
  return names;
}

std::string trimmed(const std::string &text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of a markdown table row, "| `--units mm\|in\|mil` | the unit |":
// the text between bars that are not escaped, without the row's outer bars
// (the last one may be left out).
std::vector<std::string> cells_of(const std::string &row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += row[++i];
    } else if (row[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  if (!trimmed(cell).empty()) cells.push_back(cell);
  return cells;
}

// The options one of the README's option tables shows, those with a value
// after their name and those without: the first cell of every row of a
// table whose first column is headed "option", such as "`--columns X,Y[,T]`",
// "`--bottom-x as-is` (default)" or "`--help`, `--version`". An option in
// both sets is shown once with a value and once without; a row that names
// no option is kept aside.
struct ShownOptions {
  Names valued;
  Names bare;
  std::vector<std::string> rows_without_option;
};

// The README's option tables, in their order.
std::vector<ShownOptions> options_in_readme_tables(const std::string &text) {
  std::vector<ShownOptions> tables;
  bool in_code = false;
  bool in_table = false;
  bool in_option_table = false;
  for (const std::string &line : lines_of(text)) {
    if (line.rfind("```", 0) == 0) in_code = !in_code;
    const bool table_line = !in_code && line.rfind("|", 0) == 0;
    if (!table_line) {
      in_table = false;
      continue;
    }
    const std::vector<std::string> cells = cells_of(line);
    if (!in_table) {  // the header
      in_table = true;
      in_option_table = !cells.empty() && trimmed(cells[0]) == "option";
      if (in_option_table) tables.emplace_back();
      continue;
    }
    if (!in_option_table || line.rfind("|---", 0) == 0) continue;
    ShownOptions &shown = tables.back();
    const std::string first = cells.empty() ? "" : cells[0];
    if (first.find("`--") == std::string::npos) shown.rows_without_option.push_back(line);
    for (std::size_t at = first.find("`--"); at != std::string::npos;
         at = first.find("`--", at + 3)) {
      const std::string name = name_after(first, at + 1, "--");
      const std::size_t after = at + 3 + name.size();
      (after < first.size() && first[after] != '`' ? shown.valued : shown.bare).insert(name);
    }
  }
  return tables;
}

// What the completion offers for the words typed so far (the last one is
// the word being completed), one reply a line.
std::vector<std::string> completions(const std::vector<std::string> &words) {
  std::string script = "source '" + completion_script + "' && COMP_WORDS=(";
  for (const std::string &word : words) script += " '" + word + "'";
  script +=
      " ) && COMP_CWORD=" + std::to_string(words.size() - 1) +
      " && _xy2gerber && { ((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\"; }";
  const ProgramRun run = run_program("/bin/bash", {"-c", script});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  return lines_of(run.out);
}

std::string usage() {
  const char *const argv[] = {"xy2gerber", "--help", nullptr};
  std::FILE *out = temporary_stream();
  std::FILE *errors = temporary_stream();
  EXPECT_EQ(run_command_line(2, argv, out, errors), 0);
  const std::string text = rewound_contents(out);
  EXPECT_EQ(rewound_contents(errors), "");
  std::fclose(out);
  std::fclose(errors);
  return text;
}

// The one line parse_command_line prints for `words` before an argument.
std::string parse_errors(std::vector<std::string> words) {
  words.insert(words.begin(), "xy2gerber");
  words.emplace_back("from to 1");
  std::vector<const char *> argv;
  for (const std::string &word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  std::FILE *errors = temporary_stream();
  parse_command_line(static_cast<int>(words.size()), argv.data(), errors);
  const std::string text = rewound_contents(errors);
  std::fclose(errors);
  return text;
}

TEST(Documentation, UsageManualPageAndCompletionNameTheSameOptions) {
  const Names in_usage = options_in_usage(usage());
  const std::string page = read_file(manual_page);
  ASSERT_NE(page, "") << manual_page;
  const Names in_page = options_in_manual_page(page);
  Names completed;
  for (const std::string &reply : completions({"xy2gerber", "--"}))
    completed.insert(reply.substr(2));

  // The usage's first option lines and the page's first tags, so that a
  // parser that finds nothing fails here rather than comparing empty sets.
  EXPECT_EQ(in_usage.count("columns"), 1u);
  EXPECT_EQ(in_page.count("columns"), 1u);
  EXPECT_EQ(in_page, in_usage);
  EXPECT_EQ(completed, in_usage);
  for (const std::string &name : in_usage)
    EXPECT_EQ(parse_errors({"--" + name}).find("unknown option"), std::string::npos) << name;
}

// The options are described once, in the table the parser and the usage
// are made from; the manual page and the completion, written by hand, must
// name exactly its options, and the completion must know which take a value.
TEST(Documentation, ManualPageAndCompletionNameTheOptionsOfTheTable) {
  Names in_table;
  Names valued_in_table;
  for (const OptionRow &row : option_rows) {
    in_table.insert(row.name);
    // A value given only after "=" (--summary=json) is no word of its own.
    if (row.placeholder != nullptr && !row.value_optional) valued_in_table.insert(row.name);
  }
  const std::string page = read_file(manual_page);
  const std::string script = read_file(completion_script);
  ASSERT_NE(page, "") << manual_page;
  ASSERT_NE(script, "") << completion_script;
  EXPECT_EQ(options_in_manual_page(page), in_table);
  EXPECT_EQ(options_in_completion_list(script, "options"), in_table);
  EXPECT_EQ(options_in_completion_list(script, "valued"), valued_in_table);
}

// The README's option tables, written by hand: the first, under Options,
// names exactly the options of the table, and the others (such as the
// bottom-side options with each of their values) no other option. Each
// option is shown with a value when it takes one and without when it takes
// none.
TEST(Documentation, ReadmeOptionTablesNameTheOptionsOfTheTable) {
  Names valued_in_table;
  Names bare_in_table;
  for (const OptionRow &row : option_rows)
    (row.placeholder != nullptr ? valued_in_table : bare_in_table).insert(row.name);
  const std::string text = read_file(readme);
  ASSERT_NE(text, "") << readme;
  const std::vector<ShownOptions> tables = options_in_readme_tables(text);
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(tables[0].valued, valued_in_table);
  EXPECT_EQ(tables[0].bare, bare_in_table);
  for (const ShownOptions &table : tables) {
    for (const std::string &name : table.valued) EXPECT_EQ(valued_in_table.count(name), 1u) << name;
    for (const std::string &name : table.bare) EXPECT_EQ(bare_in_table.count(name), 1u) << name;
    EXPECT_EQ(table.rows_without_option, std::vector<std::string>{});
  }
}

// Each option with a fixed set of values: what the completion offers after
// it, typed as "--name VALUE" and as "--name=VALUE" (bash splits the
// latter at the "="), and that the program takes each value offered.
TEST(Documentation, CompletionOffersTheValuesTheProgramTakes) {
  struct Case {
    std::string option;
    std::string typed;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"--units", "", {"mm", "in", "mil"}},
      {"--units", "m", {"mm", "mil"}},
      {"--separator", "", {"comma", "semicolon", "tab", "blanks"}},
      {"--side", "", {"top", "bottom"}},
      {"--side", "b", {"bottom"}},
      {"--skip", "", {}},
      {"--columns", "", {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(completions({"xy2gerber", c.option, c.typed}), c.offered) << c.option;
    EXPECT_EQ(completions({"xy2gerber", "--x2", c.option, "=", c.typed}), c.offered) << c.option;
    for (const std::string &value : c.offered)
      EXPECT_EQ(parse_errors({"--table", c.option, value}), "") << c.option << " " << value;
  }
}

// Where no option may stand, none is offered: after "--", after the
// argument, and in the place of an option's value.
TEST(Documentation, CompletionOffersOptionsOnlyWhereTheyMayStand) {
  const std::vector<std::string> none;
  EXPECT_EQ(completions({"xy2gerber", "--skip", "4", "--sep"}),
            std::vector<std::string>{"--separator"});
  EXPECT_EQ(completions({"xy2gerber", "--", "--"}), none);
  EXPECT_EQ(completions({"xy2gerber", "a b 1", "--"}), none);
  EXPECT_EQ(completions({"xy2gerber", "--comments", "--"}), none);
}

// --help in a user's order: the three commands most used, the word on
// --x2, then the table options, then those of every list; the manual page
// in the same order.
TEST(Documentation, HelpLeadsWithTheCommonCases) {
  const std::string help = usage();
  const std::size_t placement = help.find("xy2gerber --table --side top --summary placement.csv");
  const std::size_t sizes = help.find("xy2gerber --table --sizes Diameter testpoints.csv");
  const std::size_t plain = help.find("xy2gerber points.xy board.gbr 0.5");
  const std::size_t x2 = help.find("Add --x2 for today's viewers and fabs");
  const std::size_t table = help.find("\r\n  --table ");
  const std::size_t columns = help.find("\r\n  --columns X,Y");
  for (const std::size_t at : {placement, sizes, plain, x2, table, columns})
    ASSERT_NE(at, std::string::npos) << help;
  EXPECT_LT(placement, sizes);
  EXPECT_LT(sizes, plain);
  EXPECT_LT(plain, x2);
  EXPECT_LT(x2, table);
  EXPECT_LT(table, columns);
  const std::string page = read_file(manual_page);
  const std::size_t page_example = page.find("xy2gerber \\-\\-table \\-\\-side top \\-\\-summary");
  const std::size_t page_table = page.find(".SS Tables\n.TP\n.B \\-\\-table");
  const std::size_t page_columns = page.find(".SS Every list\n.TP\n.BI \\-\\-columns");
  ASSERT_NE(page_example, std::string::npos);
  ASSERT_NE(page_table, std::string::npos);
  ASSERT_NE(page_columns, std::string::npos);
  EXPECT_LT(page_example, page_table);
  EXPECT_LT(page_table, page_columns);
}

// File names at FROM and TO, each a word of its own or the one argument;
// none at AP, a number.
TEST(Documentation, CompletionOffersFilesForFromAndTo) {
  const std::string typed = XY2GERBER_SOURCE "/READ";
  const std::vector<std::string> readme_file{XY2GERBER_SOURCE "/README.md"};
  EXPECT_EQ(completions({"xy2gerber", typed}), readme_file);
  EXPECT_EQ(completions({"xy2gerber", "--table", "--side", "top", typed}), readme_file);
  EXPECT_EQ(completions({"xy2gerber", "board.pos", typed}), readme_file);
  EXPECT_EQ(completions({"xy2gerber", "--", "board.pos", typed}), readme_file);
  EXPECT_EQ(completions({"xy2gerber", "board.pos", "board.gbr", typed}),
            std::vector<std::string>{});
  EXPECT_EQ(completions({"xy2gerber", "board.pos", "--"}), std::vector<std::string>{});
}

}  // namespace
