// Opening the two files of a conversion by their UTF-8 names, and telling
// whether two names denote the same file.
#pragma once

#include <cstdio>

// Both return null and leave errno set when the file cannot be opened.
std::FILE *open_for_reading(const char *path);
std::FILE *open_for_writing(const char *path);  // creates or cuts to length zero

// True when `path` names an existing file that is the very file `opened`
// refers to, by whatever name: a link, another spelling of the folder, or on
// Windows another letter case.
bool is_same_file(std::FILE *opened, const char *path);
