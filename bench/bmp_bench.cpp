// The frame-file writer at 1920 x 1080: conversion to BMP rows and writing,
// into /dev/null so the figure is the writer's own cost, not the disk's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "core/bmp_writer.h"
#include "core/frame_image.h"

static void BM_WriteBmpPixels(benchmark::State& state) {
  frame::setImageWid(1920);
  frame::setImageHei(1080);
  frame::setImageHeiUsed(817);
  frame::createBitmap();
  frame::fillImage(12, 34, 56);
  const unsigned char* const planes[3] = {frame::Planes[0], frame::Planes[1], frame::Planes[2]};
  const int fd = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bmp::writeBmp(fd, planes, frame::PreviewRowBytes, 1920, 1080));
  }
  ::close(fd);
  state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 3);
}
BENCHMARK(BM_WriteBmpPixels)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
