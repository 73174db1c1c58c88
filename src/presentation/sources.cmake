target_sources(mvt_gui PRIVATE
  presentation/Prompter.h presentation/Prompter.cpp)
