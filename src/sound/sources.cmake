# Sound playback: the sound component, the decoder-library wrapper and the
# audio output they play through; the lengths of sound files (libsndfile for
# WAV, libmpg123 for MP3).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(MVT_AUDIO REQUIRED IMPORTED_TARGET libout123 libmpg123 sndfile)
target_sources(mvt_core PRIVATE
  sound/SoundChannel.h sound/SoundChannel.cpp
  sound/SoundChannels.h sound/SoundChannels.cpp
  sound/MPEGPlay.h sound/MPEGPlay.cpp
  sound/VYSoundPlayer.h sound/VYSoundPlayer.cpp
  sound/AudioOutput.h sound/AudioOutput.cpp
  sound/WavPlayer.h sound/WavPlayer.cpp
  sound/SoundLength.h sound/SoundLength.cpp)
target_include_directories(mvt_core PUBLIC ${PROJECT_SOURCE_DIR}/mpegdll)
target_link_libraries(mvt_core PRIVATE PkgConfig::MVT_AUDIO Threads::Threads)
