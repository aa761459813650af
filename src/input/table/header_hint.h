// A table whose header line is not found: what its lines show of a way
// on, gathered while the header is looked for, for the refusal to propose
// the options that read the file.
#pragma once

#include <cstdint>

#include "input/reading/reading_state.h"

void start_header_hint(HeaderHint *hint);

// Looks at one line read while the header is looked for (`number` from 1),
// `scratch` free for splitting it.
void note_header_hint(const char *line, std::uint64_t number, const char *comment_characters,
                      HeaderHint *hint, TableRow *scratch);

// At the end of the input, with no header found: settles the hint. A
// plain list is proposed only where `plain_possible` (no option that
// needs a table) and every row after the first held its numbers.
void settle_header_hint(HeaderHint *hint, bool plain_possible);
