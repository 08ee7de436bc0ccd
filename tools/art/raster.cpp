/*
 * Turns SVG pictures into RGBA pixels by running one rsvg-convert process per picture and decoding
 * the PNG it writes. RasterisePictures works in batches: Start spawns the processes of a batch,
 * then Finish waits for them in the same order and loads their output. The picture's index names
 * its temporary files in workDir, which ties a process to its result. A runtime error from either
 * helper is held until the batch has been waited for, and then thrown again.
 */
#include "raster.h"

#include <fcntl.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace korvane::art {
namespace fs = std::filesystem;

namespace {

struct Job {
  pid_t pid = -1;
  fs::path png;
  fs::path log;
};

Job Start(const SvgPicture& picture, double scale, const fs::path& workDir, std::size_t index) {
  Job job;
  job.png = workDir / (std::to_string(index) + ".png");
  job.log = workDir / (std::to_string(index) + ".log");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stderr goes to the log file, which ReadLog quotes if the conversion fails.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, job.log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::ostringstream zoom;
  zoom << scale;
  std::vector<std::string> args = {"rsvg-convert", "--format=png", "--zoom=" + zoom.str(),
                                   "--output=" + job.png.string(), picture.path.string()};
  // These pointers lead into the strings of args, so args must stay unchanged until the spawn
  // returns. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int error = posix_spawnp(&job.pid, "rsvg-convert", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::runtime_error(picture.path.string() +
                             ": cannot run rsvg-convert (is librsvg2-bin installed?)");
  return job;
}

std::string ReadLog(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string message = text.str();
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message.empty() ? "no message" : message;
}

Image Finish(const Job& job, const SvgPicture& picture) {
  int status = 0;
  waitpid(job.pid, &status, 0);
  // A child ended by a signal has no exit status, so that case is tested first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(picture.path.string() + ": rsvg-convert failed: " + ReadLog(job.log));

  Image image;
  int channels = 0;
  // The 4 asks for four channels whatever the PNG holds, which the size computed below relies on.
  stbi_uc* pixels = stbi_load(job.png.c_str(), &image.width, &image.height, &channels, 4);
  if (pixels == nullptr)
    throw std::runtime_error(picture.path.string() + ": rsvg-convert wrote no readable PNG");
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  fs::remove(job.png);
  fs::remove(job.log);
  return image;
}

}  // namespace

std::vector<Image> RasterisePictures(const std::vector<SvgPicture>& pictures, double scale,
                                     const fs::path& workDir) {
  fs::create_directories(workDir);
  // hardware_concurrency may return 0, and a step of 0 would never end the loop. With 4 threads,
  // 10 pictures run as 0-3, 4-7 and 8-9.
  const std::size_t parallel = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Image> images(pictures.size());
  for (std::size_t first = 0; first < pictures.size(); first += parallel) {
    const std::size_t last = std::min(pictures.size(), first + parallel);
    // Every started job is waited for before an error leaves, so no child outlives the tool.
    std::string failure;
    std::vector<Job> jobs;
    // Starting stops at the first failure, so jobs has no gaps and jobs[j] belongs to
    // pictures[first + j].
    for (std::size_t i = first; i < last && failure.empty(); ++i) {
      try {
        jobs.push_back(Start(pictures[i], scale, workDir, i));
      } catch (const std::runtime_error& error) {
        failure = error.what();
      }
    }
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      try {
        images[first + j] = Finish(jobs[j], pictures[first + j]);
      } catch (const std::runtime_error& error) {
        if (failure.empty()) failure = error.what();
      }
    }
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  return images;
}

bool Opaque(const Image& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 255) return false;
  // An image without pixels does not count as opaque.
  return !image.rgba.empty();
}

}  // namespace korvane::art
