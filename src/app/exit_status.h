// Exit statuses of the program.
#pragma once

constexpr int exit_success = 0;
constexpr int exit_conversion_failed = 1;
constexpr int exit_usage = 2;
