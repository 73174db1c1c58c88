target_sources(mvt_core PRIVATE
  catalogue/Exercise.h catalogue/Exercise.cpp)
