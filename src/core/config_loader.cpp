/*
 * Runs a configuration builder on a joined pthread with an 8 MiB stack and reports the result as a
 * ConfigLoad. An exception from the builder becomes BuildFailed with its message as the detail. A
 * thread that cannot be started becomes ThreadUnavailable, with no config and an empty detail.
 */
#include "core/config_loader.h"

#include <pthread.h>

#include <exception>

namespace skvo::core {

namespace {

constexpr size_t kConfigThreadStack = size_t{8} * 1024 * 1024;

// The job stays on the caller's stack; it outlives the thread because loadConfigOnLargeStack joins
// before reading it.
struct Job {
  const std::function<AppConfig()>* build;
  ConfigLoad result;
};

void* runJob(void* raw) {
  auto* job = static_cast<Job*>(raw);
  // Every exception is caught here, because one leaving a thread's start routine ends the process
  // through std::terminate.
  try {
    job->result.config = (*job->build)();
  } catch (const std::exception& error) {
    job->result.failure = ConfigLoadFailure::BuildFailed;
    job->result.detail = error.what();
  } catch (...) {
    job->result.failure = ConfigLoadFailure::BuildFailed;
    job->result.detail = "unknown error";
  }
  return nullptr;
}

}  // namespace

ConfigLoad loadConfigOnLargeStack(const std::function<AppConfig()>& build) {
  Job job{&build, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigThreadStack);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, &runJob, &job);
  pthread_attr_destroy(&attributes);
  // The builder never ran in this case, so no partial result exists.
  if (started != 0) {
    ConfigLoad failed;
    failed.failure = ConfigLoadFailure::ThreadUnavailable;
    return failed;
  }
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

}  // namespace skvo::core
