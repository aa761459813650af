/*
 * Reads a point list's bytes either from a file or from a caller's memory block, chosen by whether
 * the source's file is null. Reads in order go through read_source and seek_source, and a memory
 * source keeps its own position for them. read_source_at reads at any offset without touching that
 * position, and both memory paths share one bounded copy.
 */
#include "input/lines/list_source.h"

#include <cstring>

#include "input/lines/block_read.h"
#include "input/lines/positioned_read.h"

namespace {

std::size_t copy_from_memory(const ListSource &source, std::uint64_t offset, void *buffer,
                             std::size_t size) {
  // An offset at or past the end copies nothing, so memory past its size reads as 0, like a file
  // at its end. For example, size 10, offset 8 and 5 asked copies 2.
  if (offset >= source.size) return 0;
  const std::uint64_t left = source.size - offset;
  const std::size_t count = left < size ? static_cast<std::size_t>(left) : size;
  std::memcpy(buffer, source.bytes + offset, count);
  return count;
}

}  // namespace

std::size_t read_source(ListSource *source, void *buffer, std::size_t size) {
  if (source->file != nullptr) return read_block(source->file, buffer, size);
  const std::size_t got = copy_from_memory(*source, source->position, buffer, size);
  source->position += got;
  return got;
}

bool source_failed(const ListSource &source) {
  return source.file != nullptr && std::ferror(source.file) != 0;
}

std::size_t read_source_at(const ListSource &source, std::uint64_t offset, unsigned char *buffer,
                           std::size_t size) {
  if (source.file != nullptr) return read_list_at(source.file, offset, buffer, size);
  return copy_from_memory(source, offset, buffer, size);
}

bool seek_source(ListSource *source, std::uint64_t offset) {
  if (source->file != nullptr) return seek_list(source->file, offset);
  source->position = offset;
  return true;
}
