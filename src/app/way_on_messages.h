// The way on that a refusal names when the file shows one.
#pragma once

#include <cstddef>

#include "input/reading/reading_state.h"

// Appends to `text` what a table without a header line shows of a way on,
// as the options that read it: the columns a header-like line names, or
// the plain list its rows of numbers make. Nothing when it shows none.
void propose_way_on(const ListProgress &progress, char *text, std::size_t size);

// Appends the header's columns, numbered from 1, and the one whose name
// is a slip away from `name` (a letter put in, left out or changed, case
// and punctuation aside), for a name given that is no column.
void show_header_columns(const ListProgress &progress, const char *name, char *text,
                         std::size_t size);
