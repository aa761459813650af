/*
 * Reads argv into a Command. It starts from shipped_settings and applies short options and table
 * options in order, then checks the combined settings with plan_conflict. Last, it sorts the
 * positional words into one argument or into FROM, TO and AP. Every refusal writes one line to
 * `errors` and returns usage_error, keeping the settings applied so far. Help and version return
 * at once, and options must all come before the first positional word.
 */
#include "app/options.h"

#include <cstring>

#include "app/message_text.h"
#include "app/messages.h"
#include "app/option_table.h"
#include "app/run_plan.h"

namespace {

// The row the parser applies for the option `name` (`length` bytes, not
// terminated); null for an option the program does not take.
const OptionRow *find_option(const char *name, std::size_t length) {
  // Only an exact match is found: the row name's length must equal `length`, so a prefix of a row
  // name finds nothing, and rows with no apply function are skipped.
  for (const OptionRow &row : option_rows)
    if (row.apply != nullptr && std::strlen(row.name) == length &&
        std::strncmp(row.name, name, length) == 0)
      return &row;
  return nullptr;
}

// The option within two edits of `name`, the closest first; null when
// none is.
const char *option_near(const char *name, std::size_t length) {
  const char *nearest = nullptr;
  // Starting at 3 means only names within two edits are offered; the strict < keeps the earlier
  // row when two are equally near.
  std::size_t fewest = 3;
  for (const OptionRow &row : option_rows) {
    // Unlike find_option, this takes every row as a candidate, including rows with no apply
    // function.
    const std::size_t edits = edits_between(name, length, row.name, std::strlen(row.name));
    if (edits < fewest) {
      fewest = edits;
      nearest = row.name;
    }
  }
  return nearest;
}

// Only the kind changes; the settings applied so far are kept.
Command usage_error(Command command) {
  command.kind = CommandKind::usage_error;
  return command;
}

}  // namespace

Command parse_command_line(int argc, const char *const *argv, std::FILE *errors) {
  Command command{.kind = CommandKind::convert, .argument = nullptr, .settings = shipped_settings};
  int arguments = 0;
  // Only the first three positional words are kept, but all of them are counted, so the error
  // below gives the real number.
  const char *positional[3] = {nullptr, nullptr, nullptr};
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char *const word = argv[i];
    // Before the argument, any word that begins with "-" (but "-" alone,
    // standard input, and a word with blanks, the one argument "- - 1")
    // is an option: the short ones people type, or a slip.
    const bool short_option = !options_ended && arguments == 0 && word[0] == '-' &&
                              word[1] != '-' && word[1] != '\0' &&
                              std::strpbrk(word, " \t") == nullptr;
    if (short_option) {
      ShownName shown;
      // Help and version return at once, and the words after them are never looked at, even ones
      // that would be errors.
      if (std::strcmp(word, "-h") == 0)
        return {.kind = CommandKind::help, .argument = nullptr, .settings = command.settings};
      if (std::strcmp(word, "-V") == 0)
        return {.kind = CommandKind::version, .argument = nullptr, .settings = command.settings};
      // The field -q sets is the same one apply_quiet sets.
      if (std::strcmp(word, "-q") == 0) {
        command.settings.quiet = true;
        continue;
      }
      report(errors, "unknown option \"%s\" (see xy2gerber --help)", show_name(word, &shown));
      return usage_error(command);
    }
    // After "--", or for any word that does not begin with "--", the word is positional.
    if (options_ended || std::strncmp(word, "--", 2) != 0) {
      if (arguments < 3) positional[arguments] = word;
      ++arguments;
      continue;
    }
    ShownName shown;
    // A long option after a positional word is refused.
    if (arguments != 0) {
      report(errors, "option \"%s\" must stand before the argument \"FROM TO AP\"",
             show_name(word, &shown));
      return usage_error(command);
    }
    // After a bare "--", even words that begin with "--" are positional.
    if (word[2] == '\0') {
      options_ended = true;
      continue;
    }
    // Only the exact word matches, so "--help=x" goes on to the table lookup.
    if (std::strcmp(word, "--help") == 0)
      return {.kind = CommandKind::help, .argument = nullptr, .settings = command.settings};
    if (std::strcmp(word, "--version") == 0)
      return {.kind = CommandKind::version, .argument = nullptr, .settings = command.settings};
    const char *const name = word + 2;
    const char *const equals = std::strchr(name, '=');
    // The name stops at the first '=': in "--name=v" the lookup uses "name" and the value is "v".
    const std::size_t name_length =
        equals != nullptr ? static_cast<std::size_t>(equals - name) : std::strlen(name);
    const OptionRow *const option = find_option(name, name_length);
    if (option == nullptr) {
      const char *const near = option_near(name, name_length);
      if (near != nullptr)
        report(errors, "unknown option \"%s\"; did you mean --%s? (see xy2gerber --help)",
               show_name(word, &shown), near);
      else
        report(errors, "unknown option \"%s\" (see xy2gerber --help)", show_name(word, &shown));
      return usage_error(command);
    }
    const char *value = "";
    // An optional value is only taken after '='. With a space between, the next word stays
    // positional, and with no '=' the value is "".
    if (option->value_optional) {
      if (equals != nullptr) value = equals + 1;
    } else if (option->placeholder == nullptr) {
      // A row with no placeholder takes no value, so "=..." is an error.
      if (equals != nullptr) {
        report(errors, "option --%s takes no value", option->name);
        return usage_error(command);
      }
    } else if (equals != nullptr) {
      value = equals + 1;
    } else if (i + 1 < argc) {
      // The next word is the value whatever it looks like, even if it begins with "-"; ++i makes
      // the loop skip it.
      value = argv[++i];
    } else {
      report(errors, "option --%s needs a value: %s", option->name, option->value_wanted);
      return usage_error(command);
    }
    // The apply function decides which values are good; a refusal names the option, what it wants
    // and the value as given.
    if (!option->apply(value, &command.settings)) {
      report(errors, "option --%s takes %s, not \"%s\"", option->name, option->value_wanted,
             show_name(value, &shown));
      return usage_error(command);
    }
  }
  // Conflicts are checked once every option has been applied, and before the positional words are
  // counted.
  if (const char *const conflict = plan_conflict(command.settings)) {
    report(errors, "%s", conflict);
    return usage_error(command);
  }
  // One word is the quoted "FROM TO AP" argument and three words are its parts; 0, 2, or 4 and
  // more are refused.
  if (arguments == 1) {
    command.argument = positional[0];
  } else if (arguments == 3) {
    command.from = positional[0];
    command.to = positional[1];
    command.ap = positional[2];
  } else {
    report(errors,
           "expected FROM TO AP, as three words or as one argument \"FROM TO AP\", but got %d "
           "%s (see xy2gerber --help)",
           arguments, arguments == 1 ? "word" : "words");
    return usage_error(command);
  }
  return command;
}
