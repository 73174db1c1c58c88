target_sources(mvt_core PRIVATE
  schedule/BreakScheduler.h schedule/BreakScheduler.cpp
  schedule/StatsRecorder.h schedule/StatsRecorder.cpp)
