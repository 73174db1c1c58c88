target_sources(mvt_gui PRIVATE
  presentation/Prompter.h presentation/Prompter.cpp
  presentation/ExercisesLayout.h presentation/ExercisesLayout.cpp
  presentation/ExercisesDlg.h presentation/ExercisesDlg.cpp
  presentation/ExerciseProcess.h presentation/ExerciseProcess.cpp presentation/ExerciseChild.cpp
  presentation/ScreenCovers.h presentation/ScreenCovers.cpp)
