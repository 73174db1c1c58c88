target_sources(mvt_gui PRIVATE
  presentation/Prompter.h presentation/Prompter.cpp)
target_sources(mvt_gui PRIVATE
  presentation/ExercisesLayout.h presentation/ExercisesLayout.cpp
  presentation/Exercises.h presentation/Exercises.cpp)
