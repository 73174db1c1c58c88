// Decoding a 3-minute 128 kbit/s MP3 through libmpegdll.so into a PCM file,
// beside the mpg123 command line writing the same file as WAV; and the CPU
// that real-time playback through the default audio output costs.
// The MP3 is made once with sox and lame in the build folder.
#include "MpegDllApi.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The folder comes from the build; the MP3, the PCM output and mpg123's WAV all live there.
const std::string Data = MVT_BENCH_DATA;
const std::string Mp3 = Data + "/three-minutes.mp3";

// Runs a program found on PATH and waits for it; true only when the child exits normally with
// status 0, while a failed fork or exec (status 127) gives false.
bool Run(std::vector<std::string> Args)
{
  const pid_t Pid = fork();
  if (Pid == 0) {
    // The pointers point into Args, which is taken by value and lives until execvp replaces the
    // child.
    std::vector<char*> Argv;
    for (auto& A : Args)
      Argv.push_back(A.data());
    Argv.push_back(nullptr);
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  int Status = 0;
  return Pid > 0 && waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

// Makes the MP3 only when it is missing; the && chain stops at the first failing step, so a failed
// run leaves no MP3 and the next call tries again.
bool EnsureMp3()
{
  struct stat St;
  if (stat(Mp3.c_str(), &St) == 0)
    return true;
  // An error here, such as the folder already existing, is ignored; sox then fails if the folder
  // is unusable.
  mkdir(Data.c_str(), 0755);
  const std::string Wav = Data + "/three-minutes.wav";
  // Pink noise under a gliding tone: keeps the encoder as busy as music does.
  return Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", Wav, "synth", "180", "pinknoise", "sine", "200-2000",
              "vol", "0.4"}) &&
         Run({"lame", "--quiet", "-b", "128", Wav, Mp3}) && unlink(Wav.c_str()) == 0;
}

// Members are initialised in declaration order, so H is opened before any Get runs; callers test H
// before calling any function pointer.
struct TDll {
  void* H = dlopen(MVT_PROGRAM_DIR "/libmpegdll.so", RTLD_NOW | RTLD_LOCAL);
  template <class T>
  T Get(const char* Name) const
  {
    return reinterpret_cast<T>(dlsym(H, Name));
  }
  TMpegInit init = Get<TMpegInit>("init");
  TMpegDeinit deinit = Get<TMpegDeinit>("deinit");
  TMpegOpen Open = Get<TMpegOpen>("Open");
  TMpegSetOutputDevice SetOutputDevice = Get<TMpegSetOutputDevice>("SetOutputDevice");
  TMpegPlay Play = Get<TMpegPlay>("Play");
  TMpegStop Stop = Get<TMpegStop>("Stop");
  TMpegClose Close = Get<TMpegClose>("Close");
  TMpegLastError LastError = Get<TMpegLastError>("LastError");
};

// Returns false once Limit passes before the flag turns non-zero; the flag is read through
// std::atomic_ref so every poll loads it afresh.
bool WaitForEnd(uint8_t& Flag, std::chrono::milliseconds Limit, std::chrono::microseconds Poll)
{
  const auto End = std::chrono::steady_clock::now() + Limit;
  while (std::atomic_ref<uint8_t>(Flag).load() == 0) {
    if (std::chrono::steady_clock::now() > End)
      return false;
    std::this_thread::sleep_for(Poll);
  }
  return true;
}

void BM_DecodeToPcmFile(benchmark::State& State)
{
  TDll Dll;
  if (!Dll.H || !EnsureMp3() || !Dll.init()) {
    State.SkipWithError("library or fixture missing");
    return;
  }
  // Overwritten by every iteration and removed after the last.
  const std::string Out = Data + "/ours.pcm";
  for (auto _ : State) {
    uint8_t Ended = 0;
    Dll.Open(Mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Dll.SetOutputDevice(mpegDevPcmFile, Out.c_str());
    if (Dll.Play(0, 0, &Ended) != 0 || !WaitForEnd(Ended, std::chrono::seconds(60), std::chrono::microseconds(200))) {
      State.SkipWithError("decoding failed");
      break;
    }
    Dll.Close();
  }
  Dll.deinit();
  unlink(Out.c_str());
}
BENCHMARK(BM_DecodeToPcmFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Mpg123CommandLine(benchmark::State& State)
{
  if (!EnsureMp3()) {
    State.SkipWithError("fixture missing");
    return;
  }
  const std::string Out = Data + "/mpg123.wav";
  for (auto _ : State)
    if (!Run({"mpg123", "-q", "-w", Out, Mp3})) {
      State.SkipWithError("mpg123 failed (package mpg123 installed?)");
      break;
    }
  unlink(Out.c_str());
}
BENCHMARK(BM_Mpg123CommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// User plus system time; e.g. 1 s 500,000 us user and 0 s 250,000 us system give 1.75.
double CpuSeconds()
{
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return double(U.ru_utime.tv_sec + U.ru_stime.tv_sec) + double(U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

// Plays 10 s through the default output and reports the process's CPU time
// per second of sound, in percent of one core.
void BM_RealTimePlaybackCpu(benchmark::State& State)
{
  TDll Dll;
  if (!Dll.H || !EnsureMp3() || !Dll.init()) {
    State.SkipWithError("library or fixture missing");
    return;
  }
  double Percent = 0;
  for (auto _ : State) {
    uint8_t Ended = 0;
    Dll.Open(Mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Dll.SetOutputDevice(mpegDevDefault, "");
    const double Cpu0 = CpuSeconds();
    const auto T0 = std::chrono::steady_clock::now();
    if (Dll.Play(0, 10000, &Ended) != 0) {
      State.SkipWithError("no audio output");
      break;
    }
    // Its result is not checked: after a timeout the wall time includes the whole 30 s wait.
    WaitForEnd(Ended, std::chrono::seconds(30), std::chrono::milliseconds(100));  // as the player polls
    const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    // E.g. 0.3 s of CPU over 10 s of wall time gives 3, that is 3 % of one core; only the last
    // iteration's figure is reported.
    Percent = 100.0 * (CpuSeconds() - Cpu0) / Wall;
    Dll.Close();
  }
  State.counters["cpu_percent"] = Percent;
  Dll.deinit();
}
BENCHMARK(BM_RealTimePlaybackCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
