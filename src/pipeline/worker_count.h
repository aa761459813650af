// How many workers convert the usual lines at once.
#pragma once

// As many as the processors this process may run on, at most `cap` (0: no
// cap beyond max_workers), and at least 1.
unsigned usable_workers(unsigned cap);
