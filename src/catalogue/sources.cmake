target_sources(mvt_core PRIVATE
  catalogue/ExerciseObj.h catalogue/ExerciseObj.cpp)
