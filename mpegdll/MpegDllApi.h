#ifndef MPEGDLL_API_H
#define MPEGDLL_API_H
/* The calling contract of libmpegdll.so, the MPEG audio decoder library that
 * the program loads at run time. Only types live here: the player resolves the
 * entry points by name, and the library checks its definitions against them.
 *
 * One loaded copy plays one stream at a time. Every call leaves its outcome in
 * LastError (0 = no error, otherwise a TMpegErrorCode). Positions and lengths
 * are milliseconds. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum TMpegErrorCode {
  mpegErrNone = 0,
  mpegErrInternal = 1, /* the decoder could not be set up */
  mpegErrMode = 2,     /* the call does not fit the current state */
  mpegErrInput = 3,    /* the file or stream cannot be opened or decoded */
  mpegErrNoSeek = 4,   /* the stream cannot seek */
  mpegErrOutput = 5    /* the audio output or the PCM file cannot be opened */
};

enum TMpegDevice {
  mpegDevDefault = 0, /* the default audio output */
  mpegDevPcmFile = 2  /* raw signed 16-bit native-endian interleaved PCM into a file */
};

enum TMpegPlayerMode { mpegOpened = 0, mpegReady = 1, mpegStopped = 2, mpegPlaying = 3, mpegPaused = 4 };

/* Stream mode: the library pulls its data through these; each receives the
 * user data given to Open first. They run on the caller's thread during Open,
 * Close and Seek, and on the library's playing thread while it plays. */
typedef void (*TMpegOpenStreamCB)(void* User, bool* CannotSeek, void** Stream);
typedef void (*TMpegCloseStreamCB)(void* User, void* Stream);
typedef void (*TMpegRestartStreamCB)(void* User, void* Stream, bool* Ok);
typedef void (*TMpegReadStreamCB)(void* User, void* Stream, void* Buffer, int32_t BytesToRead, int32_t* BytesRead,
                                  bool* Ok);
/* MoveMethod: 0 from the start, 1 from the current position, 2 from the end;
 * NewPosition < 0 means the seek failed. */
typedef void (*TMpegSeekStreamCB)(void* User, void* Stream, int64_t Distance, int32_t MoveMethod, int64_t* NewPosition);
typedef void (*TMpegGetStreamSizeCB)(void* User, void* Stream, int64_t* Size); /* < 0: unknown */

typedef bool (*TMpegInit)(void);
typedef void (*TMpegDeinit)(void);
/* FileName: file system encoding, zero-terminated; nil in stream mode. StreamFlag: 0 file, 1 stream. */
typedef void (*TMpegOpen)(const char* FileName, int32_t StreamFlag, TMpegOpenStreamCB OpenCB,
                          TMpegCloseStreamCB CloseCB, TMpegRestartStreamCB RestartCB, TMpegReadStreamCB ReadCB,
                          TMpegSeekStreamCB SeekCB, TMpegGetStreamSizeCB SizeCB, void* User);
typedef void (*TMpegPause)(int32_t Continue); /* 0 pauses, 1 continues */
typedef void (*TMpegRestart)(void);
typedef void (*TMpegStop)(void);
typedef void (*TMpegSetPriority)(int32_t Priority); /* -15 (idle) .. 15 (time critical) */
typedef void (*TMpegSetOutputDevice)(int32_t Device, const char* FileName);
/* Starts playing on the library's own thread and returns at once: 0 = started.
 * EndPos 0 plays to the end. *PlayStopped becomes non-zero when playing has
 * ended by itself (not after Stop). */
typedef int32_t (*TMpegPlay)(int32_t StartPos, int32_t EndPos, uint8_t* PlayStopped);
typedef void (*TMpegClose)(void);
typedef int32_t (*TMpegGetValue)(
    void); /* GetFrequency, GetBitrate, GetLayer, GetPlayerMode, GetCurrentPos, GetLength */
typedef int32_t (*TMpegResetPlayerMode)(void); /* 1 when an ended play was cleared, else 0 */
typedef void (*TMpegSeek)(int32_t Position);
typedef int32_t (*TMpegLastError)(void);

#ifdef __cplusplus
}
#endif

#endif
