/*
 * Fills one anonymous mapping from the front; release() drops its pages but keeps the mapping, so
 * append() works again without reserve().
 */
#include "output/page_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace png {

namespace {

size_t wholePages(size_t bytes) {
  static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 4097 gives 8192 and 0 stays 0.
  return (bytes + page - 1) / page * page;
}

}  // namespace

PageBytes::~PageBytes() {
  if (base) ::munmap(base, capacity);
}

bool PageBytes::reserve(size_t bytes) {
  if (base && capacity >= bytes) return true;
  // Growing discards the bytes held; nothing is copied across.
  if (base) ::munmap(base, capacity);
  base = nullptr;
  capacity = length = touched = 0;
  const size_t size = wholePages(std::max<size_t>(bytes, 1));
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
  if (p == MAP_FAILED) return false;
  base = static_cast<unsigned char*>(p);
  capacity = size;
  return true;
}

bool PageBytes::append(const void* bytes, size_t count) {
  // length never exceeds capacity, so this subtraction cannot wrap, as length + count could.
  if (!base || count > capacity - length) return false;
  std::memcpy(base + length, bytes, count);
  length += count;
  touched = std::max(touched, length);
  return true;
}

size_t PageBytes::resident() const { return wholePages(touched); }

void PageBytes::release() {
  // Goes by touched, since clear() resets only length and leaves earlier pages resident.
  if (base && touched > 0) ::madvise(base, wholePages(touched), MADV_DONTNEED);
  length = touched = 0;
}

}  // namespace png
