target_sources(mvt_gui PRIVATE
  presentation/Prompter.h presentation/Prompter.cpp
  presentation/SoundChannels.h presentation/SoundChannels.cpp)
# Sound playback: the sound component and the decoder-library wrapper need no
# widgets. The audio layer they play through lives in platform/.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(MVT_AUDIO REQUIRED IMPORTED_TARGET libout123 sndfile)
target_sources(mvt_core PRIVATE
  presentation/MPEGPlay.h presentation/MPEGPlay.cpp
  presentation/VYSoundPlayer.h presentation/VYSoundPlayer.cpp
  platform/AudioOutput.h platform/AudioOutput.cpp
  platform/WavPlayer.h platform/WavPlayer.cpp)
target_include_directories(mvt_core PUBLIC ${PROJECT_SOURCE_DIR}/mpegdll)
target_link_libraries(mvt_core PRIVATE PkgConfig::MVT_AUDIO Threads::Threads)
target_sources(mvt_gui PRIVATE
  presentation/ExercisesLayout.h presentation/ExercisesLayout.cpp
  presentation/Exercises.h presentation/Exercises.cpp)
