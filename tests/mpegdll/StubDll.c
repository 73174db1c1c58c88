/* A decoder library that cannot serve: STUB_INCOMPLETE lacks the export
 * "Seek"; STUB_FAILING has all exports but init fails with code 1. */
#include "MpegDllApi.h"

#include <stddef.h>

/* Gives each function default visibility so that it stays exported from the shared library and
   dlsym can find it. */
#define EXPORT __attribute__((visibility("default")))

/* init reports failure in both variants, so loading succeeds but the library never becomes usable. */
EXPORT bool init(void) { return false; }
EXPORT void deinit(void) {}
EXPORT void Open(const char* FileName, int32_t StreamFlag, TMpegOpenStreamCB OpenCB, TMpegCloseStreamCB CloseCB,
                 TMpegRestartStreamCB RestartCB, TMpegReadStreamCB ReadCB, TMpegSeekStreamCB SeekCB,
                 TMpegGetStreamSizeCB SizeCB, void* User)
{
  (void)FileName, (void)StreamFlag, (void)OpenCB, (void)CloseCB, (void)RestartCB, (void)ReadCB, (void)SeekCB,
      (void)SizeCB, (void)User;
}
EXPORT void Pause(int32_t Continue) { (void)Continue; }
EXPORT void Restart(void) {}
EXPORT void Stop(void) {}
EXPORT void SetPriority(int32_t Priority) { (void)Priority; }
EXPORT void SetOutputDevice(int32_t Device, const char* FileName) { (void)Device, (void)FileName; }
/* Play always returns -1, a non-zero result. */
EXPORT int32_t Play(int32_t StartPos, int32_t EndPos, uint8_t* PlayStopped)
{
  (void)StartPos, (void)EndPos, (void)PlayStopped;
  return -1;
}
EXPORT void Close(void) {}
EXPORT int32_t GetFrequency(void) { return 0; }
EXPORT int32_t GetBitrate(void) { return 0; }
EXPORT int32_t GetLayer(void) { return 0; }
/* The mode is always mpegReady, whatever was called before. */
EXPORT int32_t GetPlayerMode(void) { return mpegReady; }
EXPORT int32_t GetCurrentPos(void) { return 0; }
EXPORT int32_t GetLength(void) { return 0; }
EXPORT int32_t ResetPlayerMode(void) { return 0; }
#ifndef STUB_INCOMPLETE
/* Left out under STUB_INCOMPLETE, so looking up "Seek" in that build fails. */
EXPORT void Seek(int32_t Position) { (void)Position; }
#endif
/* Every call reports mpegErrInternal as the last error. */
EXPORT int32_t LastError(void) { return mpegErrInternal; }
