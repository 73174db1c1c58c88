target_sources(mvt_core PRIVATE
  schedule/BreakScheduler.h schedule/BreakScheduler.cpp
  schedule/MusicHold.h schedule/MusicHold.cpp
  schedule/StatsRecorder.h schedule/StatsRecorder.cpp)
