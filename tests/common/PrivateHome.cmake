# mvt_private_home: the private HOME and XDG folders of every test program
# and benchmark (tests/common/PrivateHome.h); an object library, so linking
# it always sets them up before main().
if(NOT TARGET mvt_private_home)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  add_library(mvt_private_home OBJECT ${CMAKE_CURRENT_LIST_DIR}/PrivateHome.cpp ${CMAKE_CURRENT_LIST_DIR}/PrivateHome.h)
  target_include_directories(mvt_private_home PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(mvt_private_home PUBLIC Qt6::Core)
endif()
