// The reason a standard C library call failed.
#pragma once

#include <cerrno>

// errno, or EIO when the call failed without setting it (the standard
// does not promise that fread, fwrite, fflush and fclose set it).
inline int errno_or_eio() { return errno != 0 ? errno : EIO; }
